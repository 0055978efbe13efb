// Text helpers: handles to strings, replacing, scanning dialog
// descriptions, single-byte character sets, Shift-JIS bytes and chord-symbol font codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// A new zero-terminated copy ('zstr') of the handle's bytes; null for a null handle or no
// memory. The caller frees it with IxelDisposePtr.
char* HandleToCString(Handle h);
// Appends the formatted text (any length) without its zero to the handle; false when the
// handle is null or memory runs out.
bool HandlePrintf(Handle h, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Every occurrence of the pattern (not empty) replaced, left to right, resuming after each;
// the text holds capacity bytes. False, the text unchanged, when the result would not fit.
bool ReplaceAll(char* text, size_t capacity, const char* pattern, const char* replacement);
bool ReplaceAllInt(char* text, size_t capacity, const char* pattern, int16_t number);
void ReplaceChar(char* text, char character, char replacement);
// From *start, skips blanks and tabs into *start; *end is the first tab, line end, blank or
// '(' at or after it (length when none).
void NextTokenBounds(const char* text, int32_t* start, int32_t* end, int32_t length);
// The first character of the line after the one at start.
int32_t NextLineStart(const char* text, int32_t start, int32_t end);
// Single-byte character sets, in place (zero-terminated).
void DosToMacText(char* text);
void Latin1ToMacText(char* text);
void MacToLatin1Text(char* text);
uint8_t MacToLatin1Char(uint8_t c);
uint8_t Latin1ToMacChar(uint8_t c);
uint8_t DosToMacChar(uint8_t c);
uint8_t MacToDosChar(uint8_t c);
void MacToDosText(char* text);
bool IsShiftJISLeadByte(uint8_t c);
bool IsShiftJISTrailByte(uint8_t c);
int16_t GetSansFontNum();
// A chord name (Latin or letter roots) as the chord-symbol font's codes, and back (out holds
// 256 bytes).
void ChordNameToFontText(const char* name, char* out);
void ChordFontTextToName(const char* codes, char* out, int16_t noteNameStyle);
