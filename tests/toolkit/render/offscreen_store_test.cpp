/*
 * Saves offscreens into memory blocks, loads them back and checks the layout, the round trip and
 * the refusal of damaged blocks. A block is a 32-byte header followed by either the raw pixel
 * store or colour planes packed as PackBits runs, which end with a byte of 128. Header numbers are
 * stored lowest byte first. Loading gives a new port, or null when the header and the data do not
 * agree.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelOffscreenStore.h"

namespace {
using rendertest::Offscreen;

// Owns a saved handle and disposes of it at the end of the scope. Hand it on by reference or
// pointer, because a copy would dispose of the same handle again.
struct Block {
  explicit Block(Handle made) : h(made) {}
  ~Block() { IxelDisposeHandle(h); }
  int32_t Size() const { return IxelGetHandleSize(h); }
  // Dereferences the handle, so h must not be null here.
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(*h); }
  int32_t Field32(int at) const {
    const uint8_t* p = Bytes() + at;
    // The top byte is made unsigned before the shift: promoted to int, a value of 128 or more
    // would run into the sign bit.
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
  }
  Handle h;
};

// Each pixel different, alpha included, so that plane order and place both show.
void FillPattern(Offscreen& o) {
  // Runs over device pixels, so a 3 x 4 port at scale 2 has 6 x 8 of them filled. Pixel (1, 2)
  // gets alpha 7 + 26 = 33, red 1, green 2 and blue 1 ^ 2 = 3.
  for (int y = 0; y < o.port->deviceHeight; ++y)
    for (int x = 0; x < o.port->deviceWidth; ++x)
      o.Set(x, y, static_cast<uint32_t>((x * 7 + y * 13) & 255) << 24 | (x & 255) << 16 | (y & 255) << 8 |
                      ((x ^ y) & 255));
}

bool SameStore(const PortRecord* a, const PortRecord* b) {
  if (a->rowBytes != b->rowBytes || a->deviceHeight != b->deviceHeight) return false;
  // Compares whole rows, padding included. The check above has made sure that the same length fits
  // both stores.
  return std::memcmp(a->drawBase, b->drawBase, static_cast<size_t>(a->rowBytes) * a->deviceHeight) == 0;
}

TEST(OffscreenStore, EmptyPortSizesAndNullPort) {
  EXPECT_EQ(SaveOffscreenToHandle(nullptr, 0), nullptr);
  PortRecord* eightBit = NewOffscreenPort(4, 4, 8, 1);
  // A port of 8 bits gives null instead of a block, just like a missing port.
  EXPECT_EQ(SaveOffscreenToHandle(eightBit, 1), nullptr);
  DisposePort(eightBit);
  Offscreen o(0, 0);
  // A port without pixels still makes a loadable block: raw it is the header alone, packed it adds
  // only the end mark, whose length of 1 stands at offset 28.
  Block raw(SaveOffscreenToHandle(o.port, 0)), packed(SaveOffscreenToHandle(o.port, 1));
  ASSERT_NE(raw.h, nullptr);
  ASSERT_NE(packed.h, nullptr);
  EXPECT_EQ(raw.Size(), 32);
  EXPECT_EQ(packed.Size(), 33);
  EXPECT_EQ(packed.Bytes()[32], 128);
  EXPECT_EQ(packed.Field32(28), 1);
  for (const Block* b : {&raw, &packed}) {
    Offscreen back(LoadOffscreenFromHandle(b->h));
    ASSERT_NE(back.port, nullptr);
    EXPECT_EQ(back.port->bounds.right, 0);
    EXPECT_EQ(back.port->bounds.bottom, 0);
  }
}

TEST(OffscreenStore, UniformAlphaPortPacksTo633Bytes) {
  Offscreen o(100, 100, 1, true);
  o.Fill(0x40302010);
  Block b(SaveOffscreenToHandle(o.port, 1));
  ASSERT_NE(b.h, nullptr);
  // A plane of 10000 equal bytes takes 79 runs of 2 bytes, 158 in all; four planes take 632, and
  // the end mark makes 633.
  EXPECT_EQ(b.Size(), 32 + 633);
  // Offset 20 holds the size of one plane, 24 that of all four and 28 the packed length.
  EXPECT_EQ(b.Field32(20), 10000);
  EXPECT_EQ(b.Field32(24), 40000);
  EXPECT_EQ(b.Field32(28), 633);
  // Red plane first: 78 runs of 128 then one of 16.
  EXPECT_EQ(b.Bytes()[32], 129);
  EXPECT_EQ(b.Bytes()[33], 0x30);
  EXPECT_EQ(b.Bytes()[32 + 78 * 2], 241);
  // The 79 red runs take two bytes each; after them comes the green plane, and the added 1 steps
  // over its count to the value.
  EXPECT_EQ(b.Bytes()[32 + 79 * 2 + 1], 0x20);
  Offscreen back(LoadOffscreenFromHandle(b.h));
  ASSERT_NE(back.port, nullptr);
  EXPECT_EQ(back.At(99, 99), 0x40302010u);
}

TEST(OffscreenStore, RoundTripsByteForByte) {
  struct Case {
    int16_t w, h, scale;
    bool alpha;
    uint8_t pack;
  } cases[] = {
      {7, 5, 1, true, 0}, {7, 5, 1, true, 1}, {7, 5, 1, false, 1}, {3, 4, 2, true, 1},
      {3, 4, 2, false, 0}, {1, 1, 1, true, 1}, {33, 2, 3, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " scale " << c.scale << " alpha " << c.alpha
                                    << " pack " << int(c.pack));
    Offscreen o(c.w, c.h, c.scale, c.alpha);
    FillPattern(o);
    // The raw case compares whole stores, so these bytes must be zero beforehand to match the
    // loaded port.
    if (!c.alpha)  // without a channel the alpha bytes are not stored
      for (int y = 0; y < o.port->deviceHeight; ++y)
        for (int x = 0; x < o.port->deviceWidth; ++x) o.Set(x, y, o.At(x, y) & 0x00FFFFFF);
    Block b(SaveOffscreenToHandle(o.port, c.pack));
    ASSERT_NE(b.h, nullptr);
    EXPECT_EQ(b.Bytes()[18], c.alpha ? 1 : 0);
    Offscreen back(LoadOffscreenFromHandle(b.h));
    ASSERT_NE(back.port, nullptr);
    EXPECT_EQ(back.port->alphaPlane != nullptr, c.alpha);
    EXPECT_EQ(back.port->scale, o.port->scale);
    // A raw block must bring back the same row bytes and store. A packed one is held to equal
    // pixels only, since its planes carry no row padding.
    if (c.pack == 0) {
      EXPECT_TRUE(SameStore(o.port, back.port));
    } else {
      for (int y = 0; y < o.port->deviceHeight; ++y)
        for (int x = 0; x < o.port->deviceWidth; ++x) ASSERT_EQ(back.At(x, y), o.At(x, y)) << x << "," << y;
    }
    // Saving the loaded port again must give the identical block, which also covers header fields
    // not checked one by one.
    Block again(SaveOffscreenToHandle(back.port, c.pack));
    ASSERT_EQ(again.Size(), b.Size());
    EXPECT_EQ(std::memcmp(again.Bytes(), b.Bytes(), static_cast<size_t>(b.Size())), 0);
  }
}

TEST(OffscreenStore, DamagedBlocksAreRefused) {
  Offscreen o(20, 10, 1, true);
  FillPattern(o);
  Block raw(SaveOffscreenToHandle(o.port, 0)), packed(SaveOffscreenToHandle(o.port, 1));
  // Builds an altered copy of b and tells whether it loads: size cuts the copy or extends it with
  // zeros, then bytes overwrite it from offset at. Without bytes, at is not used.
  auto load = [](const Block& b, int32_t size, int at = -1, std::vector<uint8_t> bytes = {}) {
    std::vector<uint8_t> copy(static_cast<size_t>(size), 0);
    std::memcpy(copy.data(), b.Bytes(), static_cast<size_t>(std::min(size, b.Size())));
    for (size_t i = 0; i < bytes.size(); ++i) copy[at + i] = bytes[i];
    Handle h = IxelNewHandle(size, FourCC("test"));
    if (size) std::memcpy(*h, copy.data(), static_cast<size_t>(size));
    PortRecord* port = LoadOffscreenFromHandle(h);
    IxelDisposeHandle(h);
    bool loaded = port != nullptr;
    DisposePort(port);
    return loaded;
  };
  // The unaltered blocks must load, so that a refusal below comes from the damage and not from the
  // copying.
  EXPECT_TRUE(load(raw, raw.Size()));
  EXPECT_TRUE(load(packed, packed.Size()));
  EXPECT_EQ(LoadOffscreenFromHandle(nullptr), nullptr);
  // Cutting Size - 31 leaves 31 bytes, one short of the header. The block of 880 is given 80 more
  // bytes, so its data is all there, but it would mean 88 bytes a row instead of 80. A stream that
  // opens with 128 ends before any of its four planes of 200 bytes.
  struct Case {
    const char* name;
    const Block* block;
    int32_t cut;  // bytes taken off the end (negative: zeros added)
    int at;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"header cut", &raw, raw.Size() - 31, -1, {}},
      {"raw data cut", &raw, 1, -1, {}},
      {"packed data cut", &packed, 1, -1, {}},
      {"huge size, little data", &packed, 0, 4, {0xFF, 0x7F, 0xFF, 0x7F}},
      {"huge scale", &raw, 0, 8, {0x00, 0x40}},
      {"negative width", &raw, 0, 6, {0xFF, 0xFF}},
      {"raw length short of the pixels", &raw, 0, 24, {0x00, 0x01, 0, 0}},
      {"raw length of other row bytes", &raw, -80, 24, {0x70, 0x03, 0, 0}},  // 880 for 20 x 10
      {"plane size disagrees", &packed, 0, 20, {0x01, 0, 0, 0}},
      {"packed length past the end", &packed, 0, 28, {0xFF, 0xFF, 0, 0}},
      {"negative packed length", &packed, 0, 28, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"packed stream ends early", &packed, 0, 32, {128}},
  };
  for (const auto& c : cases) EXPECT_FALSE(load(*c.block, c.block->Size() - c.cut, c.at, c.bytes)) << c.name;
}

}  // namespace
