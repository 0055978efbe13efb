#include "toolkit/drawing/IxelTextMode.h"

// The platform answers yes on Linux.
Boolean IsUnicodeTextMode() { return 1; }

Boolean TexteAffichableInterface(const char* text, int32_t length, Boolean unicodeMode) {
  if (text == nullptr || length <= 0) return 1;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (int32_t i = 0; i < length;) {
    unsigned char c = p[i];
    int32_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > length) return 0;
    uint32_t code = n == 1 ? c : static_cast<uint32_t>(c & (0x7F >> n));
    for (int32_t k = 1; k < n; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return 0;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    if (!unicodeMode && code > 0xFF) return 0;
    i += n;
  }
  return 1;
}
