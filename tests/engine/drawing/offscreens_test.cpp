// The scratch port and the offscreen helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/drawing/Offscreens.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"

namespace {

// Checks the offscreen helpers by writing known pixels into 32-bit ports, running one helper and
// reading single pixels back. Fill, At and the tests all reach pixels through Pixel, so they share
// its four-byte layout. Drawing helpers that take no destination paint into the current port, so
// those tests save the current port, select their page, and restore the saved port before
// disposing of the page.
uint8_t* Pixel(PortRecord* p, int x, int y) {
  int32_t rowBytes = 0;
  auto* base = reinterpret_cast<uint8_t*>(GetPortPixels(p, nullptr, &rowBytes));
  // The row offset is widened to 64 bits before the multiplication. The factor 4 holds for 32-bit
  // ports only, and x and y are not checked against the bounds.
  return base + static_cast<int64_t>(y) * rowBytes + x * 4;
}

void Fill(PortRecord* p, uint32_t value) {
  int w = p->portRect.right - p->portRect.left, h = p->portRect.bottom - p->portRect.top;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::memcpy(Pixel(p, x, y), &value, 4);
}

uint32_t At(PortRecord* p, int x, int y) {
  uint32_t v;
  std::memcpy(&v, Pixel(p, x, y), 4);
  return v;
}

TEST(Offscreens, ScratchPortIsMadeOnceAndMadeCurrent) {
  IxelInitGraphics(nullptr, 0);
  PortRecord* mine = NewOffscreenPort(8, 8, 32, 1);
  SetPort(mine);
  // The returned port is the one that was current before the call, so a caller can restore it; the
  // scratch port is left current.
  GrafPtr first = GetOffscreenPartage();
  EXPECT_EQ(first, mine);
  GrafPtr scratch = CurrentPort();
  EXPECT_NE(scratch, mine);
  EXPECT_EQ(GetOffscreenPartage(), scratch);  // the second call finds it current
  LibereOffscreenPartage();
  SetPort(mine);
  // Making the scratch port again after its release must not change the current port, unlike
  // getting it.
  CreeOffscreenPartage();
  EXPECT_EQ(CurrentPort(), mine);
  DisposePort(mine);
}

TEST(Offscreens, DepthsAndBounds) {
  struct Case {
    int16_t asked, made;
  } cases[] = {{24, 32}, {-1, 32}, {16, 16}, {8, 8}, {32, 32}};
  for (const Case& c : cases) {
    OffscreenSlot slot = NouvelOffscreen(10, 20, c.asked);
    ASSERT_NE(slot, nullptr);
    int16_t depth = 0;
    GetPortPixels(static_cast<PortRecord*>(slot), nullptr, nullptr, &depth);
    EXPECT_EQ(depth, c.made) << c.asked;
    Rect r;
    BornesOffscreen(static_cast<PortRecord*>(slot), &r);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 20);
    LibereOffscreen(&slot);
    EXPECT_EQ(slot, nullptr);
  }
  // Starting from ones proves that a null port makes the call write zero rather than leave the
  // rectangle alone.
  Rect r{1, 1, 1, 1};
  BornesOffscreen(nullptr, &r);
  EXPECT_EQ(r.right, 0);
}

TEST(Offscreens, QuarterTurns) {
  PortRecord* p = NouvelOffscreen(10, 20, 32);
  Fill(p, 0xFFFFFFFFu);
  std::memcpy(Pixel(p, 1, 0), "\x01\x02\x03\xFF", 4);  // near the top-left corner
  uint32_t mark = At(p, 1, 0);
  // For a 10 by 20 source with the mark at (1, 0): kind 1 moves (x, y) to (y, 9 - x), giving (0,
  // 8); kind 2 to (9 - x, 19 - y), giving (8, 19); kind 3 to (19 - y, x), giving (19, 1).
  struct Case {
    int16_t kind;
    int w, h, x, y;
  } cases[] = {{1, 20, 10, 0, 8}, {2, 10, 20, 8, 19}, {3, 20, 10, 19, 1}};
  for (const Case& c : cases) {
    PortRecord* t = TourneOffscreenQuart(p, c.kind);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->portRect.right, c.w);
    EXPECT_EQ(t->portRect.bottom, c.h);
    EXPECT_EQ(At(t, c.x, c.y), mark) << c.kind;
    DisposePort(t);
  }
  EXPECT_EQ(TourneOffscreenQuart(p, 4), nullptr);
  DisposePort(p);
}

TEST(Offscreens, ShadowKeepsBlackAndWhite) {
  PortRecord* p = NouvelOffscreen(3, 1, 32);
  std::memcpy(Pixel(p, 0, 0), "\x00\x00\x00\xFF", 4);
  std::memcpy(Pixel(p, 1, 0), "\xFF\xFF\xFF\xFF", 4);
  std::memcpy(Pixel(p, 2, 0), "\x00\x00\x40\xFF", 4);
  for (int16_t opacity : {0, 35, 100}) {
    PortRecord* s = OmbreImage(p, opacity);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Pixel(s, 0, 0)[0], 0);
    EXPECT_EQ(Pixel(s, 1, 0)[0], 255);
    // Each integer division truncates, so the order counts. The grey is 64 / 3 = 21; at 35, 234 *
    // 35 / 255 = 32, then 32 * 255 / 100 = 81, giving 174. Opacity 0 counts as 35, and 100 gives
    // 23.
    int expected = 255 - ((255 - 0x40 / 3) * (opacity <= 0 ? 35 : opacity) / 255 * 255) / 100;
    EXPECT_EQ(Pixel(s, 2, 0)[1], expected) << opacity;
    DisposePort(s);
  }
  DisposePort(p);
}

TEST(Offscreens, TilesStartFromTheOrigin) {
  PortRecord* tile = NouvelOffscreen(64, 64, 32);
  Fill(tile, 0xFFFFFFFFu);
  std::memcpy(Pixel(tile, 0, 0), "\x00\x00\xFF\xFF", 4);  // the tile's corner
  uint32_t corner = At(tile, 0, 0);
  PortRecord* page = NouvelOffscreen(300, 200, 32);
  Fill(page, 0xFF000000u);
  GrafPtr saved = CurrentPort();
  SetPort(page);
  Rect r{20, 100, 180, 280};
  PaveImageOrigine(&r, r.left - 70, r.top - 5, tile);
  // The first tile starts at (left - 6, top - 5): its next corners fall 64 further on.
  EXPECT_EQ(At(page, r.left + 58, r.top + 59), corner);
  // One pixel to the left must differ, which pins the tiling phase exactly.
  EXPECT_NE(At(page, r.left + 57, r.top + 59), corner);
  EXPECT_EQ(At(page, r.left - 1, r.top + 10), 0xFF000000u);  // nothing outside r
  Fill(page, 0xFF000000u);
  PaveImageOrigine(&r, r.left, r.top, tile);
  EXPECT_EQ(At(page, r.left, r.top), corner);
  EXPECT_EQ(At(page, r.left + 64, r.top + 128), corner);
  SetPort(saved);
  DisposePort(page);
  DisposePort(tile);
}

TEST(Offscreens, CopiesAndMissingImages) {
  PortRecord* page = NouvelOffscreen(40, 40, 32);
  Fill(page, 0xFFFFFFFFu);
  GrafPtr saved = CurrentPort();
  SetPort(page);
  // No image: a crossed box stands in.
  Rect r{10, 10, 30, 30};
  CopieOffscreenDansRect(nullptr, &r);
  EXPECT_NE(At(page, 10, 20), 0xFFFFFFFFu);  // the frame
  EXPECT_NE(At(page, 20, 20), 0xFFFFFFFFu);  // the diagonals cross in the middle
  // This point lies between the frame and the diagonals, so the box is not filled.
  EXPECT_EQ(At(page, 14, 20), 0xFFFFFFFFu);
  // An image is scaled into the rectangle.
  PortRecord* red = NouvelOffscreen(2, 2, 32);
  Fill(red, 0xFFFF0000u);
  Fill(page, 0xFFFFFFFFu);
  CopieOffscreenDansRect(red, &r);
  EXPECT_EQ(At(page, 12, 28), 0xFFFF0000u);
  EXPECT_EQ(At(page, 9, 9), 0xFFFFFFFFu);
  Rect all{0, 0, 2, 2}, to{0, 0, 2, 2};
  Fill(page, 0xFFFFFFFFu);
  CopieImage(red, &all, &to, false);
  EXPECT_EQ(At(page, 1, 1), 0xFFFF0000u);
  SetPort(saved);
  ImagesEtat images{};
  EXPECT_EQ(ChargeImagesEtat(31999, 31999, &images, true, 0), 0);  // no such picture
  EXPECT_EQ(images.portNormal, nullptr);
  // Releasing succeeds even when nothing was loaded.
  EXPECT_EQ(LibereImagesEtat(&images), 1);
  DisposePort(red);
  DisposePort(page);
}

}  // namespace
