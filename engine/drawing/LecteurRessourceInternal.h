// Not for use outside engine/drawing/: checked reads of a control's resource bytes
// (bytes, big-endian words, length-prefixed strings); false when the bytes run out.
#pragma once

#include <cstdint>
#include <string>

struct LecteurRessource {
  const uint8_t* p;
  int64_t left;
  bool Octet(uint8_t* out) {
    if (left < 1) return false;
    *out = *p++;
    --left;
    return true;
  }
  bool Mot(int16_t* out) {
    if (left < 2) return false;
    *out = static_cast<int16_t>((p[0] << 8) | p[1]);
    p += 2;
    left -= 2;
    return true;
  }
  bool Chaine(std::string* out) {
    uint8_t n = 0;
    if (!Octet(&n) || left < n) return false;
    out->assign(reinterpret_cast<const char*>(p), n);
    p += n;
    left -= n;
    return true;
  }
};
