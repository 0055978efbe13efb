#include "toolkit/themes/IxelThemePng.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "toolkit/images/IxelImageCodec.h"

bool DecodeThemeImage(const uint8_t* bytes, int32_t size, ThemeImage* out) {
  *out = {nullptr, 0, 0};
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!bytes || size < 8 || memcmp(bytes, kSignature, 8) != 0) return false;
  int32_t width = 0, height = 0;
  uint8_t* pixels = DecodeImageFile(bytes, static_cast<size_t>(size), "png", &width, &height);
  if (pixels == nullptr) return false;
  if (width <= 0 || height <= 0 || width > kThemeImageMaxSide || height > kThemeImageMaxSide) {
    free(pixels);
    return false;
  }
  // The decoder gives red, green, blue, alpha; theme cells keep blue first.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; ++i) std::swap(pixels[4 * i], pixels[4 * i + 2]);
  *out = {pixels, width, height};
  return true;
}

void FreeThemeImage(ThemeImage* image) {
  free(image->pixels);
  *image = {nullptr, 0, 0};
}
