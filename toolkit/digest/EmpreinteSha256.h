// SHA-256 digests of bytes and files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Sha256State {
  uint32_t h[8];
  uint64_t length;
  uint8_t block[64];
  size_t used;
};
void Sha256Begin(Sha256State* s);
void Sha256Add(Sha256State* s, const void* data, size_t size);
// 64 lower-case hexadecimal digits.
std::string Sha256End(Sha256State* s);
std::string Sha256Text(const void* data, size_t size);
// The digest of the file's bytes, "" when it cannot be read; *size gets its length.
std::string Sha256File(const char* path, int64_t* size);
