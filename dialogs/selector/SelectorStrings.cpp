#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "toolkit/strings/StringLists.h"

namespace {

constexpr int16_t kSelectorStrings = -1000;
// Stays across resets: scratch, filled on each call that returns it.
char gStringBuffer[766];
char gFormatBuffer[766];

// The conversions of a printf format, each as its length modifiers and letter, one after
// another ("%-8.3ld" gives "ld;"); false when a conversion reads an argument of its own ('*')
// or writes through one ('n'), or when the signature does not fit.
bool FormatSignature(const char* format, char* out, size_t size) {
  size_t used = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && strchr("-+ #0'", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    const char* start = p;
    while (*p && strchr("hlLqjzt", *p)) ++p;
    if (!*p || !strchr("diouxXcsfFeEgGaAp", *p)) return false;
    size_t n = static_cast<size_t>(p - start) + 1;
    if (used + n + 2 > size) return false;
    memcpy(out + used, start, n);
    used += n;
    out[used++] = ';';
  }
  out[used] = 0;
  return true;
}

}  // namespace

const char* SelectorStringRawOrNull(int16_t n) {
  if (!GetIndString(gStringBuffer, kSelectorStrings, n) || !gStringBuffer[0]) return nullptr;
  return gStringBuffer;
}

const char* SelectorStringRaw(int16_t n, const char* defaultText) {
  const char* s = SelectorStringRawOrNull(n);
  return s ? s : defaultText;
}

const char* SelectorStringOrNull(int16_t n) {
  if (!GetIndStringUTF8(gStringBuffer, kSelectorStrings, n) || !gStringBuffer[0]) return nullptr;
  return gStringBuffer;
}

const char* SelectorString(int16_t n, const char* defaultText) {
  const char* s = SelectorStringOrNull(n);
  return s ? s : defaultText;
}

const char* SelectorFormat(int16_t n, const char* defaultFormat) {
  if (!defaultFormat) return "";
  const char* s = SelectorStringOrNull(n);
  if (!s) return defaultFormat;
  char want[128];
  char have[128];
  // A damaged or mistranslated format would read past the arguments the caller passes.
  if (!FormatSignature(defaultFormat, want, sizeof want) || !FormatSignature(s, have, sizeof have) ||
      strcmp(want, have) != 0)
    return defaultFormat;
  strcpy(gFormatBuffer, s);
  return gFormatBuffer;
}
