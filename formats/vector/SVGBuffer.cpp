/*
 * Keeps a growing text in a relocatable block: Grow makes room first, then the append or prepend
 * copies the bytes and moves the filled count on. A buffer starts from a new handle or an attached
 * one, and ends by giving the handle back or freeing it. Since growth may move the block, its
 * address is read from the handle again after Grow.
 */
#include "formats/vector/SVGBuffer.h"

#include <cstring>

#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kSVGIncrement = 100000;

bool Grow(SVGBuffer* b, int32_t n) {
  if (b->handle == nullptr || n < 0) return false;
  if (static_cast<int64_t>(b->used) + n <= b->size) return true;
  // At least the increment, and half the size for a large text: few moves of a long body.
  const int64_t more = b->size / 2 > b->increment ? b->size / 2 : b->increment;
  // With 100000 allocated, 99990 filled and 20 more asked for, this gives 100000 + 20 + 100000 =
  // 200020. The sum is 64-bit, so a block near the 2 GB limit cannot wrap; there the size is held
  // at INT32_MAX if growth by the increment alone would still fit.
  int64_t wanted = static_cast<int64_t>(b->size) + n + more;
  if (wanted > INT32_MAX && static_cast<int64_t>(b->size) + n + b->increment <= INT32_MAX) wanted = INT32_MAX;
  if (wanted > INT32_MAX) return false;
  IxelSetHandleSize(b->handle, static_cast<int32_t>(wanted));
  if (IxelGetHandleSize(b->handle) != wanted) return false;
  b->size = static_cast<int32_t>(wanted);
  return true;
}

}  // namespace

bool SVGBufferNew(SVGBuffer* b, int32_t reserve) {
  *b = SVGBuffer{IxelNewHandle(reserve, FourCC("svgh")), reserve, 0, kSVGIncrement};
  if (b->handle == nullptr) b->size = 0;
  return b->handle != nullptr;
}

// Size and filled count start equal, so the first append of one byte or more has to grow the
// block.
void SVGBufferAttach(SVGBuffer* b, Handle h) {
  const int32_t n = h ? IxelGetHandleSize(h) : 0;
  *b = SVGBuffer{h, n, n, kSVGIncrement};
}

bool SVGBufferAppend(SVGBuffer* b, const char* bytes, int32_t n) {
  if (n == 0) return b->handle != nullptr;
  if (!Grow(b, n)) return false;
  std::memcpy(*b->handle + b->used, bytes, static_cast<size_t>(n));
  b->used += n;
  return true;
}

bool SVGBufferAppendText(SVGBuffer* b, const char* text) {
  return SVGBufferAppend(b, text, static_cast<int32_t>(std::strlen(text)));
}

bool SVGBufferAppendByte(SVGBuffer* b, char c) { return SVGBufferAppend(b, &c, 1); }

bool SVGBufferPrepend(SVGBuffer* b, const char* bytes, int32_t n) {
  if (!Grow(b, n)) return false;
  // The filled bytes move up by n and overlap their old place, hence memmove. `bytes` must not
  // point into this buffer, whose content has just shifted.
  std::memmove(*b->handle + n, *b->handle, static_cast<size_t>(b->used));
  std::memcpy(*b->handle, bytes, static_cast<size_t>(n));
  b->used += n;
  return true;
}

// The text has no closing zero byte; read `used` bytes of it.
const char* SVGBufferData(const SVGBuffer* b) { return b->handle ? *b->handle : ""; }

Handle SVGBufferFinish(SVGBuffer* b) {
  Handle h = b->handle;
  if (h != nullptr) IxelSetHandleSize(h, b->used);
  *b = SVGBuffer{};
  return h;
}

void SVGBufferDispose(SVGBuffer* b) {
  if (b->handle != nullptr) IxelDisposeHandle(b->handle);
  *b = SVGBuffer{};
}
