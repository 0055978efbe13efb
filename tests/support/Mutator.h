// Deterministic byte mutations for the corpus drivers of the file readers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// Damages a copy of a file's bytes with choices drawn from a xorshift generator. The state
// advances with each draw, so a result depends on the seed and on every earlier call; an added or
// removed draw changes all later mutations. The + 1 keeps seed 0 from giving state 0, which
// xorshift never leaves.
struct Mutator {
  uint64_t state;
  explicit Mutator(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
  }
  // One to four mutations: byte flips, interesting bytes and words, cuts.
  std::vector<unsigned char> Mutate(const std::vector<unsigned char>& seed) {
    std::vector<unsigned char> v = seed;
    static const uint32_t kWords[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0x80000000u,
                                      0xFFFFFFFFu, 0x10000, 12, 16, 18};
    int n = 1 + static_cast<int>(Next() % 4);
    // A cut at 0 empties the data; the test then ends the loop before a modulo by zero.
    for (int k = 0; k < n && !v.empty(); ++k) {
      size_t at = Next() % v.size();
      switch (Next() % 5) {
        case 0:
          v[at] ^= static_cast<unsigned char>(1u << (Next() % 8));
          break;
        case 1:
          v[at] = static_cast<unsigned char>(kWords[Next() % 14]);
          break;
        case 2: {
          uint32_t w = kWords[Next() % 14];
          // Big-endian, and cut short at the end: two bytes from it, only the word's upper half is
          // written.
          for (int i = 0; i < 4 && at + i < v.size(); ++i) v[at + i] = static_cast<unsigned char>(w >> (24 - 8 * i));
          break;
        }
        case 3:
          v.resize(at);
          break;
        default:
          v[at] = static_cast<unsigned char>(Next());
          break;
      }
    }
    return v;
  }
};

}  // namespace testsupport
