#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/drawing/IxelByteOrder.h"

#include <cstdio>
#include <cstring>

namespace {
// Stays across resets: worked out once from the machine.
uint8_t gKey[3] = {0, 0, 0};

template <size_t N>
void ReverseWords(void* buffer, int32_t length) {
  if (!buffer || length < static_cast<int32_t>(N)) return;
  auto* p = static_cast<uint8_t*>(buffer);
  int32_t words = length / static_cast<int32_t>(N);
  for (int32_t w = 0; w < words; ++w, p += N)
    for (size_t i = 0; i < N / 2; ++i) {
      uint8_t t = p[i];
      p[i] = p[N - 1 - i];
      p[N - 1 - i] = t;
    }
}
}  // namespace

uint16_t SwapInt16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

uint32_t SwapInt32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

void SwapRect(Rect* r) {
  if (r) ReverseWords<2>(r, sizeof *r);
}

void SwapInt16Array(void* buffer, int32_t length) { ReverseWords<2>(buffer, length); }
void SwapInt32Array(void* buffer, int32_t length) { ReverseWords<4>(buffer, length); }
void SwapInt64Array(void* buffer, int32_t length) { ReverseWords<8>(buffer, length); }

const void* CopyBytesAdvance(void* destination, const void* source, int32_t n) {
  if (n <= 0) return source;
  std::memmove(destination, source, static_cast<size_t>(n));
  return static_cast<const uint8_t*>(source) + n;
}

void MoveBytes(void* destination, const void* source, uint32_t n) {
  if (n) std::memmove(destination, source, n);
}

void* FillBytesAdvance(void* buffer, int32_t n, int32_t value) {
  if (n <= 0) return buffer;
  std::memset(buffer, value & 0xFF, static_cast<size_t>(n));
  return static_cast<uint8_t*>(buffer) + n;
}

void ZeroBytes(void* buffer, int32_t n) {
  if (n > 0) std::memset(buffer, 0, static_cast<size_t>(n));
}

int16_t ExpandBitsToBytes(const uint8_t* source, int32_t rowBytes, int16_t firstBit, int32_t,
                          int16_t size, uint8_t* destination, int16_t mode, uint8_t on, uint8_t off) {
  if (mode != 1 || !source || !destination || size < 0 || firstBit < 0) return 0;
  for (int32_t r = 0; r < size; ++r) {
    const uint8_t* p = source + static_cast<int64_t>(r) * rowBytes + firstBit / 8;
    uint8_t mask = static_cast<uint8_t>(0x80 >> (firstBit & 7));
    for (int32_t c = 0; c < size; ++c) {
      *destination++ = (*p & mask) ? on : off;
      if (mask == 1) {
        mask = 0x80;
        ++p;
      } else {
        mask = static_cast<uint8_t>(mask >> 1);
      }
    }
  }
  return 1;
}

void GetKeyName(int16_t keyCode, char* buffer) { GetKeyCodeName(keyCode, buffer, 32); }

void SeedResourceKeystream(uint8_t s0, uint8_t s1, uint8_t s2) {
  gKey[0] = s0;
  gKey[1] = s1;
  gKey[2] = s2;
}

uint8_t NextResourceKeystreamByte() {
  uint32_t s0 = gKey[0], s1 = gKey[1], s2 = gKey[2];
  uint32_t t = ((2 * s0 + 1) ^ s1) & 0xFF;
  uint32_t n1 = (((s1 >> 1) | (s0 & 0x80)) ^ s2) & 0xFF;
  uint32_t u = (s1 & 1) + s2 + n1;
  uint32_t n2 = (u + t + (u >> 8)) & 0xFF;
  gKey[0] = static_cast<uint8_t>(t);
  gKey[1] = static_cast<uint8_t>(n1);
  gKey[2] = static_cast<uint8_t>(n2);
  return static_cast<uint8_t>(t);
}
