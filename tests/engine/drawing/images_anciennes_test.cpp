#include "engine/drawing/ImagesAnciennes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "toolkit/memory/IxelMemory.h"

namespace {

// A version 2 picture built field by field; little-endian fields for 0xCAFE.
struct Pict {
  std::vector<uint8_t> b;
  bool le = false;
  explicit Pict(bool littleEndian = false) : le(littleEndian) {
    W(0), BE(0), BE(0), BE(10), BE(10);  // size, frame
    BE(0x0011), BE(le ? 0xCAFE : 0x02FF), BE(0x0C00);
    b.resize(b.size() + 24, 0);
  }
  void BE(uint16_t v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); }
  void W(uint16_t v) {
    if (le) b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
    else BE(v);
  }
  void L(uint32_t v) {
    if (le) W(uint16_t(v)), W(uint16_t(v >> 16));
    else W(uint16_t(v >> 16)), W(uint16_t(v));
  }
  void Op(uint16_t op) {
    if (b.size() & 1) b.push_back(0);
    W(op);
  }
  void Bytes(std::initializer_list<uint8_t> v) { b.insert(b.end(), v); }
  void Zeros(size_t n) { b.resize(b.size() + n, 0); }
  // A 2 x 2 direct pixel map of pixelSize bits, packed in rows of three or four planes.
  void Direct(int16_t pixelType, int16_t pixelSize) {
    Op(0x9A);
    L(0xFF);
    W(0x8000 | 8), W(0), W(0), W(2), W(2);
    W(0), W(4), L(0), L(72 << 16), L(72 << 16);
    W(uint16_t(pixelType)), W(uint16_t(pixelSize)), W(pixelSize == 24 ? 3 : 4), W(8), L(0), L(0), L(0);
    Zeros(18);
    const int planes = pixelSize == 24 ? 3 : 4;
    for (int row = 0; row < 2; ++row) {
      b.push_back(uint8_t(1 + 2 * planes));
      b.push_back(uint8_t(2 * planes - 1));  // literal run of 2 x planes bytes
      for (int i = 0; i < 2 * planes; ++i) b.push_back(uint8_t(10 * row + i + 1));
    }
  }
  Handle Make() {
    Op(0x00FF);
    Handle h = IxelNewHandle(static_cast<int32_t>(b.size()), FourCC("PICT"));
    std::memcpy(*h, b.data(), b.size());
    return h;
  }
};

bool Same(Handle h, const std::vector<uint8_t>& b) {
  return IxelGetHandleSize(h) == static_cast<int32_t>(b.size()) && std::memcmp(*h, b.data(), b.size()) == 0;
}

TEST(ImagesAnciennes, PicturesWithoutOldDirectMapsStayUnchanged) {
  Pict p;
  p.Op(0x0001), p.W(10), p.Zeros(8);        // clip region
  p.Op(0x00A1), p.W(100), p.W(3), p.Zeros(3);  // long comment
  p.Op(0x002B), p.Bytes({1, 2, 3, 'a', 'b', 'c'});
  p.Direct(16, 32);  // already direct 32-bit
  p.Direct(0, 16);   // too few bits
  p.Op(0x0C01);      // not in the list: walked over without data
  Handle h = p.Make();
  const std::vector<uint8_t> before(p.b);
  EXPECT_EQ(ConvertPictureFromOldFormat(h), 0);
  EXPECT_TRUE(Same(h, before));
  IxelDisposeHandle(h);
}

TEST(ImagesAnciennes, RefusedPicturesStayUnchanged) {
  for (int kase = 0; kase < 3; ++kase) {
    Pict p;
    p.Direct(0, 24);
    if (kase == 0) p.b[13] = 0x77;              // bad version word
    if (kase == 1) p.b[7] = 0, p.b[9] = 0;     // empty frame
    Handle h = p.Make();
    if (kase == 2) IxelSetHandleSize(h, IxelGetHandleSize(h) - 8);  // cut inside the rows
    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + IxelGetHandleSize(h));
    EXPECT_EQ(ConvertPictureFromOldFormat(h), 0) << kase;
    EXPECT_TRUE(Same(h, before)) << kase;
    IxelDisposeHandle(h);
  }
}

// Offset of the first 0x9A opcode's record after the header.
size_t Record(const std::vector<uint8_t>& b, bool le) {
  for (size_t i = 40; i + 1 < b.size(); i += 2)
    if ((le ? b[i] : b[i + 1]) == 0x9A && (le ? b[i + 1] : b[i]) == 0) return i + 2;
  return 0;
}

TEST(ImagesAnciennes, TwentyFourBitMapsBecomeThirtyTwoBit) {
  for (bool le : {false, true}) {
    Pict p(le);
    // Bit maps walked over first: one-byte counts at 250 row bytes, two-byte at 251.
    for (uint16_t rb : {250, 251}) {
      p.Op(0x90), p.W(rb), p.W(0), p.W(0), p.W(1), p.W(8 * rb), p.Zeros(18);
      if (rb > 250) p.W(2);
      else p.b.push_back(2);
      p.Bytes({0x00, 0x00});
    }
    p.Direct(0, 24);
    p.Op(0x00A0), p.W(7);
    Handle h = p.Make();
    ASSERT_EQ(ConvertPictureFromOldFormat(h), 1) << le;
    std::vector<uint8_t> b(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + IxelGetHandleSize(h));
    const size_t r = Record(b, le);
    ASSERT_GT(r, 0u);
    auto W = [&](size_t at) { return le ? uint16_t(b[at] | (b[at + 1] << 8)) : uint16_t((b[at] << 8) | b[at + 1]); };
    EXPECT_EQ(W(r + 4), 0x8000 | 8);  // row bytes = width x 4
    EXPECT_EQ(W(r + 16), 4);          // pack type
    EXPECT_EQ(W(r + 30), 16);         // pixel type
    EXPECT_EQ(W(r + 32), 32);         // pixel size
    EXPECT_EQ(W(r + 34), 4);
    // First row: alpha 255 twice, then the three planes as stored.
    const size_t px = r + 50 + 18;
    ASSERT_LT(px + 3, b.size());
    EXPECT_EQ(b[px], 9);      // row count: one literal packet of eight bytes
    EXPECT_EQ(b[px + 1], 7);
    const std::vector<uint8_t> row(b.begin() + px + 2, b.begin() + px + 10);
    EXPECT_EQ(row, (std::vector<uint8_t>{0xFF, 0xFF, 1, 2, 3, 4, 5, 6}));
    // The rest of the picture follows at an even position.
    ASSERT_GE(b.size(), 6u);
    const size_t end = b.size() - 6;
    EXPECT_EQ(end % 2, 0u);
    EXPECT_EQ(W(end), 0x00A0);
    EXPECT_EQ(W(end + 4), 0x00FF);
    // Converted once: a second pass changes nothing.
    EXPECT_EQ(ConvertPictureFromOldFormat(h), 0);
    IxelDisposeHandle(h);
  }
}

}  // namespace
