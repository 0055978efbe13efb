// MD5 and XXH64 digests with the toolkit's output forms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct Md5Context {
  uint32_t state[4];
  uint32_t bitCount[2];  // low, high
  unsigned char buffer[64];
};

struct Xxh64State {
  uint64_t totalLength;
  uint64_t acc[4];
  unsigned char buffer[32];
  uint32_t bufferFill;
};

// Output forms. MD5: 1 (u32 fold), 2 (u64), 4 (four u32 words), -8 (32 hex
// digits), -2 (8 hex digits). The text forms write |form| * 4 characters and
// a terminator, so the buffer must hold |form| * 4 + 1 bytes.
// XXH64: 1 (u32 fold), 2k (k u64 words: digest << 0, 1, 2 ...).

Md5Context* Md5New();
void Md5Update(Md5Context* context, const void* bytes, size_t length);
void Md5Final(Md5Context* context, void* result, int form);
bool Md5Digest(const void* bytes, size_t length, void* result, int form);
bool Md5IsNonZero(const uint32_t* words, int count);
bool Md5Equal(const uint32_t* a, const uint32_t* b, int count);

Xxh64State* Xxh64New();
int Xxh64Update(Xxh64State* state, const void* bytes, size_t length);
int Xxh64UpdateRle(Xxh64State* state, const void* bytes, size_t length);
void Xxh64Digest(Xxh64State* state, void* result, int form);
void Xxh64Free(Xxh64State* state);
int Xxh64OneShot(const void* bytes, size_t length, void* result, int form);

enum : uint64_t { kXxh64Seed = 0xCAFEDECAull };
