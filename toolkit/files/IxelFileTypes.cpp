// The file extensions the standard-file calls' four-letter file types stand for.
#include <cstdio>
#include <cstring>

#include "toolkit/files/IxelFiles.h"

namespace {

struct TypeExtension {
  OSType type;
  const char* extension;
};

// The types the program's open dialogs pass, with the extension their files carry.
constexpr TypeExtension kTypeExtensions[] = {
    {FourCC("LOIS"), "lex"}, {FourCC("PARO"), "txt"}, {FourCC("TEXT"), "txt"},
    {FourCC("FX!!"), "fx"},  {FourCC("Neck"), "nck"}, {FourCC("EPSF"), "eps"},
};

}  // namespace

const char* FileTypeExtension(OSType type) {
  for (const TypeExtension& t : kTypeExtensions)
    if (t.type == type) return t.extension;
  return nullptr;
}

Boolean FileTypeListFilter(const OSType* types, int16_t count, char* out, size_t size) {
  if (!out || size == 0) return false;
  out[0] = 0;
  char patterns[256] = "";
  size_t used = 0;
  for (int16_t i = 0; types && i < count; ++i) {
    const char* ext = FileTypeExtension(types[i]);
    if (!ext) continue;
    char pattern[16];
    snprintf(pattern, sizeof pattern, "*.%s", ext);
    // Two types of one extension give one pattern.
    bool present = false;
    for (const char* p = patterns; *p && !present;) {
      const char* end = strchr(p, ';');
      const size_t n = end ? static_cast<size_t>(end - p) : strlen(p);
      present = n == strlen(pattern) && strncmp(p, pattern, n) == 0;
      p += n + (end ? 1 : 0);
    }
    if (present) continue;
    const int written = snprintf(patterns + used, sizeof patterns - used, "%s%s", used ? ";" : "", pattern);
    if (written < 0 || used + static_cast<size_t>(written) >= sizeof patterns) return false;
    used += static_cast<size_t>(written);
  }
  if (used == 0) return true;  // every file
  if (2 * used + 2 > size) return false;
  snprintf(out, size, "%s|%s", patterns, patterns);
  return true;
}
