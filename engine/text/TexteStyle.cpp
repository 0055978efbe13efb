/*
 * Helpers over styled text that work on its plain part: copying it into a handle, and counting or
 * locating UTF-8 characters. The style block itself is left to the codec.
 */
#include "engine/text/TexteStyle.h"

#include <cstring>

#include "engine/layout/Zoom.h"
#include "engine/stream/CodecTexteStyle.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"

Handle StyledTextPlainHandle(const char* text, int32_t length) {
  int32_t n = 0;
  const char* plain = StyledTextPlainPartLength(text, length, &n);
  // The copy stops at a zero byte found before the given length.
  int32_t reel = static_cast<int32_t>(strnlen(plain, static_cast<size_t>(n)));
  Handle h = IxelNewHandle(reel, FourCC("stxt"));
  if (h && reel > 0) std::memcpy(*h, plain, static_cast<size_t>(reel));
  return h;
}

int32_t NbCaracteresUTF8(const char* text, int32_t length) {
  if (text == nullptr) return 0;
  int32_t n = 0;
  for (int32_t o = 0; o < length; ++n) {
    int32_t next = UTF8NextCharOffset(text, o, length);
    // An offset that does not advance ends the count, or the loop would never finish.
    if (next <= o) break;
    o = next;
  }
  return n;
}

int32_t OffsetCaracteresUTF8(const char* text, int32_t n) {
  if (text == nullptr) return 0;
  auto length = static_cast<int32_t>(std::strlen(text));
  // When n exceeds the number of characters, the result is the text's length in bytes.
  int32_t o = 0;
  for (int32_t i = 0; i < n && o < length; ++i) {
    int32_t next = UTF8NextCharOffset(text, o, length);
    if (next <= o) break;
    o = next;
  }
  return o;
}

int32_t OffsetCaracteresTexteStyle(const char* text, int32_t n) {
  // The offset counts from the start of the plain part, not from the start of text.
  return OffsetCaracteresUTF8(StyledTextPlainPart(text), n);
}

TEStyleRecordHandle CvtTextDataToStyleHandle(char* text) { return LitBlocStyleTexte(text, GetZoomResolution()); }

void DisposeTextPtr(char* p) { IxelDisposePtr(p); }
