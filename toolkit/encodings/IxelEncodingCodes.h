// Encoding codes and the generic text converter, encoding detection, HTML
// text and URL form encoding, character classes, dead keys and the named
// code pages.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/encodings/IxelEncodings.h"

// Low five bits: the charset; high three bits: the line ends.
typedef uint8_t TextEncodingCode;

constexpr int kCharsetDOS437 = 0;
constexpr int kCharsetWindows1252 = 1;
constexpr int kCharsetMacRoman = 2;
constexpr int kCharsetHTML = 3;
constexpr int kCharsetUTF8 = 4;
constexpr int kCharsetShiftJIS = 5;
constexpr int kCharsetUTF16Swapped = 6;
constexpr int kCharsetUTF16 = 8;
constexpr int kCharsetURL = 9;

// Charsets whose text is in 16-bit units: all but the 8-bit ones and URL form.
inline bool IsUtf16Charset(int charset) {
  return !(charset >= 0 && charset <= 5) && charset != kCharsetURL;
}

constexpr int kLineEndsCR = 0x00;
constexpr int kLineEndsLF = 0x20;
constexpr int kLineEndsCRLF = 0x40;
constexpr int kLineEndsDetectOrKeep = 0xE0;

// Named character references shared by HTML text and dead keys.
struct EntityEntry {
  uint16_t code;
  char name[8];
};
static_assert(sizeof(EntityEntry) == 10);
enum { kEntityCount = 147 };
extern const EntityEntry EntityTable[kEntityCount + 1];  // ended by code 0

// One named code page: the units of the bytes 0x20-0xFE, 0xFFFF undefined.
struct CodePageEntry {
  char name[256];
  uint16_t units[223];
};
static_assert(sizeof(CodePageEntry) == 702);
enum { kCodePageCount = 54 };

// Results come from the conversion pool: give them back with
// ReleaseConvertedString. Counts are bytes for 8-bit charsets, units for
// UTF-16.
void* ConvertTextEncoding(const void* source, int32_t start, int32_t count, TextEncodingCode from,
                          TextEncodingCode to, int32_t* outCount);
void ConvertTextEncodingInPlace(void* s, TextEncodingCode from, TextEncodingCode to);
char* MacToWindowsText(const char* source, int32_t start, int32_t count, int32_t* outCount);
char* WindowsToMacText(const char* source, int32_t start, int32_t count, int32_t* outCount);
char* ConvertToUTF8(const char* s, TextEncodingCode from, int32_t length);
void* ConvertFromUTF8(const char* s, TextEncodingCode to, int32_t* outCount);

TextEncodingCode DetectTextEncoding(const void* bytes, int32_t length, int16_t* markLength);
TextEncodingCode DetectCStringEncoding(const char* s);

void SetHTMLCharset(int32_t charset);
int32_t GetHTMLCharset();

UniChar* HTMLToUTF16(const char* source, int32_t start, int32_t count, int32_t* outCount);
char* UTF16ToHTML(const UniChar* source, int32_t start, int32_t count, int32_t* outCount);
UniChar* URLDecodeToUTF16(const char* source, int charset, int32_t start, int32_t count, int32_t* outCount);
char* UTF16ToURL(const UniChar* source, int charset, int32_t start, int32_t count, int32_t* outCount);

int UnicharBidiClass(UniChar unit);
int ScriptAvailable(int kind);
int TextFitsScripts(const char* utf8, int32_t length, int arabicAvailable, int hebrewAvailable,
                    int unicodeInterface);
UniChar GetUnicodeFromDeadKey(char deadKey, char letter);

const char* CodePageName(int index);
int CodePageIndex(const char* name);
int CodePageFromEncoding(int charset);
int EncodingFromCodePage(int index);
UniChar* CodePageToUTF16(int page, const char* bytes, int32_t start, int32_t count, int32_t* outCount);
char* CodePageToUTF8(int page, const char* bytes, int32_t start, int32_t count, int32_t* outCount);
char* UTF16ToCodePage(int page, const UniChar* units, int32_t start, int32_t count, int32_t* outCount);
char* UTF8ToCodePage(int page, const char* bytes, int32_t start, int32_t count, int32_t* outCount);
