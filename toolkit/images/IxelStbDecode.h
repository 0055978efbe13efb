// The image decoders of stb behind a memory budget: every allocation of a decode counts
// against what the image's stated size allows, and one past it fails the decode.
#pragma once

#include <cstddef>
#include <cstdint>

// The stated size from the header (PNG, JPEG, BMP, TGA or GIF); false for other bytes.
bool StbDecodeInfo(const uint8_t* data, int size, int* width, int* height);
// RGBA pixels from malloc of an image stated as width x height, within the bytes, 48 bytes
// a pixel and 8 MiB; null when the decode fails, needs more or gives another size.
uint8_t* StbDecodeRGBA(const uint8_t* data, int size, int width, int height);
// The most memory the last decode on this thread held at once.
size_t StbDecodePeak();
