// XXH64 with the toolkit's fixed seed, output forms and run-length pre-pass.
#include <cstring>

#include "toolkit/digest/IxelDigest.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

constexpr uint32_t kRunMarker = 0x71AB5600u;
constexpr size_t kRleThreshold = 256;

inline uint64_t Rotl64(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

inline uint64_t Load64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint32_t Load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline uint64_t Round(uint64_t acc, uint64_t input) {
  acc += input * kPrime2;
  acc = Rotl64(acc, 31);
  return acc * kPrime1;
}

inline uint64_t MergeRound(uint64_t acc, uint64_t val) {
  acc ^= Round(0, val);
  return acc * kPrime1 + kPrime4;
}

// Consumes whole 32-byte stripes; returns the address after the last one.
const unsigned char* Stripes(uint64_t acc[4], const unsigned char* p, const unsigned char* end) {
  uint64_t a0 = acc[0], a1 = acc[1], a2 = acc[2], a3 = acc[3];
  while (end - p >= 32) {
    a0 = Round(a0, Load64(p));
    a1 = Round(a1, Load64(p + 8));
    a2 = Round(a2, Load64(p + 16));
    a3 = Round(a3, Load64(p + 24));
    p += 32;
  }
  acc[0] = a0;
  acc[1] = a1;
  acc[2] = a2;
  acc[3] = a3;
  return p;
}

void Reset(Xxh64State* s) {
  std::memset(s, 0, sizeof(*s));
  s->acc[0] = kXxh64Seed + kPrime1 + kPrime2;
  s->acc[1] = kXxh64Seed + kPrime2;
  s->acc[2] = kXxh64Seed;
  s->acc[3] = kXxh64Seed - kPrime1;
}

void Feed(Xxh64State* s, const unsigned char* p, size_t length) {
  s->totalLength += length;
  const unsigned char* end = p + length;
  if (s->bufferFill + length < 32) {
    std::memcpy(s->buffer + s->bufferFill, p, length);
    s->bufferFill += static_cast<uint32_t>(length);
    return;
  }
  if (s->bufferFill > 0) {
    size_t room = 32 - s->bufferFill;
    std::memcpy(s->buffer + s->bufferFill, p, room);
    Stripes(s->acc, s->buffer, s->buffer + 32);
    p += room;
    s->bufferFill = 0;
  }
  p = Stripes(s->acc, p, end);
  if (p < end) {
    std::memcpy(s->buffer, p, static_cast<size_t>(end - p));
    s->bufferFill = static_cast<uint32_t>(end - p);
  }
}

uint64_t Finish(const Xxh64State* s) {
  uint64_t h;
  if (s->totalLength >= 32) {
    h = Rotl64(s->acc[0], 1) + Rotl64(s->acc[1], 7) + Rotl64(s->acc[2], 12) + Rotl64(s->acc[3], 18);
    for (int i = 0; i < 4; ++i) h = MergeRound(h, s->acc[i]);
  } else {
    h = kXxh64Seed + kPrime5;
  }
  h += s->totalLength;
  const unsigned char* p = s->buffer;
  const unsigned char* end = p + s->bufferFill;
  while (end - p >= 8) {
    h ^= Round(0, Load64(p));
    h = Rotl64(h, 27) * kPrime1 + kPrime4;
    p += 8;
  }
  if (end - p >= 4) {
    h ^= static_cast<uint64_t>(Load32(p)) * kPrime1;
    h = Rotl64(h, 23) * kPrime2 + kPrime3;
    p += 4;
  }
  while (p < end) {
    h ^= static_cast<uint64_t>(*p) * kPrime5;
    h = Rotl64(h, 11) * kPrime1;
    ++p;
  }
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return h;
}

void WriteForm(uint64_t digest, void* result, int form) {
  if (result == nullptr) return;
  unsigned char* out = static_cast<unsigned char*>(result);
  if (form == 1) {
    uint32_t w = static_cast<uint32_t>(digest >> 32) ^ static_cast<uint32_t>(digest);
    std::memcpy(out, &w, 4);
  } else if (form >= 2 && form % 2 == 0) {
    for (int i = 0; i < form / 2; ++i) {
      uint64_t w = i < 64 ? digest << i : 0;
      std::memcpy(out + 8 * i, &w, 8);
    }
  }
}

constexpr size_t kRleChunkWords = 4096;

// Length (2 to 256) of the run of `w` that starts at word i, whose second
// word is known to match: eight words per step, then word by word.
inline size_t RunLength(const unsigned char* in, size_t i, size_t words, uint32_t w) {
  size_t n = 2;
  const uint64_t w2 = (static_cast<uint64_t>(w) << 32) | w;
  while (n + 8 <= 256 && i + n + 8 <= words) {
    const unsigned char* q = in + 4 * (i + n);
    if (((Load64(q) ^ w2) | (Load64(q + 8) ^ w2) | (Load64(q + 16) ^ w2) | (Load64(q + 24) ^ w2)) != 0) break;
    n += 8;
  }
  while (i + n < words && n < 256 && Load32(in + 4 * (i + n)) == w) ++n;
  return n;
}

// Walks the run-length encoding of `words` 32-bit words: returns the encoded
// word count, or 0 when the output would reach words - 2. With `state` set,
// the encoded words are fed to it through `chunk` (`chunkWords` words).
size_t RleEncode(const unsigned char* in, size_t words, Xxh64State* state, uint32_t* chunk, size_t chunkWords) {
  if (words < 3) return 0;
  const size_t limit = words - 2;
  size_t o = 0;
  size_t fill = 0;
  auto put = [&](uint32_t w) {
    if (state == nullptr) return;
    chunk[fill++] = w;
    if (fill == chunkWords) {
      Feed(state, reinterpret_cast<const unsigned char*>(chunk), fill * 4);
      fill = 0;
    }
  };
  size_t i = 0;
  while (i < words) {
    uint32_t w = Load32(in + 4 * i);
    size_t n = 1;
    if (i + 1 < words && Load32(in + 4 * (i + 1)) == w) n = RunLength(in, i, words, w);
    if (n >= 2 || (w & 0xFFFFFF00u) == kRunMarker) {
      if (o + 2 >= limit) return 0;
      put(n >= 2 ? kRunMarker + static_cast<uint32_t>(n - 1) : kRunMarker);
      put(w);
      o += 2;
    } else {
      if (o + 1 >= limit) return 0;
      put(w);
      o += 1;
    }
    i += n;
  }
  if (state != nullptr && fill > 0) Feed(state, reinterpret_cast<const unsigned char*>(chunk), fill * 4);
  return o;
}

}  // namespace

Xxh64State* Xxh64New() {
  Xxh64State* s = reinterpret_cast<Xxh64State*>(IxelNewPtr(sizeof(Xxh64State), FourCC("xxh_")));
  if (s != nullptr) Reset(s);
  return s;
}

int Xxh64Update(Xxh64State* state, const void* bytes, size_t length) {
  if (bytes == nullptr) return 0;
  if (state == nullptr) return 0;
  if (length > 0) Feed(state, static_cast<const unsigned char*>(bytes), length);
  return 1;
}

int Xxh64UpdateRle(Xxh64State* state, const void* bytes, size_t length) {
  if (bytes == nullptr || state == nullptr) return 0;
  if (length < kRleThreshold) return Xxh64Update(state, bytes, length);
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  const size_t words = length / 4;
  // The encoding is fed, in chunks, to a copy of the state as it is made; only a shorter
  // one is kept, else the plain bytes are fed.
  uint32_t* scratch =
      reinterpret_cast<uint32_t*>(IxelNewPtr(static_cast<int32_t>(kRleChunkWords * 4), FourCC("RLEx")));
  uint32_t small[64];  // without the scratch block the same words go through a small buffer
  Xxh64State trial = *state;
  size_t encoded = scratch != nullptr ? RleEncode(in, words, &trial, scratch, kRleChunkWords)
                                      : RleEncode(in, words, &trial, small, 64);
  IxelDisposePtr(reinterpret_cast<Ptr>(scratch));
  if (encoded > 0 && encoded < words) {
    *state = trial;
    // The trailing bytes that do not fill a word are hashed as they are.
    if (length % 4 != 0) Feed(state, in + words * 4, length % 4);
  } else {
    Feed(state, in, length);
  }
  return 1;
}

void Xxh64Digest(Xxh64State* state, void* result, int form) {
  if (state == nullptr) return;
  WriteForm(Finish(state), result, form);
  IxelDisposePtr(reinterpret_cast<Ptr>(state));
}

void Xxh64Free(Xxh64State* state) {
  if (state != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(state));
}

int Xxh64OneShot(const void* bytes, size_t length, void* result, int form) {
  if (bytes == nullptr) return 0;
  Xxh64State* state = Xxh64New();
  if (state == nullptr) return 0;
  Feed(state, static_cast<const unsigned char*>(bytes), length);
  Xxh64Digest(state, result, form);
  return 1;
}
