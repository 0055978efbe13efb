// The text-style helpers of the script types: font names, face letters and colour texts.
#pragma once

#include <cstdint>

#include "script/engine/ScriptEngine.h"

struct TextStyleRecord;

// The font number of a script's font name ("courier", "times", "helvetica", "geneva", the
// music-symbol font's name, case ignored; else the font of that name, its substitute or the
// default font).
int16_t FontNumberFromScriptName(const char* name);
// The face bits of a text of face letters (B I U O S C E N, case ignored; others ignored).
uint8_t FaceLettersToStyle(const char* letters);
// The letters of the set bits in the order B I U O S C E N, zero-ended (9 bytes at most).
void StyleToFaceLetters(uint8_t face, char* out);
// A hexadecimal colour text (an optional '#'; 1 digit grey, 2 grey and alpha, 3 RGB, 4 or 5
// RGBA, 6 or 7 RRGGBB, 8 RRGGBBAA) as 16-bit components; false when it holds no digits.
bool ParseHexColor(const char* text, uint16_t* red, uint16_t* green, uint16_t* blue);
// Pushes a TextStyle object on a copy of style that the state owns: writes through it leave the
// holder alone; the copy is freed by DisposeTextStyle or when the state closes.
void PushTextStyleCopy(ScriptState* state, const TextStyleRecord& style);
// The record of the TextStyle object at index; false when it is none (or is disposed).
bool GetTextStyleArg(ScriptState* state, int index, TextStyleRecord* out);
