// The tests' own encoder of dictionary streams: greedy longest matches, literals in the binary
// or the ASCII code, and the end marker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Encodes a string in one call: two plain header bytes, then a bit stream of flagged items, 1
// before a match and 0 before a literal, closed by an end marker. Encode picks the items and sends
// them through Code, Length and Bits, which all end in Bit, where a pending byte fills from its
// low end. The symbol codes are rebuilt on each call from tables of code lengths, so those tables
// alone define them.
class DictionaryEncoder {
 public:
  // mode 0 binary, 1 ASCII; dictionaryBits 4, 5 or 6. Without matches every byte is a literal.
  static std::string Encode(const std::string& data, int mode, int dictionaryBits, bool matches = true) {
    DictionaryEncoder e;
    e.out_.push_back(static_cast<char>(mode));
    e.out_.push_back(static_cast<char>(dictionaryBits));
    const Codes lengthCode = Canonical(LengthLengths()), distanceCode = Canonical(DistanceLengths()),
                asciiCode = Canonical(AsciiLengths());
    // 1024, 2048 or 4096 bytes for 4, 5 or 6 bits: just what a 6-bit distance symbol plus that
    // many low bits can express.
    const size_t window = size_t{64} << dictionaryBits;
    for (size_t i = 0; i < data.size();) {
      size_t best = 0, bestDistance = 0;
      // Distances grow and a tie does not replace the best, so the nearest of equal matches wins.
      // A match may run past i into its own output: "aaaa" becomes a literal and a length 3 at
      // distance 1.
      for (size_t d = 1; matches && d <= window && d <= i; ++d) {
        size_t n = 0;
        while (n < 518 && i + n < data.size() && data[i + n - d] == data[i + n]) ++n;
        // A length of 2 carries two low distance bits, so it reaches no further than 64 * 4 = 256.
        if (n == 2 && d > 256) continue;
        if (n > best) best = n, bestDistance = d;
      }
      if (best >= 2) {
        e.Bits(1, 1);
        e.Length(lengthCode, static_cast<int>(best - 2));
        const int low = best == 2 ? 2 : dictionaryBits;
        // Distance 1000 with 4 dictionary bits: x = 999 gives symbol 62, then 7 in the low 4 bits.
        const size_t x = bestDistance - 1;
        e.Code(distanceCode, static_cast<int>(x >> low));
        e.Bits(static_cast<uint32_t>(x & ((size_t{1} << low) - 1)), low);
        i += best;
      } else {
        e.Bits(0, 1);
        const auto byte = static_cast<uint8_t>(data[i]);
        if (mode == 0) e.Bits(byte, 8);
        else e.Code(asciiCode, byte);
        ++i;
      }
    }
    // The end marker is a match flag with length value 517 and no distance. Real matches stop at
    // 518 bytes, value 516, so they never collide with it.
    e.Bits(1, 1);
    e.Length(lengthCode, 517);
    // The last partial byte goes out with its unused high bits at zero.
    if (e.have_ > 0) e.out_.push_back(static_cast<char>(e.pending_));
    return e.out_;
  }

 private:
  struct Codes {
    std::vector<uint32_t> code;
    std::vector<int> bits;
  };
  static std::vector<int> LengthLengths() { return {3, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7}; }
  static std::vector<int> DistanceLengths() {
    std::vector<int> v(64);
    for (int s = 0; s < 64; ++s) v[s] = s == 0 ? 2 : s < 3 ? 4 : s < 7 ? 5 : s < 22 ? 6 : s < 48 ? 7 : 8;
    return v;
  }
  static std::vector<int> AsciiLengths() {
    // Indexed by byte value, high nibble for the row and low nibble for the column: a space (0x20)
    // takes 4 bits.
    static const int rows[16][16] = {
        {11, 12, 12, 12, 12, 12, 12, 12, 12, 8, 7, 12, 12, 7, 12, 12},
        {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12},
        {4, 10, 8, 12, 10, 12, 10, 8, 7, 7, 8, 9, 7, 6, 7, 8},
        {7, 6, 7, 7, 7, 7, 8, 7, 7, 8, 8, 12, 11, 7, 9, 11},
        {12, 6, 7, 6, 6, 5, 7, 8, 8, 6, 11, 9, 6, 7, 6, 6},
        {7, 11, 6, 6, 6, 7, 9, 8, 9, 9, 11, 8, 11, 9, 12, 8},
        {12, 5, 6, 6, 6, 5, 6, 6, 6, 5, 11, 7, 5, 6, 5, 5},
        {6, 10, 5, 5, 5, 5, 8, 7, 8, 8, 10, 11, 11, 12, 12, 12},
        {13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13},
        {13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13},
        {13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13},
        {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12},
        {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12},
        {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12},
        {13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13},
        {13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13},
    };
    std::vector<int> v;
    for (const auto& row : rows) v.insert(v.end(), row, row + 16);
    return v;
  }
  // Canonical codes in order of length then symbol, then every bit inverted.
  static Codes Canonical(const std::vector<int>& lengths) {
    Codes c{std::vector<uint32_t>(lengths.size()), lengths};
    uint32_t next = 0;
    // 13 is the longest length in the tables; a longer one would leave its symbol with code 0. For
    // the length symbols, symbol 1 gets 11, then symbols 0, 2 and 3 get 101, 100 and 011.
    for (int len = 1; len <= 13; ++len) {
      for (size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s] == len) c.code[s] = ~next++ & ((1u << len) - 1);
      next <<= 1;
    }
    return c;
  }
  // Plain numbers go out lowest bit first, the opposite of Code, which sends a symbol's highest
  // bit first.
  void Bits(uint32_t value, int n) {
    for (int i = 0; i < n; ++i) Bit((value >> i) & 1);
  }
  void Bit(uint32_t bit) {
    pending_ |= bit << have_;
    if (++have_ == 8) {
      out_.push_back(static_cast<char>(pending_));
      pending_ = 0;
      have_ = 0;
    }
  }
  void Code(const Codes& c, int symbol) {
    for (int i = c.bits[symbol] - 1; i >= 0; --i) Bit((c.code[symbol] >> i) & 1);
  }
  // A length value 0..517: its symbol, then its extra bits.
  void Length(const Codes& c, int value) {
    // Each base is the previous one plus the span of its extra bits, so the ranges leave no gap:
    // value 20 is symbol 10 (base 14) with 6 in 3 bits, and 517 is symbol 15 with 255 in 8.
    static const int base[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 14, 22, 38, 70, 134, 262};
    static const int extra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    int s = 15;
    while (base[s] > value) --s;
    Code(c, s);
    Bits(static_cast<uint32_t>(value - base[s]), extra[s]);
  }
  std::string out_;
  uint32_t pending_ = 0;
  int have_ = 0;
};

}  // namespace testsupport
