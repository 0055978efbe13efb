// Image files in memory: RGBA pixels encoded as PNG, BMP, TGA or JPEG, and image files
// (PNG, JPEG, BMP, TGA, GIF) decoded to RGBA pixels. Rows top first, bytes red, green,
// blue, alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A block from malloc holding the file ("png", "bmp", "tga" or "jpg"; quality 1..100 for
// JPEG), its length in outLength; null for another format, a bad size or a failure.
uint8_t* EncodeImageFile(const uint8_t* rgba, int32_t width, int32_t height, const char* format,
                         int32_t quality, size_t* outLength);

// RGBA pixels from malloc (free them with free), or null when the bytes are no image this
// decoder reads or the image is larger than an offscreen made from outside data may be.
// The format is found from the bytes; a hint of "gif" refuses them. The memory a decode holds
// stays within the bytes, 48 bytes a stated pixel and 8 MiB; one that needs more fails.
uint8_t* DecodeImageFile(const void* bytes, size_t size, const char* formatHint,
                         int32_t* outWidth, int32_t* outHeight);

// The most memory the last decode on this thread held at once, in bytes.
size_t LastImageDecodePeak();

// The front end of the image files: pixels as above, buffers from malloc freed by their
// receiver. kind is exactly "png", "bmp", "tga" or "jpg"; quality serves "jpg" only.
uint8_t* EncodeImageBuffer(const uint8_t* rgba, int32_t width, int32_t height, const char* kind,
                           int16_t quality, int32_t* outLength);
// kind null or empty: found from the bytes; "gif" is refused. Null with 0 x 0 on failure.
uint8_t* DecodeImageBuffer(const void* bytes, int32_t size, const char* kind, int32_t* outWidth,
                           int32_t* outHeight);

// A write target: a name beginning "GrStream" followed by a slot number 0..255 is a growable
// memory stream left in that slot when closed; any other name is a file opened "wb".
struct WriteTarget {
  bool memory = false;
  FILE* file = nullptr;
  int32_t slot = 0;
  uint8_t* buffer = nullptr;
  int32_t length = 0;
  int32_t capacity = 0;
};
constexpr int32_t kGrStreamSlots = 256;
constexpr int32_t kGrStreamBlock = 65536;

WriteTarget* OpenWriteTarget(const char* name);
// fwrite's result for a file, 0 for a memory stream (which stops growing at 2 GiB).
size_t WriteTargetRGB(WriteTarget* target, const uint8_t rgb[3]);
size_t WriteTargetBytes(WriteTarget* target, const void* bytes, size_t n);
// A memory stream's buffer goes to its slot (the slot's former buffer stays with whoever
// took it); a file is closed. The record is freed.
void CloseWriteTarget(WriteTarget* target);
// Takes the buffer a memory stream left in the slot (null when none) and its length.
uint8_t* TakeGrStreamSlot(int32_t slot, int32_t* length);
// stb's PNG encoder into memory, written to the named target in one piece; 1 or 0.
int32_t WritePNGToTarget(const char* name, int32_t width, int32_t height, int32_t components,
                         const uint8_t* pixels, int32_t rowStride);
