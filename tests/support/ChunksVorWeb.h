// A reader of VorWeb chunk trees for the tests, written from the layout alone (13-byte
// headers: 8-byte name, kind byte, 32-bit big-endian length), apart from the program's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/CompressionBlocs.h"
#include "toolkit/memory/IxelMemory.h"

namespace testsupport {

struct ChunkLu {
  std::string type;
  int kind = 0;
  std::vector<unsigned char> payload;
  std::vector<ChunkLu> children;  // lists; a zipped list's children only once unpacked
  std::string tagName;            // tagged values
  std::vector<unsigned char> tagValue;

  const ChunkLu* Child(const std::string& t, const std::string& name = "", int n = 0) const {
    for (const ChunkLu& c : children)
      if (c.type == t && (name.empty() || c.tagName == name) && n-- == 0) return &c;
    return nullptr;
  }
  int Count(const std::string& t) const {
    int n = 0;
    for (const ChunkLu& c : children) n += c.type == t;
    return n;
  }
  std::string Str(const std::string& name) const {
    const ChunkLu* c = Child("TagStr", name);
    return c ? std::string(c->tagValue.begin(), c->tagValue.end()) : std::string();
  }
  int32_t Int(size_t i) const {
    if (payload.size() < 4 * i + 4) return 0;
    const unsigned char* p = payload.data() + 4 * i;
    return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
  }
};

// The chunks of the bytes; false when a header or a payload runs past the end. unzip, when
// given, unpacks a zipped list's payload (false: left unread).
template <class Unzip>
bool LitChunks(const unsigned char* p, size_t n, std::vector<ChunkLu>* out, Unzip unzip) {
  size_t pos = 0;
  while (pos < n) {
    if (n - pos < 13) return false;
    ChunkLu c;
    size_t k = 0;
    while (k < 8 && p[pos + k] != 0) ++k;
    c.type.assign(reinterpret_cast<const char*>(p + pos), k);
    c.kind = p[pos + 8];
    const uint32_t len = (uint32_t{p[pos + 9]} << 24) | (uint32_t{p[pos + 10]} << 16) |
                         (uint32_t{p[pos + 11]} << 8) | p[pos + 12];
    if (len > n - pos - 13) return false;
    c.payload.assign(p + pos + 13, p + pos + 13 + len);
    if (c.kind == 1 && !LitChunks(c.payload.data(), c.payload.size(), &c.children, unzip)) return false;
    if (c.kind == 2) {
      std::vector<unsigned char> plain;
      if (unzip(c.payload, &plain) && !LitChunks(plain.data(), plain.size(), &c.children, unzip)) return false;
    }
    if (c.type.rfind("Tag", 0) == 0 && len >= 2) {
      const size_t nom = (size_t{c.payload[0]} << 8) | c.payload[1];
      if (nom + 2 > len) return false;
      c.tagName.assign(c.payload.begin() + 2, c.payload.begin() + 2 + static_cast<long>(nom));
      c.tagValue.assign(c.payload.begin() + 2 + static_cast<long>(nom), c.payload.end());
    }
    out->push_back(std::move(c));
    pos += 13 + len;
  }
  return true;
}

// The unzip of LitChunks by the program's block unpacker.
inline bool DeballeVorWeb(const std::vector<unsigned char>& in, std::vector<unsigned char>* out) {
  Handle h = DecodeAR(in.data(), static_cast<int32_t>(in.size()));
  if (h == nullptr) return false;
  out->assign(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + IxelGetHandleSize(h));
  IxelDisposeHandle(h);
  return true;
}

}  // namespace testsupport
