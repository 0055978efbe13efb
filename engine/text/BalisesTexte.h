// Tagged styled text: plain characters with square-bracket tags for bold, italic,
// underline, font, size, colour and alignment, read into and written from styled edit
// records; the markup editor and the text-style sample dialogs.
#pragma once

#include <cstdint>

#include "engine/score/TextStyleRecord.h"
#include "toolkit/text/IxelTextEdit.h"

// Inserts the tagged text at the record's insertion point; alignment receives the last
// align tag (1 centre, 0 left, -1 right, 2 justify; 0 when none). A null or empty text
// empties the record and gives it the starting style.
void AppliqueBalisesTexte(TEHandle te, const char* tagged, int16_t* alignment);
// The record as tagged text in out (at most size - 1 bytes and a zero); the length.
int32_t ConvertitTexteEnBalises(char* out, TEHandle te, int16_t alignment, int32_t size);
// The tagged text drawn into the box with its styles and alignment (nothing for an empty one).
void DessineTexteBalise(const char* tagged, const Rect* box);
// The text without its bracketed parts ("[[" gives "["), at most size - 1 bytes and a zero.
void RetireCrochets(const char* text, char* out, int32_t size);
// Whether the record's tagged form, less `used`, stays below `limit`.
bool LongueurBaliseAdmise(TEHandle te, int32_t used, int32_t limit);
// The markup editor on the tagged text of buffer (size bytes, 8192 used at most); the
// dialog's result, the buffer rewritten when it is 1.
int16_t EditeTexteBalise(const char* title, char* buffer, int32_t size);
// The sample paragraph in the style; the style of its first character comes back.
int16_t DialogueStyleTexteExemple(const char* title, TextStyleRecord* style, void* dialogData);
// Font number 14, plain, size 16, black, spacing 0; alignment 0.
void InitStyleBalise(TextStyleRecord* style, int16_t* alignment);
