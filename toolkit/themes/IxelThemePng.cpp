/*
 * Turns PNG bytes into a pixel block that the caller owns until FreeThemeImage. The data passes
 * through a temporary handle and the codec's own block, and both are released on success and
 * failure alike.
 */
#include "toolkit/themes/IxelThemePng.h"

#include <cstdlib>
#include <cstring>

#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/memory/IxelMemory.h"

bool DecodeThemeImage(const uint8_t* bytes, int32_t size, ThemeImage* out) {
  *out = {nullptr, 0, 0};
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!bytes || size < 8 || memcmp(bytes, kSignature, 8) != 0) return false;
  Handle png = IxelNewHandle(size, FourCC("data"));
  if (!png) return false;
  memcpy(*png, bytes, static_cast<size_t>(size));
  int32_t width = 0, height = 0;
  char message[kPNGMessageSize];
  Ptr decoded = PNGDecodeBGRA(png, &width, &height, message);
  IxelDisposeHandle(png);
  if (decoded == nullptr) return false;
  // With both sides at most 8192, the size below stays within 8192 * 8192 * 4 = 268435456 bytes.
  if (width <= 0 || height <= 0 || width > kThemeImageMaxSide || height > kThemeImageMaxSide) {
    IxelDisposePtr(decoded);
    return false;
  }
  // Theme cells keep blue first, as the codec gives them, in a malloc block.
  const size_t bytesOut = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  auto* pixels = static_cast<uint8_t*>(malloc(bytesOut));
  if (pixels) memcpy(pixels, decoded, bytesOut);
  IxelDisposePtr(decoded);
  if (!pixels) return false;
  *out = {pixels, width, height};
  return true;
}

void FreeThemeImage(ThemeImage* image) {
  // Clearing the fields makes a second call harmless, since free does nothing with null.
  free(image->pixels);
  *image = {nullptr, 0, 0};
}
