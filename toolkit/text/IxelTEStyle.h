// Style records of styled edit records: a table of distinct styles, the runs that give
// each stretch of text its style, the line heights, the scale and the typing style;
// style scraps carry styles through the clipboard and files.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTextEdit.h"

struct TEStyleEntry {
  int16_t refCount;   // runs that use the entry
  float lineHeight;   // ascent + descent + leading
  float ascent;
  float lineSpacing;  // percent added to single spacing
  int16_t font;
  uint8_t face;
  float size;
  RGBColor color;
};

struct TEStyleRun {
  int32_t start;
  int16_t style;  // -1 in the end marker
};

struct TELineHeight {
  int16_t height;  // negative: never recomputed
  int16_t ascent;
  int16_t lineSpacing;
};

// The runs (nRuns + 2 entries: the end marker {length + 1, -1} and a spare) follow the
// record in its handle: TEStyleRuns gives their address.
struct TEStyleRecord {
  int32_t nRuns;
  int16_t nStyles;
  Handle styleTab;     // nStyles TEStyleEntry
  Handle lineHeights;  // TELineHeight per line, plus one
  float scale;
  Handle nullStyle;    // holds the handle of the typing style's scrap, or null
};
typedef TEStyleRecord** TEStyleRecordHandle;

// Style scrap: count (i16), count entries of 22 bytes, 22 unused bytes.
struct __attribute__((packed)) TEScrapEntry {
  int32_t start;
  int16_t height;
  int16_t ascent;
  int16_t font;
  uint8_t face;
  uint8_t pad;
  int16_t size;
  int16_t lineSpacing;
  RGBColor color;
};
static_assert(sizeof(TEScrapEntry) == 22, "style scrap entries are 22 bytes");
constexpr int32_t kStyleScrapHeader = 2;
inline int32_t StyleScrapSize(int32_t count) { return 24 + 22 * count; }

// Style change modes.
enum : int16_t {
  kTEStyleFont = 0x01,
  kTEStyleFace = 0x02,
  kTEStyleSize = 0x04,
  kTEStyleColor = 0x08,
  kTEStyleAddSize = 0x10,
  kTEStyleToggleFace = 0x20,
  kTEStyleLineSpacing = 0x40,
  kTEStyleAll = 0x4F,
};

TEStyleRecordHandle NewTEStyleRecord();
void TEDisposeStyle(TEStyleRecordHandle record);
void TEFreeStyleRecord(TEHandle te);
TEStyleRun* TEStyleRuns(TEStyleRecordHandle record);
TEStyleEntry* TEStyleEntries(TEStyleRecordHandle record);
// Room for n run entries; false when the handle cannot grow.
bool TESetRunCapacity(TEStyleRecordHandle record, int32_t pairs);

void TEResetStyles(TEHandle te);
void ResetStyleRecord(TEStyleRecordHandle record, const TextStyle* style, int32_t textLength, TEHandle te);
void TESetStyle(int16_t mode, const TextStyle* style, Boolean redraw, TEHandle te);
void TEGetStyle(int32_t offset, TextStyle* out, int16_t* outHeight, int16_t* outAscent, TEHandle te);
void GetStyleAtOffset(int32_t offset, TextStyle* out, int16_t* outHeight, int16_t* outAscent,
                      TEStyleRecordHandle record);
Boolean TEContinuousStyle(int16_t* modeInOut, TextStyle* out, TEHandle te);
void TEUpdateTypingStyle(TEHandle te);
Boolean TESetFontByName(const char* name, uint8_t face, TEHandle te, int16_t size);
void TEScaleStyles(TEHandle te, float factor);
// Scale of font sizes and line heights; nothing for an unstyled record.
void TESetLineSpacing(TEHandle te, float scale);

Handle TEGetStyleScrap(TEHandle te);
Handle BuildStyleScrap(const char* text, TEStyleRecordHandle record, int32_t start, int32_t end, Boolean isUTF8,
                       const TextStyle* baseStyle);
void ApplyStyleScrap(int32_t offset, int32_t end, Handle scrap, int32_t ignored, TEHandle te);
// A scrap is used only when its count and entries lie within its size and its starts
// do not decrease; anything else is refused whole.
Boolean StyleScrapIsValid(Handle scrap);
int16_t StyleScrapCount(Handle scrap);
Boolean GetStyleScrapEntry(Handle scrap, int32_t index, TEScrapEntry* out);
void SetStyleScrapEntry(Handle scrap, int32_t index, const TEScrapEntry* entry);

// Run primitives. Resizes that fail leave the record unchanged and give false, -1 or
// MemError() memFullErr.
void DeleteStyleRuns(int32_t offset, int32_t negativeCount, TEStyleRecordHandle record);
void ShiftStyleRuns(int32_t offset, int32_t delta, TEStyleRecordHandle record);
void Extended_DelStyle(int32_t runIndex, TEStyleRecordHandle record);
void MergeStyleRuns(TEStyleRecordHandle record, int32_t first, int32_t last);
int32_t InsertRunBoundary(int32_t offset, int16_t styleIndex, TEStyleRecordHandle record);
int32_t FindRunIndex(int32_t offset, TEStyleRecordHandle record);
TEStyleEntry* GetRunStyleEntry(int32_t offset, TEStyleRecordHandle record);
int16_t AddStyleEntry(const TEStyleEntry* style, TEStyleRecordHandle record, TEHandle te);
Boolean SetStyleRange(int16_t mode, const TextStyle* style, int32_t start, int32_t end, TEStyleRecordHandle record,
                      TEHandle te, const TextStyle* baseStyle);
Boolean ApplyTextStyleToEntry(int16_t mode, const TextStyle* style, TEStyleEntry* entry);
void StyleEntryToTextStyle(const TEStyleEntry* entry, TextStyle* out);
void TextStyleToStyleEntry(const TextStyle* style, TEStyleEntry* out);
void GetNullStyle(TEStyleRecordHandle record, TEStyleEntry* out);
TEStyleRecordHandle CopyStyleRecord(TEStyleRecordHandle record);
void TECopyRecordContents(TEHandle source, TEHandle destination);

// Byte order and format conversions, in place unless noted.
void StyleScrapFromBigEndian(Handle scrap);
void StyleScrapToBigEndian(Handle scrap);
// False (the scrap untouched) when the classic entries do not lie within the handle.
Boolean ImportClassicStyleScrap(Handle scrap);
Handle ReorderStyleScrap(Handle scrap);
Boolean ClassicStyleScrapToNative(Handle scrap);

// A styled record of encoding 2 holding a 'TEXT' resource's bytes with the 'styl'
// resource's styles (refused whole when damaged); null without the text.
TEHandle TENewFromTextResources(Handle text, Handle styl, const Rect* destRect, const Rect* viewRect);

void TEDumpStyles(TEHandle te);
void TEDumpRuns(TEStyleRecordHandle record, const char* text);
void TEDumpStyleEntry(const TEStyleEntry* entry);
