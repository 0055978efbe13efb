// Packed integer arrays: block layout, the width choice, the raw form and round trips.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/layout/TableauxCompactes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Copies the bytes out, so the tests can still examine them after the handle is disposed.
std::vector<uint8_t> Bloc(Handle h) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + IxelGetHandleSize(h));
}

// Packs, unpacks the whole block and frees it.
std::vector<int32_t> AllerRetour(const std::vector<int32_t>& v, bool isSigned,
                                 std::vector<uint8_t>* bloc = nullptr) {
  Handle h = CompacteTableauEntiers(v.data(), static_cast<int32_t>(v.size()), isSigned);
  EXPECT_NE(h, nullptr);
  // A fatal assertion cannot be used in a function that returns a value, so a null handle is
  // reported above and then left here.
  if (h == nullptr) return {};
  const std::vector<uint8_t> b = Bloc(h);
  if (bloc) *bloc = b;
  // A filler that differs from the packed data, so an element the unpacking skips shows up in the
  // comparison.
  std::vector<int32_t> out(v.size(), 12345);
  // The unpacking starts at the width byte, so the four-byte prefix is stepped over and left out
  // of the size.
  EXPECT_EQ(DecompacteTableauEntiers(b.data() + 4, static_cast<int32_t>(b.size() - 4), out.data(),
                                     static_cast<int32_t>(v.size()), isSigned),
            1);
  IxelDisposeHandle(h);
  return out;
}

TEST(TableauxCompactes, ZerosPackAtWidthOneWithABigEndianLength) {
  std::vector<uint8_t> b;
  EXPECT_EQ(AllerRetour(std::vector<int32_t>(8, 0), false, &b), std::vector<int32_t>(8, 0));
  // Each zero takes two bits at width 1, so eight make 16 bits, or two bytes. With the width byte
  // that gives the length 3, which does not count the prefix itself.
  EXPECT_EQ(b, (std::vector<uint8_t>{0, 0, 0, 3, 1, 0, 0}));
  const StatistiquesCompactage s = GetStatistiquesCompactage();
  EXPECT_EQ(s.bitsEntree, 8 * 32);
  // Here the prefix does count: 4 + 1 + 2 = 7 bytes.
  EXPECT_EQ(s.bitsSortie, 7 * 8);
}

TEST(TableauxCompactes, SignedCodesAndTheUnusedCodeOne) {
  // Width 1: -1 is v = 3 (two digits: "10" "11"), 1 is v = 2 ("10" "10"); 0 is "0" "0".
  std::vector<uint8_t> b;
  EXPECT_EQ(AllerRetour({-1, 1, 0, 0}, true, &b), (std::vector<int32_t>{-1, 1, 0, 0}));
  ASSERT_EQ(b.size(), 7u);
  EXPECT_EQ(b[4], 1);
  EXPECT_EQ(b[5], 0xBA);  // 1011 1010
  EXPECT_EQ(b[6], 0x00);
  // Code 1 at width 1 ("0" "1") reads back as 0 in signed mode, 1 unsigned.
  const uint8_t code1[] = {1, 0x40};
  int32_t out = 99;
  EXPECT_EQ(DecompacteTableauEntiers(code1, 2, &out, 1, true), 1);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(DecompacteTableauEntiers(code1, 2, &out, 1, false), 1);
  EXPECT_EQ(out, 1);
}

TEST(TableauxCompactes, RandomWordsStayRaw) {
  std::mt19937 rng(7);
  std::vector<int32_t> v(200);
  // Setting the top bit makes each value need all 32 bits, so no width can make the array shorter.
  for (int32_t& x : v) x = static_cast<int32_t>(rng() | 0x80000000u);
  std::vector<uint8_t> b;
  EXPECT_EQ(AllerRetour(v, false, &b), v);
  ASSERT_EQ(b.size(), 5 + 4 * v.size());
  EXPECT_EQ(b[4], 0);
  int32_t n = 0;
  // In the raw form the prefix holds the number of values, not a byte length, and is read back
  // without swapping.
  std::memcpy(&n, b.data(), 4);
  EXPECT_EQ(n, 200);  // machine order
  EXPECT_EQ(b[5], static_cast<uint8_t>(static_cast<uint32_t>(v[0]) >> 24));  // values big-endian
}

TEST(TableauxCompactes, SignedAndUnsignedArraysComeBackExactly) {
  std::mt19937 rng(11);
  std::vector<int32_t> deltas(5000);
  for (int32_t& x : deltas) x = static_cast<int32_t>(rng() % 61) - 30;
  std::vector<uint8_t> b;
  EXPECT_EQ(AllerRetour(deltas, true, &b), deltas);
  EXPECT_GT(b[4], 0);
  EXPECT_LT(b.size(), deltas.size() * 2);
  const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  // A signed value is coded as twice its magnitude, plus 1 when negative. So -hi gives 4294967295,
  // the largest 32-bit number, while lo would give 4294967297 and cannot be coded. The empty array
  // must still produce a block.
  const std::vector<std::vector<int32_t>> cas = {
      {}, {hi}, {hi, 0, 0, 0, 0, 0, 0, 0}, {-hi, 0, 0, 0, 0, 0, 0, 0},
      {lo, 0, 0, 0, 0, 0, 0, 0},  // no signed code: stored raw
      {5, 1000, 3, 70000, -2, 0, 1, 1}};
  for (const auto& v : cas) {
    EXPECT_EQ(AllerRetour(v, true), v);
    // Negative values packed as unsigned are large 32-bit patterns and must return with the same
    // bits.
    EXPECT_EQ(AllerRetour(v, false), v);
  }
}

TEST(TableauxCompactes, UnpackingStopsAtTheEndOfTheBlock) {
  // A run of one bits to the end, a raw block short of its values, an empty block.
  const uint8_t uns[] = {3, 0xFF, 0xFF};
  const uint8_t brut[] = {0, 0, 0, 0, 7, 0, 0};
  std::vector<int32_t> out(4, 99);
  // The return value reports the failure, and the output is still filled: zeros replace the 99s.
  EXPECT_EQ(DecompacteTableauEntiers(uns, 3, out.data(), 4, false), 0);
  EXPECT_EQ(out, std::vector<int32_t>(4, 0));
  out.assign(4, 99);
  // The four bytes after the width byte make 7. The two left over cannot make a second value, so
  // the rest reads as 0.
  EXPECT_EQ(DecompacteTableauEntiers(brut, 7, out.data(), 4, false), 0);
  EXPECT_EQ(out, (std::vector<int32_t>{7, 0, 0, 0}));
  EXPECT_EQ(DecompacteTableauEntiers(brut, 0, out.data(), 4, false), 0);
  // An empty block is an error only when values are asked of it.
  EXPECT_EQ(DecompacteTableauEntiers(brut, 0, out.data(), 0, false), 1);
  EXPECT_EQ(CompacteTableauEntiers(nullptr, -1, true), nullptr);
}

}  // namespace
