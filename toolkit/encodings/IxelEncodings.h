// Text encodings of the Ixel toolkit: Mac OS Roman (the internal charset),
// UTF-8, UTF-16 (one 16-bit unit per character, machine order), Windows-1252,
// ISO 8859-1, DOS code page 437 and Shift-JIS, with a small pool of scratch
// buffers from which the converters take their results.
//
// Every buffer a converter returns must be given back with
// ReleaseConvertedString.
#pragma once

#include "toolkit/core/IxelTypes.h"

typedef uint16_t UniChar;

// Pool: four 1024-byte buffers; larger requests, or a request while all four
// are held, get a pointer block of their own.
enum { kConversionPoolSlots = 4, kConversionBufferSize = 1024 };

struct ConversionSlot {
  uint8_t inUse;
  OSType owner;
  Ptr buffer;
};

struct ConversionPool {
  ConversionSlot slots[kConversionPoolSlots];
};

Ptr GetConversionBuffer(int32_t size, OSType tag);
void ReleaseConvertedString(const void* buffer);

// Single characters.
int32_t UTF8CharToUnichar(const unsigned char* bytes, UniChar* outUnit, int32_t available);
int32_t UnicharToUTF8(UniChar unit, unsigned char* out);
int IsUTF8BOM(const void* buffer);
UniChar MacRomanByteToUnichar(unsigned char b);
UniChar WindowsCharToUnichar(unsigned char b);
UniChar DOS437ByteToUnichar(unsigned char b);
unsigned char UnicharToMacRoman(UniChar unit);
unsigned char UnicharToWindows(UniChar unit);
unsigned char UnicharToDOS437(UniChar unit);
unsigned char MacRomanCharToWindows(unsigned char b);
UniChar UnicharToUpper(UniChar unit);
UniChar UnicharToLower(UniChar unit);

// Buffer converters: source, start offset, count (bytes or units), optional
// produced count (units for UTF-16 results, bytes otherwise). Null with a
// count of 0 when the count is 0 or memory is short. Results are not
// terminated unless the input's terminator was counted.
UniChar* UTF8ToUTF16(const char* src, int32_t start, int32_t count, int32_t* outCount);
// A zero-terminated UTF-8 text to zero-terminated UTF-16 with surrogate pairs in out
// (count units); false for malformed input (overlong forms, surrogates, beyond U+10FFFF,
// so that no other text can come out of a round trip) or when it does not fit.
bool UTF8ToUTF16Strict(const char* in, uint16_t* out, size_t count);
char* UTF16ToUTF8(const UniChar* src, int32_t start, int32_t count, int32_t* outCount);
UniChar* MacRomanToUTF16(const char* src, int32_t start, int32_t count, int32_t* outCount);
char* UTF16ToMacRoman(const UniChar* src, int32_t start, int32_t count, int32_t* outCount);
char* TextToUTF8(const char* src, int32_t start, int32_t count, int32_t* outCount);
char* UTF8TextToMacRoman(const char* src, int32_t start, int32_t count, int32_t* outCount);
UniChar* WindowsToUTF16(const char* src, int32_t start, int32_t count, int32_t* outCount);
char* UTF16ToWindows(const UniChar* src, int32_t start, int32_t count, int32_t* outCount);
char* WindowsLatin1ToUTF8(const char* src, int32_t start, int32_t count, int32_t* outCount);
char* UTF8BytesToWindowsLatin1(const char* src, int32_t start, int32_t count, int32_t* outCount);
char* Latin1ToUTF8(const char* src, int32_t start, int32_t count, int32_t* outCount);
UniChar* DOS437ToUTF16(const char* src, int32_t start, int32_t count, int32_t* outCount);
char* UTF16ToDOS437(const UniChar* src, int32_t start, int32_t count, int32_t* outCount);
char* DOS437ToUTF8(const char* src, int32_t start, int32_t count, int32_t* outCount);
char* UTF8ToDOS437(const char* src, int32_t start, int32_t count, int32_t* outCount);
UniChar* ShiftJISToUTF16(const char* src, int32_t start, int32_t count, int32_t* outCount);
char* UTF16ToShiftJIS(const UniChar* src, int32_t start, int32_t count, int32_t* outCount);
char* ShiftJISToUTF8(const char* src, int32_t start, int32_t count, int32_t* outCount);
char* UTF8ToShiftJIS(const char* src, int32_t start, int32_t count, int32_t* outCount);
UniChar* SymbolBytesToUTF16(const char* src, int32_t start, int32_t count, UniChar base,
                            int32_t* outCount);
char* SymbolBytesToUTF8(const char* src, int32_t start, int32_t count, UniChar base,
                        int32_t* outCount);

// Zero-terminated strings.
char* MacRomanToUTF8InPlace(char* s);  // room for three bytes per character
char* UTF8ToMacRomanInPlace(char* s);
char* WindowsToUTF8InPlace(char* s);
char* UTF8ToWindowsInPlace(char* s);
void CStringToUTF16(UniChar* wide, const char* s);      // appends
void CStringCopyToUTF16(UniChar* wide, const char* s);  // writes at the start
int WideStrEqualCString(const UniChar* wide, const char* s);  // 0 when equal
char* UTF8StrToUpper(const char* s);
char* UTF8StrToLower(const char* s);
int32_t WideStrLen(const UniChar* w);
UniChar* WideStrCopy(UniChar* dst, const UniChar* src);
UniChar* WideStrCat(UniChar* dst, const UniChar* src);
int WideStrEqual(const UniChar* w1, const UniChar* w2);        // 0 equal, 1 different
int WideStrEqualNoCase(const UniChar* w1, const UniChar* w2);  // 0 equal, 1 different
void UTF16StrToUpper(UniChar* units, int32_t start, int32_t count);
void UTF16StrToLower(UniChar* units, int32_t start, int32_t count);
const char* StrFindByte(const char* s, int c);

// UTF-8 stepping over a text of length bytes.
int32_t UTF8NextCharOffset(const char* text, int32_t offset, int32_t length);
int32_t UTF8PrevCharOffset(const char* text, int32_t offset, int32_t length);
int32_t UTF8CharCount(const char* text, int32_t length);
