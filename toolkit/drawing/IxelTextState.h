// Text state of the current port (font, face, mode, size, space extra, the text-edit
// state word), recorded into the classic picture the port records; font metrics, the
// system font, text-state snapshots, the horizontal text scale and a font-family
// enumeration with no fonts behind it.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// Font number cached by the text layer, -1 when none is cached.
extern int16_t CachedTextFont;
// Forgets the cached font state so that the next text call looks it up again.
void ResetTextStateCaches();

struct FontInfo {
  int16_t ascent, descent, widMax, leading;
};

// Font 1 is stored as 3. Accepts no current port.
void TextFont(int16_t font);
// Stores the size unchanged; records it rounded (a positive size below 0.5 as 1).
void TextSize(float size);
void IxelTextSizeF(float size);
void TextFace(int16_t face);
void TextMode(int16_t mode);
void SpaceExtra(int32_t extra);  // 16.16 fixed
void SetTextEditState(uint16_t word);
void SetPortCharByCharText(uint8_t flag);
// Sets the global horizontal text scale (0 for 1.0, meaning none); returns it.
float TextHorizontalScale(float scale);
float GetTextHScale();
void SetTextHScale(float scale);
// The size a recorded text-size opcode carries for size.
int16_t RecordedTextSize(float size);

int16_t GetPortTextFont();
// Truncated; 12 without a port.
int16_t GetPortTextSize();
float GetPortTextSizeF();
int16_t GetPortTextFace();
int16_t GetPortTextMode();

// Metrics of the port's font from the font table; before it is built, fixed shares of the size.
void GetFontInfo(FontInfo* info);

// Font number of the theme's font id (0 when the theme has none).
uint16_t IxelGetThemeFontNumber(uint16_t themeFontId);
// The system font: theme font 100 in Japanese, else 1; cached until reset.
uint16_t GetSystemFontNum();
void ResetSystemFontNum();

struct TextStateRecord {
  int16_t font;  // -1 with the size when no port was current
  int16_t size;
  uint16_t face;
  int16_t mode;
  int32_t spaceExtra;
  Handle picture;         // the port's open picture, held while the snapshot lasts
  PortRecord* tempPort;   // made when no port was current, else null
};
void SaveTextState(TextStateRecord* out);
// Restores once; a snapshot made without a port closes its temporary port.
void RestoreTextState(TextStateRecord* state);

// Font families in the manner of a font manager: always empty.
struct FMFontFamilyIterator {
  Handle families;  // u16 family numbers
  int32_t next;
  int32_t count;
  uint8_t reserved[64 - sizeof(Handle) - 8];
};
static_assert(sizeof(FMFontFamilyIterator) == 64, "family iterator is 64 bytes");
struct FMFontFamilyInstanceIterator {
  int32_t family;
  int32_t step;
};
constexpr OSErr kFMIterationCompleted = -980;
OSErr FMCreateFontFamilyIterator(const void* filter, void* reference, uint32_t options, FMFontFamilyIterator* it);
OSErr FMGetNextFontFamily(FMFontFamilyIterator* it, uint16_t* family);
OSErr FMDisposeFontFamilyIterator(FMFontFamilyIterator* it);
OSErr FMGetFontFamilyName(int16_t family, char* name);
int16_t FMGetFontFamilyFromName(const char* name);
OSErr FMGetFontFamilyWord(int16_t family, uint32_t* out);
OSErr FMCreateFontFamilyInstanceIterator(int16_t family, FMFontFamilyInstanceIterator* it);
OSErr FMGetNextFontFamilyInstance(FMFontFamilyInstanceIterator* it, int16_t* font, int16_t* style, int16_t* size);
OSErr FMDisposeFontFamilyInstanceIterator(FMFontFamilyInstanceIterator* it);
