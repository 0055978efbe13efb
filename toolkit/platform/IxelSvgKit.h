// The SVG rendering kit of the platform: SVG documents rendered into premultiplied 32-bit
// pixels. The one place that calls the platform's SVG library is toolkit/svg/.
#pragma once

#include <cstddef>
#include <cstdint>

// A rendered bitmap: bytes blue, green, red, alpha (colours premultiplied by alpha), rows of
// stride bytes. block is what the allocator gave; pixels point into it.
struct SvgKitBitmap {
  void* block = nullptr;
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

// The kit's pixel arrays come from alloc: a null block asks for a new one of size bytes, a
// block is resized; both give a handle (its first word points at the memory) or null.
// release gives a block back. Without them the kit uses malloc-backed handles of its own.
using SvgKitAlloc = void* (*)(void* block, size_t size);
using SvgKitRelease = void (*)(void* block);
void SetSvgKitAllocator(SvgKitAlloc alloc, SvgKitRelease release);

// Parses the document at 96 dots per inch, scales it by (sx, sy), centres it in a bitmap of
// width x height pixels and, when |angle| > 0.01, turns it by -angle degrees about the
// bitmap's centre. False (and nothing in out) for a document the kit refuses or one
// without a size.
bool SvgKitRender(const uint8_t* data, size_t length, int32_t width, int32_t height, double sx, double sy,
                  double angle, SvgKitBitmap* out);
// Gives the bitmap's block back and clears the record.
void SvgKitReleaseBitmap(SvgKitBitmap* bitmap);
