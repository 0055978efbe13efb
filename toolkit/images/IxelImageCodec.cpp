#include "toolkit/images/IxelImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelPorts.h"

namespace {

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

uint8_t* EncodeImageFile(const uint8_t* rgba, int32_t width, int32_t height, const char* format,
                         int32_t quality, size_t* outLength) {
  if (outLength) *outLength = 0;
  if (!rgba || !format || width < 1 || height < 1 || width > INT_MAX / 4 / height) return nullptr;
  std::vector<uint8_t> out;
  int ok = 0;
  if (strcmp(format, "png") == 0) {
    ok = stbi_write_png_to_func(AppendBytes, &out, width, height, 4, rgba, width * 4);
  } else if (strcmp(format, "bmp") == 0) {
    ok = stbi_write_bmp_to_func(AppendBytes, &out, width, height, 4, rgba);
  } else if (strcmp(format, "tga") == 0) {
    ok = stbi_write_tga_to_func(AppendBytes, &out, width, height, 4, rgba);
  } else if (strcmp(format, "jpg") == 0) {
    int q = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    ok = stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, rgba, q);
  } else {
    return nullptr;
  }
  if (!ok || out.empty()) return nullptr;
  auto* block = static_cast<uint8_t*>(malloc(out.size()));
  if (!block) return nullptr;
  memcpy(block, out.data(), out.size());
  if (outLength) *outLength = out.size();
  return block;
}

uint8_t* DecodeImageFile(const void* bytes, size_t size, const char*, int32_t* outWidth,
                         int32_t* outHeight) {
  if (outWidth) *outWidth = 0;
  if (outHeight) *outHeight = 0;
  if (!bytes || size == 0 || size > static_cast<size_t>(INT_MAX)) return nullptr;
  const auto* data = static_cast<const stbi_uc*>(bytes);
  int w = 0, h = 0, channels = 0;
  // The header's size is checked before any pixel memory is taken.
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) return nullptr;
  if (!OutsideOffscreenSizeAllowed(w, h)) return nullptr;
  uint8_t* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (!pixels) return nullptr;
  if (!OutsideOffscreenSizeAllowed(w, h)) {
    stbi_image_free(pixels);
    return nullptr;
  }
  if (outWidth) *outWidth = w;
  if (outHeight) *outHeight = h;
  return pixels;
}
