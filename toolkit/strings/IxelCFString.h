// Counted UTF-16 strings made from and converted to the interface encodings, laid out
// in boxes, and the interface text utilities beside them.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/encodings/IxelEncodings.h"

struct CFStringRecord {
  int32_t unitCount;  // units stored, the terminating zero included
  UniChar* text;      // zero-terminated
};
typedef CFStringRecord* CFStringRef;
typedef const void* CFAllocatorRef;
typedef uint32_t CFStringEncoding;

enum : CFStringEncoding {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingUnicode = 0x100,
  kCFStringEncodingWindowsLatin1 = 0x500,
  kCFStringEncodingShiftJIS = 0x600,
  kCFStringEncodingUTF8 = 0x8000100,
};

// location in the low 32 bits, length in the high 32 bits.
struct CFRange {
  int32_t location;
  int32_t length;
};
static_assert(sizeof(CFRange) == 8);

CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text,
                                      CFStringEncoding encoding);
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef allocator, const UniChar* units,
                                         int32_t count);
// Zero-terminated UTF-8 text; null when it cannot be made.
CFStringRef CFStringCreateWithUTF8(const char* text);
void CFRelease(CFStringRef string);
int32_t CFStringGetLength(CFStringRef string);
// Converts every stored unit, the zero included; at most size bytes, the last one (two for
// UTF-16) set to 0. Always 1.
Boolean CFStringGetCString(CFStringRef string, char* buffer, int32_t size,
                           CFStringEncoding encoding);
void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer);

CFStringEncoding InternalToCFEncoding(int32_t code, int16_t* unitSize);
int32_t CFToInternalEncoding(CFStringEncoding encoding, int16_t* unitSize);
// What the encoding procedure answers (the interface language's: Shift-JIS in Japanese),
// MacRoman while none is installed.
CFStringEncoding GetApplicationTextEncoding();
typedef CFStringEncoding (*ApplicationTextEncodingProc)();
void SetApplicationTextEncodingProc(ApplicationTextEncodingProc proc);
// The justification DrawCFStringInBox applies: what the layout direction's procedure makes
// of the one asked (right-to-left swaps left and right), the one asked while none is set.
typedef int16_t (*JustificationMirrorProc)(int16_t justification);
void SetJustificationMirrorProc(JustificationMirrorProc proc);

// Lays the string out in rect of the current port (drawn when draw is set): lines end at
// CR, at LF not after CR, and at the end; wrap cuts lines at blanks or between units.
// justification -1 right, 1 centred, else left.
void DrawCFStringInBox(Boolean draw, CFStringRef string, Boolean wrap, const Rect* rect,
                       int16_t justification, int16_t* width, int16_t* height, int16_t* rest);

// First position of the MacRoman pattern in text, ignoring case and accents; null when
// absent or when the pattern is empty.
const char* FindTextNoCaseNoAccent(const char* text, const char* pattern);
