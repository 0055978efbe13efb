// Byte builders of the tests: big-endian values appended to or written into a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<unsigned char>;

// Writes the n low bytes of v big-endian at offset at of a byte vector or string,
// growing it when needed.
template <typename Buffer>
inline void PutBE(Buffer* b, size_t at, uint32_t v, int n) {
  if (b->size() < at + n) b->resize(at + n);
  for (int i = 0; i < n; ++i) (*b)[at + i] = static_cast<typename Buffer::value_type>(v >> (8 * (n - 1 - i)));
}

// Appends big-endian values and four-character tags.
inline void Put16(Bytes& v, uint16_t x) { PutBE(&v, v.size(), x, 2); }
inline void Put32(Bytes& v, uint32_t x) { PutBE(&v, v.size(), x, 4); }
inline void PutTag(Bytes& v, const char* tag) { v.insert(v.end(), tag, tag + 4); }

// The four big-endian bytes of v as text.
inline std::string BE32Text(uint32_t v) {
  std::string s;
  PutBE(&s, 0, v, 4);
  return s;
}

inline Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace testsupport
