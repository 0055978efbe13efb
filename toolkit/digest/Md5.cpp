// MD5 (RFC 1321) with the toolkit's context blocks and output forms.
#include <cstdio>
#include <cstring>

#include "toolkit/digest/IxelDigest.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

inline uint32_t Rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

inline uint32_t LoadLe32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

#define MD5_STEP(f, a, b, c, d, x, t, s) \
  a += f(b, c, d) + (x) + (t);           \
  a = Rotl(a, s) + b;

#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

// Processes `blocks` consecutive 64-byte blocks.
void Md5Blocks(uint32_t state[4], const unsigned char* p, size_t blocks) {
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks > 0; --blocks, p += 64) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLe32(p + 4 * i);
    const uint32_t sa = a, sb = b, sc = c, sd = d;

    MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22)

    MD5_STEP(MD5_G, a, b, c, d, x[1], 0xf61e2562, 5)
    MD5_STEP(MD5_G, d, a, b, c, x[6], 0xc040b340, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[11], 0x265e5a51, 14)
    MD5_STEP(MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20)
    MD5_STEP(MD5_G, a, b, c, d, x[5], 0xd62f105d, 5)
    MD5_STEP(MD5_G, d, a, b, c, x[10], 0x02441453, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14)
    MD5_STEP(MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20)
    MD5_STEP(MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5)
    MD5_STEP(MD5_G, d, a, b, c, x[14], 0xc33707d6, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14)
    MD5_STEP(MD5_G, b, c, d, a, x[8], 0x455a14ed, 20)
    MD5_STEP(MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5)
    MD5_STEP(MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[7], 0x676f02d9, 14)
    MD5_STEP(MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20)

    MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23)

    MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21)

    a += sa;
    b += sb;
    c += sc;
    d += sd;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef MD5_STEP
#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

int AbsForm(int form) { return form < 0 ? -form : form; }

// Digest word i read most significant byte first.
uint32_t DigestWordBE(const unsigned char digest[16], int i) {
  const unsigned char* p = digest + 4 * i;
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

void WriteForm(const unsigned char digest[16], void* result, int form) {
  unsigned char* out = static_cast<unsigned char*>(result);
  switch (form) {
    case 1: {
      uint32_t w = DigestWordBE(digest, 0) ^ DigestWordBE(digest, 1) ^ DigestWordBE(digest, 2) ^
                   DigestWordBE(digest, 3);
      std::memcpy(out, &w, 4);
      break;
    }
    case 2: {
      uint64_t hi = (static_cast<uint64_t>(DigestWordBE(digest, 0)) << 32) | DigestWordBE(digest, 1);
      uint64_t lo;
      std::memcpy(&lo, digest + 8, 8);
      uint64_t w = hi ^ lo;
      std::memcpy(out, &w, 8);
      break;
    }
    case 4:
      for (int i = 0; i < 4; ++i) {
        uint32_t w = DigestWordBE(digest, i);
        std::memcpy(out + 4 * i, &w, 4);
      }
      break;
    case -8:
      std::snprintf(reinterpret_cast<char*>(out), 33, "%08x%08x%08x%08x", DigestWordBE(digest, 0),
                    DigestWordBE(digest, 1), DigestWordBE(digest, 2), DigestWordBE(digest, 3));
      break;
    case -2:
      std::snprintf(reinterpret_cast<char*>(out), 9, "%08x",
                    DigestWordBE(digest, 0) ^ DigestWordBE(digest, 1) ^ DigestWordBE(digest, 2) ^
                        DigestWordBE(digest, 3));
      break;
    default:
      break;
  }
}

}  // namespace

Md5Context* Md5New() {
  Md5Context* context =
      reinterpret_cast<Md5Context*>(IxelNewPtrClear(sizeof(Md5Context), FourCC("AmD1")));
  if (context == nullptr) return nullptr;
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
  return context;
}

void Md5Update(Md5Context* context, const void* bytes, size_t length) {
  if (context == nullptr || bytes == nullptr || length == 0) return;
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  uint32_t used = (context->bitCount[0] >> 3) & 63;
  uint64_t bits = (static_cast<uint64_t>(context->bitCount[1]) << 32) | context->bitCount[0];
  bits += static_cast<uint64_t>(length) << 3;
  context->bitCount[0] = static_cast<uint32_t>(bits);
  context->bitCount[1] = static_cast<uint32_t>(bits >> 32);

  if (used != 0) {
    size_t room = 64 - used;
    if (length < room) {
      std::memcpy(context->buffer + used, p, length);
      return;
    }
    std::memcpy(context->buffer + used, p, room);
    Md5Blocks(context->state, context->buffer, 1);
    p += room;
    length -= room;
  }
  if (length >= 64) {
    Md5Blocks(context->state, p, length / 64);
    p += length & ~static_cast<size_t>(63);
    length &= 63;
  }
  if (length > 0) std::memcpy(context->buffer, p, length);
}

void Md5Final(Md5Context* context, void* result, int form) {
  if (result != nullptr) std::memset(result, 0, 4 * static_cast<size_t>(AbsForm(form)));
  if (context == nullptr) return;
  unsigned char lengthBytes[8];
  for (int i = 0; i < 4; ++i) {
    lengthBytes[i] = static_cast<unsigned char>(context->bitCount[0] >> (8 * i));
    lengthBytes[4 + i] = static_cast<unsigned char>(context->bitCount[1] >> (8 * i));
  }
  static const unsigned char kPad[64] = {0x80};
  uint32_t used = (context->bitCount[0] >> 3) & 63;
  uint32_t padLength = (used < 56) ? (56 - used) : (120 - used);
  Md5Update(context, kPad, padLength);
  Md5Update(context, lengthBytes, 8);

  unsigned char digest[16];
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) digest[4 * i + k] = static_cast<unsigned char>(context->state[i] >> (8 * k));
  if (result != nullptr) WriteForm(digest, result, form);
  IxelDisposePtr(reinterpret_cast<Ptr>(context));
}

bool Md5Digest(const void* bytes, size_t length, void* result, int form) {
  Md5Context* context = Md5New();
  Md5Update(context, bytes, length);
  Md5Final(context, result, form);
  if (form <= 0 || result == nullptr) return false;
  return Md5IsNonZero(static_cast<const uint32_t*>(result), form);
}

bool Md5IsNonZero(const uint32_t* words, int count) {
  for (int i = 0; i < count; ++i)
    if (words[i] != 0) return true;
  return false;
}

bool Md5Equal(const uint32_t* a, const uint32_t* b, int count) {
  for (int i = 0; i < count; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
