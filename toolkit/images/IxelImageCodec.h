// Image files in memory: RGBA pixels encoded as PNG, BMP, TGA or JPEG, and image files
// (PNG, JPEG, BMP, TGA, GIF) decoded to RGBA pixels. Rows top first, bytes red, green,
// blue, alpha.
#pragma once

#include <cstddef>
#include <cstdint>

// A block from malloc holding the file ("png", "bmp", "tga" or "jpg"; quality 1..100 for
// JPEG), its length in outLength; null for another format, a bad size or a failure.
uint8_t* EncodeImageFile(const uint8_t* rgba, int32_t width, int32_t height, const char* format,
                         int32_t quality, size_t* outLength);

// RGBA pixels from malloc (free them with free), or null when the bytes are no image this
// decoder reads or the image is larger than an offscreen made from outside data may be.
// The format is found from the bytes; the hint is not needed. The memory a decode holds
// stays within the bytes, 48 bytes a stated pixel and 8 MiB; one that needs more fails.
uint8_t* DecodeImageFile(const void* bytes, size_t size, const char* formatHint,
                         int32_t* outWidth, int32_t* outHeight);

// The most memory the last decode on this thread held at once, in bytes.
size_t LastImageDecodePeak();
