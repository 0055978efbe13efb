// PackBits run-length coding and the bit checksum.
#include <cstring>

#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Growing by this much at a time keeps single-byte writes from resizing the handle over and over.
constexpr long kGrowStep = 65536;
// Below 2^30, so a residue times 256 plus a byte stays far inside 64 bits.
constexpr uint64_t kChecksumModulus = 999999937;

// Output handle with a write position; the handle grows in steps.
struct Packer {
  // size is the allocated length and used the part written, with used never above size. Once
  // failed is set, the writing functions do nothing.
  Handle h;
  long size;
  long used;
  bool failed;
};

// Makes sure that needed more bytes fit after used. Resizing may move the block, so a pointer into
// it has to be taken after this call, as FlushLiteral does.
bool Reserve(Packer* p, long needed, long growBy) {
  if (p->failed) return false;
  if (p->used + needed <= p->size) return true;
  long newSize = p->size + growBy;
  if (newSize < p->used + needed) newSize = p->used + needed;
  IxelSetHandleSize(p->h, newSize);
  if (MemError() != noErr || IxelGetHandleSize(p->h) != newSize) {
    p->failed = true;
    return false;
  }
  p->size = newSize;
  return true;
}

void PutByte(Packer* p, unsigned char b) {
  if (!Reserve(p, 1, kGrowStep)) return;
  (*p->h)[p->used++] = static_cast<char>(b);
}

// Writes a count byte of length - 1 and then the bytes themselves: "abc" becomes 2, 'a', 'b', 'c'.
// The length must not exceed 128, since larger count bytes mean a run or the end.
void FlushLiteral(Packer* p, const unsigned char* start, long length) {
  if (length <= 0) return;
  if (!Reserve(p, length + 1, length + kGrowStep)) return;
  char* out = *p->h + p->used;
  out[0] = static_cast<char>(length - 1);
  std::memcpy(out + 1, start, static_cast<size_t>(length));
  p->used += length + 1;
}

}  // namespace

// Runs of two or more equal bytes become a count and one byte, and the rest is gathered into
// literals. "AAABC" gives FE 41 for the run, 01 42 43 for the literal and 80 for the end.
Handle PackBitsToHandle(const void* data, long n, Boolean addNewline) {
  if (n < 0 || (n > 0 && data == nullptr)) return nullptr;
  const unsigned char* in = static_cast<const unsigned char*>(data);
  Packer p = {IxelNewHandle(n, FourCC("afha")), n, 0, false};
  if (p.h == nullptr) return nullptr;
  long literalStart = 0;
  long literalLength = 0;
  long i = 0;
  while (i < n && !p.failed) {
    // A run stops at 128, whose count byte is 1 - 128 = -127, or 0x81. One more would give 0x80,
    // the end marker.
    long run = 1;
    while (i + run < n && run < 128 && in[i + run] == in[i]) ++run;
    if (run >= 2) {
      // The pending literal precedes the run in the input, so it has to be written first.
      FlushLiteral(&p, in + literalStart, literalLength);
      literalLength = 0;
      PutByte(&p, static_cast<unsigned char>(1 - run));
      PutByte(&p, in[i]);
      i += run;
    } else {
      if (literalLength == 0) literalStart = i;
      ++literalLength;
      ++i;
      if (literalLength == 128) {
        FlushLiteral(&p, in + literalStart, literalLength);
        literalLength = 0;
      }
    }
  }
  FlushLiteral(&p, in + literalStart, literalLength);
  PutByte(&p, 0x80);
  // The newline follows the end marker, where the unpackers have already stopped, so it does not
  // become data.
  if (addNewline) PutByte(&p, 10);
  if (p.failed) {
    IxelDisposeHandle(p.h);
    return nullptr;
  }
  IxelSetHandleSize(p.h, p.used);
  return p.h;
}

// initialSize is only a first guess, with twice the input used when it is not positive. The handle
// grows as needed and is trimmed to the bytes produced.
Handle UnpackBitsToHandle(const void* data, long n, long initialSize) {
  if (n < 0 || (n > 0 && data == nullptr)) return nullptr;
  const unsigned char* in = static_cast<const unsigned char*>(data);
  long size = initialSize > 0 ? initialSize : 2 * n;
  Handle h = IxelNewHandle(size, FourCC("afha"));
  if (h == nullptr) return nullptr;
  long used = 0;
  long i = 0;
  while (i < n) {
    unsigned h0 = in[i++];
    if (h0 == 128) break;
    long count;
    long grow;
    if (h0 < 128) {
      count = static_cast<long>(h0) + 1;
      if (count > n - i) count = n - i;  // a literal cut by the end of the input
      grow = static_cast<long>(h0) + 65537;
    } else {
      if (i >= n) break;
      // The reverse of the packer's 1 - run: 0xFE is 254, and 257 - 254 gives three copies.
      count = 257 - static_cast<long>(h0);
      // From 131072 bytes on the handle grows by half its size, which keeps resizes few for long
      // output. Both growth rules add at least count, so one resize is enough.
      grow = (size >= 131072 ? size / 2 : kGrowStep) + count;
    }
    if (used + count > size) {
      long newSize = size + grow;
      IxelSetHandleSize(h, newSize);
      if (MemError() != noErr || IxelGetHandleSize(h) != newSize) {
        IxelDisposeHandle(h);
        return nullptr;
      }
      size = newSize;
    }
    if (h0 < 128) {
      std::memcpy(*h + used, in + i, static_cast<size_t>(count));
      i += count;
    } else {
      std::memset(*h + used, in[i++], static_cast<size_t>(count));
    }
    used += count;
  }
  IxelSetHandleSize(h, used);
  return h;
}

// True only when the output fills the buffer exactly to capacity. Output beyond it is cut off and
// still counts as filled.
bool UnpackBitsToBuffer(const void* data, long n, long capacity, void* buffer) {
  if (capacity < 1) return false;
  if (n <= 0 || data == nullptr || buffer == nullptr) return false;
  const unsigned char* in = static_cast<const unsigned char*>(data);
  unsigned char* out = static_cast<unsigned char*>(buffer);
  long used = 0;
  long i = 0;
  while (i < n && used < capacity) {
    unsigned h0 = in[i++];
    if (h0 == 128) break;
    if (h0 < 128) {
      long count = static_cast<long>(h0) + 1;
      if (count > n - i) count = n - i;
      if (count > capacity - used) count = capacity - used;
      std::memcpy(out + used, in + i, static_cast<size_t>(count));
      // Steps over the full literal even when less was copied. In that case either the input or
      // the buffer is used up, so the loop ends.
      i += static_cast<long>(h0) + 1;
      used += count;
    } else {
      if (i >= n) break;
      long count = 257 - static_cast<long>(h0);
      if (count > capacity - used) count = capacity - used;
      std::memset(out + used, in[i++], static_cast<size_t>(count));
      used += count;
    }
  }
  return used == capacity;
}

uint32_t SommeBitsPointeur(const void* data, long n) {
  if (data == nullptr || n <= 0) return 0;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  // Byte at a time: the same residue as doubling bit by bit.
  uint64_t v = 0;
  // Treats the data as one long big-endian number and keeps its remainder at each step. The bytes
  // 1 and 2 give 1 * 256 + 2 = 258.
  for (long i = 0; i < n; ++i) v = (v * 256 + p[i]) % kChecksumModulus;
  return static_cast<uint32_t>(v);
}

uint32_t SommeBitsHandle(Handle handle) {
  long n = IxelGetHandleSize(handle);
  return n > 0 ? SommeBitsPointeur(*handle, n) : 0;
}
