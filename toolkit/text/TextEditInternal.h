// Helpers shared by the TextEdit sources.
#pragma once

#include <cstdint>

#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace teinternal {

inline TERec* Rec(TEHandle te) { return *te; }
inline const char* Text(TEHandle te) { return (*te)->hText ? *(*te)->hText : nullptr; }
inline bool IsUTF8(TEHandle te) { return (*te)->encoding == kTEEncodingUTF8; }
inline TEStyleRecordHandle Styles(TEHandle te) { return reinterpret_cast<TEStyleRecordHandle>((*te)->hStyle); }
inline bool IsLineEnd(char c) { return c == 13 || c == 10; }

// Next and previous character boundaries (one byte in MacRoman records).
int32_t NextChar(TEHandle te, int32_t offset);
int32_t PrevChar(TEHandle te, int32_t offset);
bool IsWordChar(TEHandle te, int32_t offset);

// Grows or shrinks the record's block to hold n line starts; false when it cannot.
bool SetLineCapacity(TEHandle te, int32_t n);

// Height of one line and the sum of lines 0..line (bottom of the line).
float LineHeight(TEHandle te, int32_t line);
float LineAscent(TEHandle te, int32_t line);
float TotalHeight(TEHandle te);
// Line of offset with the final-return rule (line nLines after a final return).
int32_t LineWithFinalReturn(TEHandle te, int32_t offset);
// End of a line's text without its trailing line ends.
int32_t LineTextEnd(TEHandle te, int32_t line);
// Justification offset of a line.
float JustifyOffset(TEHandle te, int32_t line);

// Sets a style through the record's hooks (size 12 when 0, times the scale).
void ApplyStyleHooks(TEHandle te, int16_t font, uint8_t face, float size);
// The run style (or textStyle) of a run index.
void RunTextStyle(TEHandle te, int32_t runIndex, TextStyle* out);
float Scale(TEHandle te);

// Segments of a line as a vector-like handle read.
int32_t SegmentCount(Handle segments);
TESegment* Segments(Handle segments);

// Points and drawing state helpers.
void PointOf(TEHandle te, int32_t offset, int32_t* h, int32_t* v);
void RefreshSelPoint(TEHandle te);
bool HasWindowPort(TEHandle te);

// The selection's region as up to three rectangles; returns the count.
int32_t SelectionRects(TEHandle te, int32_t a, int32_t b, Rect out[3]);

// Password fields measure and draw one bullet per character.
bool IsPassword(TEHandle te);
int32_t CharCount(TEHandle te, int32_t start, int32_t end);
extern const char kBullet[4];

// Text changes shared by editing, typing and pasting; false with MemError() set when
// a handle could not be resized (the record is then unchanged).
bool InsertBytes(TEHandle te, const char* text, int32_t length, Handle styleScrap, bool updateCaret);

}  // namespace teinternal
