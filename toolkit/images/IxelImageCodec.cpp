#include "toolkit/images/IxelImageCodec.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <stb_image_write.h>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/images/IxelStbDecode.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Deflate gives at most 1032 bytes for one coded byte; the other formats less (PNG's
// 1-bit rows give 8 pixels a byte): data that cannot fill an image's size is refused
// before the decoder takes memory for it.
constexpr int64_t kMaxDeflateRatio = 1032;
constexpr int64_t kMaxPixelsPerByte = 8 * kMaxDeflateRatio;
constexpr int64_t kSmallImagePixels = 65536;

uint32_t BE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool DataCanFill(const uint8_t* data, size_t size, int64_t w, int64_t h) {
  const int64_t pixels = w * h;
  if (pixels <= kSmallImagePixels) return true;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 29 && std::memcmp(data, kPng, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
    // The filtered rows the image data must inflate to.
    const int64_t depth = data[24];
    const int colourType = data[25];
    const int64_t samples = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const int64_t rowBytes = (static_cast<int64_t>(BE32(data + 16)) * samples * depth + 7) / 8;
    const int64_t raw = static_cast<int64_t>(BE32(data + 20)) * (1 + rowBytes);
    return raw <= static_cast<int64_t>(size) * kMaxDeflateRatio + 258;
  }
  return pixels <= static_cast<int64_t>(size) * kMaxPixelsPerByte;
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Least form: stb's BMP, TGA and JPEG encoders and its decoders in the toolkit (PNG is written by
//   the toolkit's codec, and read by it first), since the image export of formats/ is not reachable
//   from the toolkit; `RenderSVGFileToOffscreen` and `DrawSVGFileInRect` are missing, so
//   `LoadImageFileToOffscreen` and `DrawImageFileInRect` give nothing for ".svg" files.
uint8_t* EncodeImageFile(const uint8_t* rgba, int32_t width, int32_t height, const char* format,
                         int32_t quality, size_t* outLength) {
  if (outLength) *outLength = 0;
  if (!rgba || !format || width < 1 || height < 1 || width > INT_MAX / 4 / height) return nullptr;
  std::vector<uint8_t> out;
  int ok = 0;
  if (strcmp(format, "png") == 0) {
    // The toolkit's codec, alpha written only when a pixel is not opaque.
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    bool translucent = false;
    for (size_t i = 0; i < bgra.size(); i += 4) {
      bgra[i] = rgba[i + 2], bgra[i + 1] = rgba[i + 1], bgra[i + 2] = rgba[i], bgra[i + 3] = rgba[i + 3];
      translucent = translucent || rgba[i + 3] != 255;
    }
    const PNGPixels view{bgra.data(), width * 4, 4, width, height, translucent ? bgra.data() + 3 : nullptr};
    if (Handle png = PNGHandleFromPixels(&view, translucent, false, "", "", "", "")) {
      out.assign(*png, *png + IxelGetHandleSize(png));
      IxelDisposeHandle(png);
      ok = 1;
    }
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

// Least form: stb's BMP, TGA and JPEG encoders and its decoders in the toolkit (PNG is written by
//   the toolkit's codec, and read by it first), since the image export of formats/ is not reachable
//   from the toolkit; `RenderSVGFileToOffscreen` and `DrawSVGFileInRect` are missing, so
//   `LoadImageFileToOffscreen` and `DrawImageFileInRect` give nothing for ".svg" files.
uint8_t* DecodeImageFile(const void* bytes, size_t size, const char*, int32_t* outWidth,
                         int32_t* outHeight) {
  if (outWidth) *outWidth = 0;
  if (outHeight) *outHeight = 0;
  if (!bytes || size == 0 || size > static_cast<size_t>(INT_MAX)) return nullptr;
  const auto* data = static_cast<const uint8_t*>(bytes);
  int w = 0, h = 0;
  // The header's size is checked before any pixel memory is taken.
  if (!StbDecodeInfo(data, static_cast<int>(size), &w, &h)) return nullptr;
  if (!OutsideOffscreenSizeAllowed(w, h) || !DataCanFill(data, size, w, h)) return nullptr;
  uint8_t* out = StbDecodeRGBA(data, static_cast<int>(size), w, h);
  if (!out) return nullptr;
  if (outWidth) *outWidth = w;
  if (outHeight) *outHeight = h;
  return out;
}

size_t LastImageDecodePeak() { return StbDecodePeak(); }
