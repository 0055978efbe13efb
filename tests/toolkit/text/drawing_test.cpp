#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"

#include "TextEditFixture.h"

using tefixture::Record;

namespace {

std::vector<Rect> gErased;

void RecordErase(void*, const Rect* r, const RGBColor*) { gErased.push_back(*r); }

TEST(TextEditDrawing, SelectionToTheEndReachesTheViewsRight) {
  Record te("hello world", 80);
  Rect bounds;
  TEGetSelectionBounds(8, 11, &bounds, te.get());
  EXPECT_EQ(bounds.left, 20);
  EXPECT_EQ(bounds.right, 80);
  EXPECT_EQ(bounds.top, 10);
  EXPECT_EQ(bounds.bottom, 20);
  // Over two lines: the first line from the start point, the last to its end point.
  TEGetSelectionBounds(2, 8, &bounds, te.get());
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.bottom, 20);
  EXPECT_EQ(bounds.left, 0);
}

TEST(TextEditDrawing, DeletedLinesAreErasedAndEraseLinesOffDrawsOver) {
  Record te("a\rb\rc");
  (*te.get())->hooks.eraseRect = RecordErase;
  gErased.clear();
  TESetSelectionQuiet(te.get(), 1, 5);
  TEDelete(te.get());
  bool band = false;
  for (const Rect& r : gErased) band |= r.top == 10 && r.bottom >= 30;
  EXPECT_TRUE(band);

  gErased.clear();
  TESetEraseLines(0, te.get());
  Rect view = te->viewRect;
  TEUpdate(&view, te.get());
  EXPECT_TRUE(gErased.empty());
}

uint32_t PixelAt(const PortRecord* p, int x, int y) {
  uint32_t v;
  std::memcpy(&v, p->drawBase + y * p->rowBytes + 4 * x, 4);
  return v;
}

// A themed window keeps its brush in the port's background pattern: a record given its own
// background colour erases its lines in that colour over it; a record without one keeps the
// window's erase, as before.
TEST(TextEditDrawing, ARecordsBackgroundColourErasesOverTheWindowsBrush) {
  static const uint8_t kBrosse[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const RGBColor noir{0, 0, 0}, gris{0x8000, 0x8000, 0x8000}, rouge{0xFFFF, 0, 0};
  for (const bool couleur : {true, false}) {
    Record te("ab", 100, false, 50);
    PortRecord* port = CurrentPort();
    ASSERT_NE(port, nullptr);
    port->foreAlpha = port->backAlpha = 255;
    RGBForeColor(&noir);
    RGBBackColor(&gris);
    BackPat(kBrosse);
    if (couleur) TESetBackColor(te.get(), &rouge);
    Rect vue = te->viewRect;
    TEUpdate(&vue, te.get());
    // Past the text on its line, and below it.
    for (const auto& [x, y] : {std::pair<int, int>{95, 4}, {4, 45}}) {
      const uint32_t px = PixelAt(port, x, y);
      if (couleur) EXPECT_EQ(px, 0xFFFF0000u) << x << " " << y;
      else EXPECT_NE(px, 0xFFFF0000u) << x << " " << y;
    }
    // The port keeps its own background.
    EXPECT_EQ(port->backColor.red, gris.red);
    EXPECT_EQ(std::memcmp(port->bkPat, kBrosse, 8), 0);
  }
}

}  // namespace
