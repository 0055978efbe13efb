/*
 * Encodes RGBA pixels as PNG, BMP, TGA or JPEG and decodes image bytes back to RGBA, by driving
 * stb and the toolkit's own PNG and JPEG codecs. EncodeImageFile hands PNG to the toolkit's codec
 * and other kinds to EncodeImageBuffer, which picks an encoder by name. BMP and TGA bytes travel
 * through a write target: stb's callback fills a memory stream, closing it leaves the buffer in a
 * slot of gGrStreams, and taking it from there passes ownership on. Both use slot 1, so whatever
 * was left in it is lost. Decoding checks the size stated in the header before it decodes any
 * pixels.
 */
#include "toolkit/images/IxelImageCodec.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <stb_image_write.h>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/images/IxelJpegEncoder.h"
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

// Each byte is widened to unsigned before the shift, so a first byte of 0x80 or more does not run
// into the sign bit of an int.
uint32_t BE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Small images pass unchecked, as they cost little memory. A PNG is judged by its inflated rows,
// anything else by its pixel count: 100000 pixels need at least 13 bytes, since 12 * 8256 is
// 99072.
bool DataCanFill(const uint8_t* data, size_t size, int64_t w, int64_t h) {
  const int64_t pixels = w * h;
  if (pixels <= kSmallImagePixels) return true;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The IHDR data ends at offset 29, so this length makes the reads of depth, colour type and size
  // below stay inside the data.
  if (size >= 29 && std::memcmp(data, kPng, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
    // The filtered rows the image data must inflate to.
    const int64_t depth = data[24];
    const int colourType = data[25];
    // Colour type 2 is RGB, 4 grey with alpha, 6 RGBA; grey and palette images have one sample a
    // pixel.
    const int64_t samples = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const int64_t rowBytes = (static_cast<int64_t>(BE32(data + 16)) * samples * depth + 7) / 8;
    // Each row carries one filter byte. A 1000 x 1000 RGBA image at depth 8 gives 1000 * 4001 =
    // 4001000 bytes, so a file shorter than 3877 bytes is refused.
    const int64_t raw = static_cast<int64_t>(BE32(data + 20)) * (1 + rowBytes);
    return raw <= static_cast<int64_t>(size) * kMaxDeflateRatio + 258;
  }
  return pixels <= static_cast<int64_t>(size) * kMaxPixelsPerByte;
}

// The slots the memory streams leave their buffers in.
struct GrStreamSlot {
  // Owned by the slot until TakeGrStreamSlot hands it out, then released by the taker with free.
  uint8_t* buffer = nullptr;
  int32_t length = 0;
};
struct GrStreamState {
  GrStreamSlot slots[kGrStreamSlots];
};
GrStreamState gGrStreams;

void ResetGrStreamState() {
  for (GrStreamSlot& slot : gGrStreams.slots) free(slot.buffer);
  gGrStreams = GrStreamState{};
}
// The flag exists for its initialiser, which registers the reset during static initialisation.
const bool kGrStreamStateReset = RegisterStateReset(StateLayer::kToolkit, ResetGrStreamState);

constexpr char kGrStreamPrefix[] = "GrStream";
// stb's background for pixels that are not opaque in a 3-component file.
constexpr uint8_t kBmpBackground[3] = {255, 0, 255};

// The size is tested before the cast, because a negative int would become a huge size_t.
void WriteTargetSink(void* context, void* data, int size) {
  if (size > 0) WriteTargetBytes(static_cast<WriteTarget*>(context), data, static_cast<size_t>(size));
}

// The slot 1 stream's bytes after an stb writer, taken by the caller.
uint8_t* TakeSlotOne(int ok, int32_t* outLength) {
  int32_t length = 0;
  // The slot is emptied even when the writer failed, so a partial file does not linger there.
  uint8_t* bytes = TakeGrStreamSlot(1, &length);
  if (!ok || !bytes || length <= 0) {
    free(bytes);
    return nullptr;
  }
  *outLength = length;
  return bytes;
}

uint8_t* EncodeBmpToSlot(const uint8_t* rgba, int32_t width, int32_t height, int32_t* outLength) {
  // Debian's stb writes 4 components as a 32-bit V4 file: composited over magenta first.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
    const uint32_t a = rgba[4 * i + 3];
    for (int c = 0; c < 3; ++c)
      rgb[3 * i + c] = static_cast<uint8_t>((rgba[4 * i + c] * a + kBmpBackground[c] * (255 - a) + 127) / 255);
  }
  WriteTarget* target = OpenWriteTarget("GrStream1");
  if (!target) return nullptr;
  const int ok = stbi_write_bmp_to_func(WriteTargetSink, target, width, height, 3, rgb.data());
  CloseWriteTarget(target);
  return TakeSlotOne(ok, outLength);
}

uint8_t* EncodeTgaToSlot(const uint8_t* rgba, int32_t width, int32_t height, int32_t* outLength) {
  WriteTarget* target = OpenWriteTarget("GrStream1");
  if (!target) return nullptr;
  const int rle = stbi_write_tga_with_rle;
  // stb keeps this switch in a global, so it is turned off for an uncompressed file and put back
  // afterwards for other users of the writer.
  stbi_write_tga_with_rle = 0;
  const int ok = stbi_write_tga_to_func(WriteTargetSink, target, width, height, 4, rgba);
  stbi_write_tga_with_rle = rle;
  CloseWriteTarget(target);
  return TakeSlotOne(ok, outLength);
}

void AppendToVector(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Room beyond 4 bytes a pixel: the header, one MCU row's work and the encoder's margin, which
// it keeps free before coding each MCU row.
int64_t JpegExtraRoom(int32_t width) {
  // The width is rounded up to whole 16-pixel MCUs at 48 bytes a column, the same as the encoder's
  // workSize: width 100 gives 48 * 112 = 5376. The final 512 is one more than the encoder's
  // margin, as its test is a strict comparison.
  return kJPEGColourHeaderBytes + 48 * ((static_cast<int64_t>(width) + 15) / 16 * 16) + 512;
}

uint8_t* EncodeJpegBands(const uint8_t* rgba, int32_t width, int32_t height, int16_t quality,
                         int32_t* outLength) {
  // A multiple of the 16-line MCU row, so every full band is coded completely within its call and
  // only the last can need padding lines.
  constexpr int32_t kBandRows = 64;
  int64_t size = static_cast<int64_t>(width) * height * 4 + JpegExtraRoom(width);
  if (size < kJPEGMinCapacity) size = kJPEGMinCapacity;
  if (size > INT32_MAX) return nullptr;
  auto* out = static_cast<uint8_t*>(malloc(static_cast<size_t>(size)));
  std::vector<uint8_t> band(static_cast<size_t>(width) * kBandRows * 3);
  // Goes in as the capacity and comes out as the bytes written. The encoder keeps the pointer and
  // updates it as it writes, so this variable has to outlive the encoder.
  int32_t count = static_cast<int32_t>(size);
  JPEGENC* encoder = out ? JPEGEncoderCreate(width, height, out, &count, quality, true, true) : nullptr;
  if (!encoder) {
    printf("Can't create JPEGENC Object\n");
    free(out);
    return nullptr;
  }
  for (int32_t top = 0; top < height; top += kBandRows) {
    const int32_t rows = height - top < kBandRows ? height - top : kBandRows;
    const uint8_t* src = rgba + static_cast<size_t>(top) * width * 4;
    for (size_t i = 0, n = static_cast<size_t>(rows) * width; i < n; ++i)
      memcpy(&band[3 * i], src + 4 * i, 3);
    // After a refused band JPEGEncoderFinish reports failure too: the white rows it tries to add
    // meet the same refusal, and the buffer is freed below.
    if (JPEGEncodeLines(encoder, band.data(), rows, width) != rows) break;
  }
  if (!JPEGEncoderFinish(encoder, true, false)) {
    printf("Can't Free JPEGENC Correctly\n");
    free(out);
    return nullptr;
  }
  *outLength = count;
  return out;
}

}  // namespace

WriteTarget* OpenWriteTarget(const char* name) {
  if (!name) return nullptr;
  auto* target = new WriteTarget;
  // A name with this prefix never falls back to a file: "GrStream7" opens slot 7, while
  // "GrStream300" or a missing number gives null.
  if (strncmp(name, kGrStreamPrefix, sizeof kGrStreamPrefix - 1) == 0) {
    int slot = -1;
    if (sscanf(name + sizeof kGrStreamPrefix - 1, "%d", &slot) != 1 || slot < 0 || slot >= kGrStreamSlots) {
      delete target;
      return nullptr;
    }
    target->memory = true;
    target->slot = slot;
    target->buffer = static_cast<uint8_t*>(malloc(kGrStreamBlock));
    target->capacity = kGrStreamBlock;
    if (!target->buffer) {
      delete target;
      return nullptr;
    }
    return target;
  }
  target->file = OpenFileExact(name, "wb");
  if (!target->file) {
    delete target;
    return nullptr;
  }
  return target;
}

size_t WriteTargetBytes(WriteTarget* target, const void* bytes, size_t n) {
  if (!target || !bytes || n == 0) return 0;
  if (!target->memory) return fwrite(bytes, 1, n, target->file);
  const int64_t needed = static_cast<int64_t>(target->length) + static_cast<int64_t>(n);
  // Stopping one block short of INT32_MAX keeps the rounded-up capacity within an int32_t.
  if (needed > INT32_MAX - kGrStreamBlock) return 0;
  if (needed > target->capacity) {
    // Capacity grows in whole blocks: 65000 bytes held plus 1000 more need 66000, which becomes
    // 131072.
    const int64_t capacity = (needed + kGrStreamBlock - 1) / kGrStreamBlock * kGrStreamBlock;
    auto* grown = static_cast<uint8_t*>(malloc(static_cast<size_t>(capacity)));
    // The old buffer is still in place here, so running out of memory loses none of the bytes
    // already held.
    if (!grown) return 0;
    memcpy(grown, target->buffer, static_cast<size_t>(target->length));
    free(target->buffer);
    target->buffer = grown;
    target->capacity = static_cast<int32_t>(capacity);
  }
  memcpy(target->buffer + target->length, bytes, n);
  target->length = static_cast<int32_t>(needed);
  return 0;
}

size_t WriteTargetRGB(WriteTarget* target, const uint8_t rgb[3]) { return WriteTargetBytes(target, rgb, 3); }

void CloseWriteTarget(WriteTarget* target) {
  if (!target) return;
  if (target->memory) {
    GrStreamSlot& slot = gGrStreams.slots[target->slot];
    free(slot.buffer);  // a buffer nobody took
    // Ownership moves to the slot, so deleting the record below must not free the buffer.
    slot.buffer = target->buffer;
    slot.length = target->length;
  } else if (target->file) {
    fclose(target->file);
  }
  delete target;
}

uint8_t* TakeGrStreamSlot(int32_t slotNumber, int32_t* length) {
  if (length) *length = 0;
  if (slotNumber < 0 || slotNumber >= kGrStreamSlots) return nullptr;
  GrStreamSlot& slot = gGrStreams.slots[slotNumber];
  uint8_t* buffer = slot.buffer;
  if (length) *length = slot.length;
  // Clearing the slot stops a later close or reset from freeing a buffer the caller now owns; a
  // second take returns null.
  slot = GrStreamSlot{};
  return buffer;
}

int32_t WritePNGToTarget(const char* name, int32_t width, int32_t height, int32_t components,
                         const uint8_t* pixels, int32_t rowStride) {
  if (!pixels || width < 1 || height < 1 || components < 1 || components > 4) return 0;
  std::vector<uint8_t> png;
  // The whole PNG is made before the target is opened, so a failed encode does not truncate an
  // existing file.
  if (!stbi_write_png_to_func(AppendToVector, &png, width, height, components, pixels, rowStride) || png.empty())
    return 0;
  WriteTarget* target = OpenWriteTarget(name);
  if (!target) return 0;
  const size_t written = WriteTargetBytes(target, png.data(), png.size());
  // The count is compared for files only, since a memory target returns 0 by contract.
  const bool ok = target->memory || written == png.size();
  CloseWriteTarget(target);
  return ok ? 1 : 0;
}

uint8_t* EncodeImageBuffer(const uint8_t* rgba, int32_t width, int32_t height, const char* kind,
                           int16_t quality, int32_t* outLength) {
  int32_t length = 0;
  if (outLength) *outLength = 0;
  // Dividing instead of multiplying avoids overflow while keeping width * height * 4 within an
  // int: at height 20000 the widest image accepted is 26843.
  if (!rgba || !kind || width < 1 || height < 1 || width > INT_MAX / 4 / height) return nullptr;
  uint8_t* result = nullptr;
  if (strcmp(kind, "png") == 0) {
    std::vector<uint8_t> png;
    if (stbi_write_png_to_func(AppendToVector, &png, width, height, 4, rgba, width * 4) && !png.empty()) {
      result = static_cast<uint8_t*>(malloc(png.size()));
      if (result) memcpy(result, png.data(), png.size());
      length = static_cast<int32_t>(png.size());
    }
  } else if (strcmp(kind, "bmp") == 0) {
    result = EncodeBmpToSlot(rgba, width, height, &length);
  } else if (strcmp(kind, "tga") == 0) {
    result = EncodeTgaToSlot(rgba, width, height, &length);
  } else if (strcmp(kind, "jpg") == 0) {
    result = EncodeJpegBands(rgba, width, height, quality, &length);
  }
  if (result && outLength) *outLength = length;
  return result;
}

uint8_t* DecodeImageBuffer(const void* bytes, int32_t size, const char* kind, int32_t* outWidth,
                           int32_t* outHeight) {
  if (outWidth) *outWidth = 0;
  if (outHeight) *outHeight = 0;
  if (!bytes || size <= 0) return nullptr;
  if (kind && strcmp(kind, "gif") == 0) return nullptr;
  const auto* data = static_cast<const uint8_t*>(bytes);
  int w = 0, h = 0;
  // The header's size is checked before any pixel memory is taken.
  if (!StbDecodeInfo(data, size, &w, &h) || w < 1 || h < 1) return nullptr;
  // Both tests come before the decode, so a few bytes claiming a vast image are turned away
  // without pixel memory being taken.
  if (!OutsideOffscreenSizeAllowed(w, h) || !DataCanFill(data, static_cast<size_t>(size), w, h)) return nullptr;
  uint8_t* out = StbDecodeRGBA(data, size, w, h);
  if (!out) return nullptr;
  if (outWidth) *outWidth = w;
  if (outHeight) *outHeight = h;
  return out;
}

// PNG through the toolkit's codec (alpha written only when a pixel is not opaque); the
// other kinds through the front end.
uint8_t* EncodeImageFile(const uint8_t* rgba, int32_t width, int32_t height, const char* format,
                         int32_t quality, size_t* outLength) {
  if (outLength) *outLength = 0;
  if (!rgba || !format || width < 1 || height < 1 || width > INT_MAX / 4 / height) return nullptr;
  if (strcmp(format, "png") != 0) {
    int32_t length = 0;
    // Clamped before narrowing: 70000 becomes 100, where a plain cast to int16_t would give 4464.
    const int16_t q = static_cast<int16_t>(quality < 1 ? 1 : (quality > 100 ? 100 : quality));
    uint8_t* bytes = EncodeImageBuffer(rgba, width, height, format, q, &length);
    if (bytes && outLength) *outLength = static_cast<size_t>(length);
    return bytes;
  }
  std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
  bool translucent = false;
  for (size_t i = 0; i < bgra.size(); i += 4) {
    // Red and blue change places because the view below is filled with blue first.
    bgra[i] = rgba[i + 2], bgra[i + 1] = rgba[i + 1], bgra[i + 2] = rgba[i], bgra[i + 3] = rgba[i + 3];
    translucent = translucent || rgba[i + 3] != 255;
  }
  // The view only points into bgra, which must stay alive until the handle is made. Alpha is read
  // from the same buffer, starting at the fourth byte, and is null for an opaque image.
  const PNGPixels view{bgra.data(), width * 4, 4, width, height, translucent ? bgra.data() + 3 : nullptr};
  Handle png = PNGHandleFromPixels(&view, translucent, false, "", "", "", "");
  if (!png) return nullptr;
  const size_t n = static_cast<size_t>(IxelGetHandleSize(png));
  // Copied out of the handle because callers release the result with free; the handle is disposed
  // of whether or not this allocation works.
  auto* block = static_cast<uint8_t*>(malloc(n));
  if (block) memcpy(block, *png, n);
  IxelDisposeHandle(png);
  if (block && outLength) *outLength = n;
  return block;
}

uint8_t* DecodeImageFile(const void* bytes, size_t size, const char* formatHint, int32_t* outWidth,
                         int32_t* outHeight) {
  if (outWidth) *outWidth = 0;
  if (outHeight) *outHeight = 0;
  // Tested before the cast, which would otherwise turn a large size into a negative or wrong one.
  if (size > static_cast<size_t>(INT_MAX)) return nullptr;
  return DecodeImageBuffer(bytes, static_cast<int32_t>(size), formatHint, outWidth, outHeight);
}

size_t LastImageDecodePeak() { return StbDecodePeak(); }
