/*
 * Checks that data packed into a block comes back byte for byte, and that damaged blocks are
 * refused with a null handle. A block is two big-endian 32-bit words, the unpacked length and the
 * payload length, followed by the payload. Text must shrink, while noise and empty input are
 * stored as they are, with equal lengths. Handles are copied into vectors for inspection and
 * disposed of by the test that received them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/files/CompressionBlocs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the handle's bytes and leaves the handle to the caller. Null gives the same empty result
// as a zero-length handle, so the tests assert non-null before they compare contents.
Bytes BytesOf(Handle h) {
  if (h == nullptr) return {};
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(p, p + IxelGetHandleSize(h));
}

// Reads four bytes, high byte first: 00 00 0B B8 gives 3000. There is no bounds check, so callers
// first assert that the block has 8 bytes.
uint32_t Word(const Bytes& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// A fixed nonzero seed gives the same bytes on every run; a zero state would stay zero through the
// shifts. A shorter result is a prefix of a longer one.
Bytes Noise(size_t n) {
  Bytes v(n);
  uint32_t x = 12345;
  for (auto& b : v) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return v;
}

TEST(CompresseBlocLZH, BlocksCarryBothLengthsAndUnpack) {
  std::string text;
  while (text.size() < 30000) text += "measure 12 staff 3 note C4 quarter; ";
  const Bytes packable(text.begin(), text.end());
  struct Case {
    const char* what;
    Bytes data;
    bool packed;
  };
  const Case cases[] = {{"empty", {}, false}, {"noise", Noise(3000), false}, {"text", packable, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle h = CompresseBlocLZH(c.data.data(), static_cast<int32_t>(c.data.size()));
    ASSERT_NE(h, nullptr);
    Bytes block = BytesOf(h);
    ASSERT_GE(block.size(), 8u);
    uint32_t n = Word(block, 0), m = Word(block, 4);
    EXPECT_EQ(n, c.data.size());
    EXPECT_EQ(block.size(), m + 8u);
    if (c.packed) {
      // The text is 834 repeats of 36 bytes, 30024 in all, so its payload must stay under 7506
      // bytes.
      EXPECT_LT(m, n / 4);
    } else {
      EXPECT_EQ(m, n);
      EXPECT_EQ(Bytes(block.begin() + 8, block.end()), c.data);
    }
    Handle back = DecodeAR(block.data(), static_cast<int32_t>(block.size()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(BytesOf(back), c.data);
    IxelDisposeHandle(back);
    IxelDisposeHandle(h);
  }
}

TEST(CompresseBlocLZH, PiecesPackAsTheirBytesOneAfterTheOther) {
  std::string text;
  while (text.size() < 30000) text += "measure 12 staff 3 note C4 quarter; ";
  const Bytes t(text.begin(), text.end());
  // The first cut, after 13 bytes, falls inside the word "staff", so a piece need not end on a
  // boundary of the text.
  const Bytes a(t.begin(), t.begin() + 13), b(t.begin() + 13, t.begin() + 20000), c(t.begin() + 20000, t.end());
  const Bytes vide, bruit = Noise(3000), bruit2 = Noise(500);
  struct Case {
    const char* what;
    std::vector<const Bytes*> pieces;
    bool packed;
  };
  const Case cases[] = {{"text cut in three, an empty piece between", {&a, &vide, &b, &c}, true},
                        {"noise in two", {&bruit, &bruit2}, false},
                        {"all empty", {&vide, &vide}, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<const void*> p;
    std::vector<int32_t> n;
    Bytes joined;
    for (const Bytes* x : k.pieces) {
      p.push_back(x->data());
      n.push_back(static_cast<int32_t>(x->size()));
      joined.insert(joined.end(), x->begin(), x->end());
    }
    Handle h = CompresseBlocLZHPieces(static_cast<int32_t>(p.size()), p.data(), n.data());
    ASSERT_NE(h, nullptr);
    Bytes block = BytesOf(h);
    IxelDisposeHandle(h);
    ASSERT_GE(block.size(), 8u);
    EXPECT_EQ(Word(block, 0), joined.size());
    if (k.packed) EXPECT_LT(Word(block, 4), joined.size() / 4);
    else EXPECT_EQ(Bytes(block.begin() + 8, block.end()), joined);
    Handle back = DecodeAR(block.data(), static_cast<int32_t>(block.size()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(BytesOf(back), joined);
    IxelDisposeHandle(back);
  }
  // A null pointer with a nonzero length fails the whole call, even after a valid piece. Empty
  // pieces are accepted above.
  const void* manque[2] = {a.data(), nullptr};
  const int32_t longueurs[2] = {13, 5};
  EXPECT_EQ(CompresseBlocLZHPieces(2, manque, longueurs), nullptr);
}

TEST(DecodeAR, RefusesBlocksThatDoNotHoldTheirLengths) {
  std::string text;
  while (text.size() < 20000) text += "slur tie beam clef key ";
  Handle h = CompresseBlocLZH(text.data(), static_cast<int32_t>(text.size()));
  ASSERT_NE(h, nullptr);
  const Bytes good = BytesOf(h);
  IxelDisposeHandle(h);
  // The damage below is meant for packed data, so the sample must not have been stored.
  ASSERT_LT(Word(good, 4), Word(good, 0));

  Bytes cut(good.begin(), good.end() - 1);  // one byte short of its stored length
  Bytes huge = good;                          // an unpacked length above the maximum
  huge[0] = 0x7F;
  // Both lengths say 4 but three bytes follow, so the block has 11 bytes where 12 are needed.
  Bytes stored = {0, 0, 0, 4, 0, 0, 0, 4, 'a', 'b', 'c'};  // stored bytes past the block
  Bytes badTable = good;                      // a count of 20 code-length lengths
  // The top five bits of 0xA0 are 10100, which is 20.
  badTable[10] = 0xA0;
  struct Case {
    const char* what;
    Bytes block;
    bool printsError;
  };
  const Case cases[] = {{"cut", cut, false},
                        {"huge", huge, false},
                        {"stored past end", stored, false},
                        {"header only", Bytes(good.begin(), good.begin() + 7), false},
                        {"bad table", badTable, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DecodeAR(c.block.data(), static_cast<int32_t>(c.block.size())), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    // Tested both ways: the bad table must print the message, and the length refusals must stay
    // silent.
    EXPECT_EQ(out.find("****Error : DecodeAR\n") != std::string::npos, c.printsError) << out;
  }
  EXPECT_EQ(DecodeAR(nullptr, 100), nullptr);
}

}  // namespace
