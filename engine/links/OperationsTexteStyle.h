// Styled texts edited as wholes: ranges extracted, inserted and deleted with their style
// runs kept in place, texts rebuilt at document resolution, the marked form that lets a
// text be substituted without losing its runs, and a range drawn run by run.
// Results are new pointer blocks (DisposeTextPtr) or handles that the caller frees.
// Positions and lengths count bytes of the plain part; a negative length is measured.
#pragma once

#include <cstdint>

#include "engine/links/TextStyleRecord.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTEStyle.h"

// The passed style record's characters [from, to) as a handle holding only a style block
// (empty when no style applies). With `outStyle`, the style in force at `from` goes there
// and no first run is written.
Handle ExtraitStylesPlage(TEStyleRecordHandle record, int32_t from, int32_t to,
                          const TextStyleRecord* defaut, TextStyleRecord* outStyle);
char* ExtraitTexteStyle(const char* text, int32_t from, int32_t to, const TextStyleRecord* defaut);
char* InsereTexteStyle(const char* piece, int32_t pieceLength, const char* text, int32_t position,
                       int32_t textLength);
char* AppendStyledText(const char* piece, int32_t pieceLength, const char* text, int32_t position,
                       int32_t textLength);
// `base` followed by the source's [from, to); frees base.
char* ExtraitEtAjouteTexteStyle(const char* source, int32_t from, int32_t to, char* base);
// Null unless 0 <= start <= end <= total length.
char* DeleteStyledTextRange(const char* text, int32_t start, int32_t end, int32_t totalLength);

// A text, plain or styled, rebuilt at resolution 72 with a style block always present;
// a plain text takes `style` (null: font 0, plain, 12, black).
char* ReconstruitTexteStyle(const char* text, const TextStyleRecord* style);
// The rebuilt text appended to base; frees base.
char* AjouteTexteAvecStyle(const char* text, const TextStyleRecord* style, char* base);
bool GetStyledTextStyleAt(const char* text, int32_t position, TextStyleRecord* style);
// The styled text in the handle with every size multiplied; no terminator is kept.
void ScaleStyledTextSizes(Handle text, const TextStyleRecord* style, float factor);
// Every style run of the zero-terminated styled text in the handle takes the colour;
// a plain text is left as it is.
void ColoreTexteStyle(Handle text, const RGBColor* color);

// Marked text: the plain text with the byte 3 after every style run.
Handle StyledTextToMarkedText(const char* text, int32_t length);
// The marks of `marked` (removed in place) become the run starts of the source's runs.
Handle MarkedTextToStyledText(const char* source, int32_t length, char* marked);

// Draws characters [from, from + count) at the pen; the largest ascent met.
int32_t DessinePlageTexteStyle(const char* text, int32_t from, int32_t count, int16_t flag);

// The style entry a TextStyleRecord stands for, with the font's metrics.
TEStyleEntry EntreeDeTextStyle(const TextStyleRecord* style);
