// Byte builders of the tests: big-endian values appended to or written into a buffer, and the
// little-endian values, fixed-size names and chunks of RIFF files.
#pragma once

#include <algorithm>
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

// Appends little-endian values.
inline void PutLE16(Bytes& v, uint32_t x) {
  v.push_back(static_cast<unsigned char>(x));
  v.push_back(static_cast<unsigned char>(x >> 8));
}
inline void PutLE32(Bytes& v, uint32_t x) {
  PutLE16(v, x & 0xFFFF);
  PutLE16(v, x >> 16);
}
// Appends a name in a zero-filled field of n bytes, cut to n - 1 characters.
inline void PutNom(Bytes& v, const std::string& s, size_t n) {
  const size_t k = std::min(s.size(), n - 1);
  v.insert(v.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(k));
  v.insert(v.end(), n - k, 0);
}
// Appends a RIFF chunk: its tag, its little-endian length, its data and a pad byte to an even length.
inline void PutChunkRiff(Bytes& v, const char* tag, const Bytes& data) {
  PutTag(v, tag);
  PutLE32(v, static_cast<uint32_t>(data.size()));
  v.insert(v.end(), data.begin(), data.end());
  if (data.size() & 1) v.push_back(0);
}

}  // namespace testsupport
