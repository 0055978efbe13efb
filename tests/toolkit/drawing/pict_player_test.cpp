// The picture player on standard version-2 pictures built byte by byte, as other
// programs write them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/memory/IxelMemory.h"

// Named, so that its helpers stay apart from the other picture tests in a unity batch.
namespace pict2test {

// A version-2 picture: the 10-byte header, the version opcodes, the header opcode, then
// opcodes (each at an even offset), then the end opcode.
struct Pict2 {
  std::vector<uint8_t> b;
  explicit Pict2(Rect frame, int32_t hRes = 72, Rect src = {0, 0, 0, 0}) {
    W16(0);  // size word, set by Finish
    RectBE(frame);
    W16(0x0011);
    W16(0x02FF);
    W16(0x0C00);
    if (hRes != 72) {
      W16(-2);  // extended header
      W16(0);
      W32(hRes << 16);
      W32(hRes << 16);
      RectBE(src);
      W32(0);
    } else {
      W16(-1);
      W16(-1);
      for (int i = 0; i < 20; ++i) b.push_back(0);
    }
  }
  void W8(int v) { b.push_back(static_cast<uint8_t>(v)); }
  void W16(int v) {
    W8(v >> 8);
    W8(v);
  }
  void W32(int32_t v) {
    W16(v >> 16);
    W16(v);
  }
  void RectBE(Rect r) {
    W16(r.top);
    W16(r.left);
    W16(r.bottom);
    W16(r.right);
  }
  void Op(int op) {
    if (b.size() & 1) W8(0);
    W16(op);
  }
  void Bytes(const std::vector<uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
  // A 0x9A direct-pixels opcode of raw rows (row bytes below 8).
  void DirectBits(Rect bounds, int16_t rowBytes, int16_t packType, int16_t pixelSize, int16_t cmpCount,
                  const std::vector<uint8_t>& rows) {
    Op(0x9A);
    W32(0xFF);
    W16(rowBytes | 0x8000);
    RectBE(bounds);
    W16(0);
    W16(packType);
    W32(0);
    W32(72 << 16);
    W32(72 << 16);
    W16(16);
    W16(pixelSize);
    W16(cmpCount);
    W16(8);
    W32(0);
    W32(0);
    W32(0);
    RectBE(bounds);
    RectBE(bounds);
    W16(0);
    Bytes(rows);
  }
  Handle Finish(bool sizeWord = true) {
    Op(0x00FF);
    if (sizeWord && b.size() <= 0xFFFF) {
      b[0] = static_cast<uint8_t>(b.size() >> 8);
      b[1] = static_cast<uint8_t>(b.size());
    }
    Handle h = IxelNewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
    std::memcpy(*h, b.data(), b.size());
    return h;
  }
};

struct Played {
  int images = 0;
  std::vector<uint32_t> firstImage;  // 0xAARRGGBB
};

void TakeImage(void* ref, PortRecord* image, const RectF* src, const RectF*, float, float) {
  auto* out = static_cast<Played*>(ref);
  if (out->images++ == 0)
    for (int y = static_cast<int>(src->top); y < static_cast<int>(src->bottom); ++y)
      for (int x = static_cast<int>(src->left); x < static_cast<int>(src->right); ++x)
        out->firstImage.push_back(drawingtest::Pixel32(image, x, y));
}

// Colour planes: three (red, green, blue) or four (alpha first); other counts are not
// in the format and are refused, never written past the merged row.
TEST(PictPlayerPixels, PlaneCountsOutsideTheFormatAreRefused) {
  drawingtest::CurrentOffscreen port(8, 8);
  struct Case {
    int16_t cmpCount, pixelSize;
    int images;
    uint32_t pixel;
  } cases[] = {{3, 24, 1, 0xFF102030u}, {3, 32, 1, 0xFF102030u}, {4, 32, 1, 0x80102030u},
               {2, 24, 0, 0},           {5, 24, 0, 0},           {7, 16, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmpCount);
    SCOPED_TRACE(c.pixelSize);
    Pict2 pict(Rect{0, 0, 1, 1});
    std::vector<uint8_t> planes = {0x80, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    if (c.cmpCount == 3) planes.erase(planes.begin());
    planes.resize(static_cast<size_t>(c.cmpCount));
    pict.DirectBits(Rect{0, 0, 1, 1}, c.cmpCount, 4, c.pixelSize, c.cmpCount, planes);
    Handle h = pict.Finish();
    Played seen;
    PictCallbacks cb{};
    cb.pixels = TakeImage;
    IxelBrowsePicture(h, nullptr, &seen, &cb);
    EXPECT_EQ(seen.images, c.images);
    if (c.images > 0) {
      ASSERT_EQ(seen.firstImage.size(), 1u);
      EXPECT_EQ(seen.firstImage[0] & 0x00FFFFFFu, c.pixel & 0x00FFFFFFu);
    }
    IxelDisposeHandle(h);
  }
}

}  // namespace pict2test
