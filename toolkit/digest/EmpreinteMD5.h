// The program's MD5 fingerprints: a one-shot digest as a 32-bit code or a 128-bit value,
// one global stream, and the 128-bit value's comparisons and text.
#pragma once

#include <cstdint>

// Word k holds bytes 4k to 4k+3 of the standard digest read as a big-endian number.
struct MD5Value {
  uint32_t mots[4];
};
static_assert(sizeof(MD5Value) == 16);

// The 32-bit code: the four words of the digest combined by exclusive or.
void MD5Digest(const void* data, int32_t length, uint32_t* code);
void MD5DigestBytes(const void* data, int32_t length, MD5Value* value);

// One stream at a time, on the main thread.
void MD5StreamBegin();
void MD5StreamAdd(const void* data, int32_t length);
// Finishes and clears the stream; 0 when no stream was begun.
uint32_t MD5StreamCode32();

bool MD5IsNonZero(const MD5Value& value);
bool MD5Equal(const MD5Value& a, const MD5Value& b);
// 32 lower-case hexadecimal digits and a terminator into buffer (33 bytes).
void MD5ToText(const MD5Value& value, char* buffer);
