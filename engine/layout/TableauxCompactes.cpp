/*
 * Packs an array of 32-bit integers into a handle and unpacks it again, using variable-length
 * codes when they are shorter than the raw values. The encoder measures each digit width from a
 * histogram, then writes either raw big-endian words or codes, and records the choice in the width
 * byte, where 0 means raw. The decoder starts at that width byte, not at the start of the handle,
 * and must be given the same count and signedness as the encoder, since neither is checked against
 * the block. Running totals of bits in and out are shared by successive calls until they are
 * reset.
 */
#include "engine/layout/TableauxCompactes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "toolkit/memory/IxelMemory.h"

namespace {

StatistiquesCompactage gStats{};

// Four leading bytes, then the width byte.
constexpr int32_t kTete = 5;

// Signed values put the sign in the lowest bit so that small magnitudes stay short: 3 becomes 6,
// -3 becomes 7.
uint32_t VersCode(int32_t d, bool isSigned) {
  const uint32_t u = static_cast<uint32_t>(d);
  if (!isSigned) return u;
  return d >= 0 ? u << 1 : 1u - (u << 1);
}

int32_t DepuisCode(uint32_t v, bool isSigned) {
  if (!isSigned) return static_cast<int32_t>(v);
  const int32_t h = static_cast<int32_t>(v >> 1);
  return (v & 1u) != 0 ? -h : h;
}

// Digits of a value of `bits` significant bits at width c: 1 for 0.
int32_t Chiffres(int32_t bits, int32_t c) { return bits == 0 ? 1 : (bits + c - 1) / c; }

// A code is n - 1 one bits, a zero, then c * n value bits capped at 32. Nine significant bits at
// width 4 take 3 digits, so 3 + 12 = 15 bits.
int32_t LongueurCode(int32_t bits, int32_t c) {
  const int32_t n = Chiffres(bits, c);
  return n + std::min(c * n, 32);
}

struct Ecrivain {
  uint8_t* p;
  uint64_t acc = 0;
  int32_t pending = 0;
  int64_t octets = 0;
  // Up to 32 bits, most significant first.
  void Bits(uint32_t v, int32_t n) {
    if (n <= 0) return;
    // A shift by 32 is undefined on a 32-bit value, so a full word skips the mask. At most 7 bits
    // wait between calls, so 39 fit easily in the accumulator.
    acc = (acc << n) | (n == 32 ? v : (v & ((1u << n) - 1u)));
    pending += n;
    while (pending >= 8) {
      pending -= 8;
      p[octets++] = static_cast<uint8_t>(acc >> pending);
    }
  }
  void Fin() {
    if (pending > 0) p[octets++] = static_cast<uint8_t>(acc << (8 - pending));
    pending = 0;
  }
};

struct Lecteur {
  const uint8_t* p;
  int64_t totalBits;
  int64_t pos = 0;
  bool Bit(uint32_t* b) {
    if (pos >= totalBits) return false;
    *b = (p[pos >> 3] >> (7 - (pos & 7))) & 1u;
    ++pos;
    return true;
  }
};

void EcritBE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

}  // namespace

Handle CompacteTableauEntiers(const int32_t* values, int32_t count, bool isSigned) {
  // Keeps count * 4 + kTete within int32_t.
  if (count < 0 || count > (std::numeric_limits<int32_t>::max() - kTete) / 4) return nullptr;
  if (count > 0 && values == nullptr) return nullptr;
  gStats.bitsEntree += 32 * static_cast<int64_t>(count);

  // Totals per width from the histogram of significant bits.
  int64_t histo[33] = {};
  // -2^31 has no 32-bit signed code (1 - 2d wraps to 1, which reads back as 0): such an
  // array is stored raw so that it comes back exactly.
  bool forceBrut = false;
  for (int32_t i = 0; i < count; ++i) {
    if (isSigned && values[i] == std::numeric_limits<int32_t>::min()) forceBrut = true;
    ++histo[32 - std::countl_zero(VersCode(values[i], isSigned))];
  }
  int32_t c = 0;
  int64_t meilleur = 32 * static_cast<int64_t>(count);
  for (int32_t w = 1; w <= 31 && !forceBrut; ++w) {
    int64_t total = 0;
    for (int32_t b = 0; b <= 32; ++b) total += histo[b] * LongueurCode(b, w);
    // Strict comparison: a tie keeps raw storage or the smaller width. A chosen width therefore
    // always fits in the handle, which is allocated at raw size.
    if (total < meilleur) {
      meilleur = total;
      c = w;
    }
  }

  Handle h = IxelNewHandle(count * 4 + kTete, FourCC("rice"));
  if (h == nullptr) return nullptr;
  uint8_t* p = reinterpret_cast<uint8_t*>(*h);
  if (c == 0) {
    const uint32_t n = static_cast<uint32_t>(count);
    std::memcpy(p, &n, 4);
    p[4] = 0;
    for (int32_t i = 0; i < count; ++i) EcritBE32(p + kTete + 4 * i, static_cast<uint32_t>(values[i]));
    gStats.bitsSortie += 8 * static_cast<int64_t>(count * 4 + kTete);
    return h;
  }
  p[4] = static_cast<uint8_t>(c);
  Ecrivain w{p + kTete};
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t v = VersCode(values[i], isSigned);
    const int32_t n = Chiffres(32 - std::countl_zero(v), c);
    for (int32_t k = n - 1; k > 0; k -= 31) w.Bits(0xFFFFFFFFu, std::min(k, 31));
    w.Bits(0, 1);
    w.Bits(v, std::min(c * n, 32));
  }
  w.Fin();
  const int32_t used = static_cast<int32_t>(w.octets) + kTete;
  // Counts the width byte and the codes, which is the length the decoder expects.
  EcritBE32(p, static_cast<uint32_t>(used - 4));
  IxelSetHandleSize(h, used);
  gStats.bitsSortie += 8 * static_cast<int64_t>(used);
  return h;
}

int32_t DecompacteTableauEntiers(const uint8_t* bytes, int32_t length, int32_t* out,
                                 int32_t count, bool isSigned) {
  if (count <= 0) return 1;
  if (out == nullptr) return 0;
  // Entries not reached in a short block stay 0 when the call returns 0.
  std::memset(out, 0, static_cast<size_t>(count) * sizeof(int32_t));
  if (bytes == nullptr || length < 1) return 0;
  const int32_t c = bytes[0];
  if (c == 0) {
    const int32_t dispo = (length - 1) / 4;
    const int32_t n = std::min(dispo, count);
    for (int32_t i = 0; i < n; ++i) {
      const uint8_t* q = bytes + 1 + 4 * i;
      out[i] = static_cast<int32_t>((uint32_t{q[0]} << 24) | (uint32_t{q[1]} << 16) |
                                    (uint32_t{q[2]} << 8) | q[3]);
    }
    return n == count ? 1 : 0;
  }
  // The block's end bounds every read: a run of one bits stops there.
  Lecteur r{bytes + 1, 8 * static_cast<int64_t>(length - 1)};
  for (int32_t i = 0; i < count; ++i) {
    int64_t n = 1;
    uint32_t b = 0;
    for (;;) {
      if (!r.Bit(&b)) return 0;
      if (b == 0) break;
      ++n;
    }
    // Same 32-bit cap as the encoder; without it the two would lose step on wide values.
    const int64_t digits = std::min<int64_t>(c * n, 32);
    uint32_t v = 0;
    for (int64_t k = 0; k < digits; ++k) {
      if (!r.Bit(&b)) return 0;
      v = (v << 1) | b;
    }
    out[i] = DepuisCode(v, isSigned);
  }
  return 1;
}

StatistiquesCompactage GetStatistiquesCompactage() { return gStats; }
void ResetStatistiquesCompactage() { gStats = {}; }
