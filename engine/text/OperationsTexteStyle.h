// Styled texts edited as wholes: ranges extracted, inserted and deleted with their style
// runs kept in place, texts rebuilt at document resolution, the marked form that lets a
// text be substituted without losing its runs, and a range drawn run by run.
// Results are new pointer blocks (DisposeTextPtr) or handles that the caller frees.
// Positions and lengths count bytes of the plain part; a negative length is measured.
#pragma once

#include <vector>
#include <utility>
#include <string>
#include <cstdint>

#include "engine/score/TextStyleRecord.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

// The passed style record's characters [from, to) as a handle holding only a style block
// (empty when no style applies). With `outStyle`, the style in force at `from` goes there
// and no first run is written.
Handle ExtraitStylesPlage(TEStyleRecordHandle record, int32_t from, int32_t to,
                          const TextStyleRecord* defaut, TextStyleRecord* outStyle);
char* ExtraitTexteStyle(const char* text, int32_t from, int32_t to, const TextStyleRecord* defaut);
// The pieces of text that ExtraitTexteStyle gives for each range, the text read once.
std::vector<std::string> ExtraitTextesStyle(const char* text, const std::vector<std::pair<int32_t, int32_t>>& ranges);
// For each plain text and style index of the text's style table: the text ExtraitTextesStyle
// gives for a range of the plain text's length lying in one run of that style (the table read
// once).
std::vector<std::string> TextesStyleUnRun(const char* text, const std::vector<std::pair<int16_t, std::string>>& texts);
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

// Edit records. `length` counts the whole styled data. A styled text takes its own runs
// (sizes at the current zoom); a plain one a single run of `style` (null: font 0, plain,
// 12, black). Without data the text is cleared and `style`, when given, applied.
void SetTextFromStyledData(TEHandle edit, const char* data, int32_t length, const TextStyleRecord* style);
// The record's styled text (tag 'T291', DisposeTextPtr). With `style`, the style at offset 0
// goes there and a single run comes back plain; with maxSize > 0 a result that would not
// be shorter is the plain text cut to maxSize - 1 bytes.
char* GetStyledTextOfEdit(TEHandle edit, int32_t maxSize, TextStyleRecord* style);
// The runs of a styled text laid over the record from `position` on (its plain part is
// already there); a plain text, or the part before a first run starting late, takes `style`.
void CopieStylesVersEdition(TEHandle edit, const char* styled, int32_t position, const TextStyleRecord* style);
void ScaleEditStyleSizes(TEHandle edit, float factor);
