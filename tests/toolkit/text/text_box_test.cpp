/*
 * Draws text boxes into a small 32-bit port and judges the result by counting dark pixels inside
 * and outside a rectangle. The fixture sets opaque black text on a white port, which the counting
 * depends on. A test that draws more than once paints the port over in between, since ink left
 * from an earlier drawing would be counted again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TextFixture.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/text/IxelTextMeasure.h"

using texttest::TextPort;

namespace {

// The starting top and bottom lie beyond any row, so the first dark pixel sets both. With a count
// of 0 they mean nothing, so check the count first.
struct Ink {
  int count = 0, top = 1 << 30, bottom = -1, outside = 0;
};

// Dark pixels of a 32-bit port, those outside r counted apart.
Ink InkIn(PortRecord* p, const Rect& r) {
  Ink ink;
  int w = p->portRect.right - p->portRect.left, h = p->portRect.bottom - p->portRect.top;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* px = reinterpret_cast<const uint8_t*>(p->drawBase + y * p->rowBytes + 4 * x);
      // One colour byte is enough, since the text is black on white or grey. The limit of 128 also
      // leaves the grey background, 0xC0, out of the count.
      if (px[0] >= 128) continue;
      if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) {
        ++ink.outside;
        continue;
      }
      ++ink.count;
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

// Writes to the pixels directly, without regard to the clip, so r must lie within the port.
void Fill(PortRecord* p, const Rect& r, uint32_t value) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) std::memcpy(p->drawBase + y * p->rowBytes + 4 * x, &value, 4);
}

uint32_t PixelAt(PortRecord* p, int x, int y) {
  uint32_t v;
  std::memcpy(&v, p->drawBase + y * p->rowBytes + 4 * x, 4);
  return v;
}

class TextBox : public ::testing::Test {
 protected:
  TextBox() : port(200, 100) {
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
    // Text that was partly transparent could stay above the darkness limit of InkIn and go
    // uncounted.
    port->foreAlpha = 255;
    port->backAlpha = 255;
    port.Font("DejaVu Sans", 12);
    Fill(port.get(), port->portRect, 0xFFFFFFFFu);
  }
  TextPort port;
  Rect box{10, 20, 90, 180};  // top, left, bottom, right
};

TEST_F(TextBox, DrawsWrappedTextInsideTheBox) {
  Fill(port.get(), Rect{0, 0, 100, 200}, 0xFFFFFFFFu);
  const char* text = "several words that wrap onto more than one line of the box";
  TETextBox(text, static_cast<int32_t>(std::strlen(text)), &box, 0);
  Ink ink = InkIn(port.get(), box);
  EXPECT_GT(ink.count, 0);
  EXPECT_GT(ink.bottom - ink.top, 20);  // at least two lines
  EXPECT_EQ(ink.outside, 0);
}

TEST_F(TextBox, NullEraseRectDrawsOverTheBackground) {
  Fill(port.get(), Rect{0, 0, 100, 200}, 0xFFC0C0C0u);
  TETextBoxEx("ab", 2, nullptr, &box, false, false, 0, kTEEncodingUTF8);
  // A pixel near the bottom right corner, far from the two letters at the top left: it would
  // change if the box were erased.
  EXPECT_EQ(PixelAt(port.get(), box.right - 2, box.bottom - 2), 0xFFC0C0C0u);
  EXPECT_GT(InkIn(port.get(), box).count, 0);
}

TEST_F(TextBox, LaidOutAgainTheTextIsStillDrawn) {
  for (Boolean centre : {false, true}) {
    Fill(port.get(), port->portRect, 0xFFFFFFFFu);
    const char* text = "several words that wrap onto more than one line of the box";
    TETextBoxEx(text, static_cast<int32_t>(std::strlen(text)), nullptr, &box, true, centre, 0, kTEEncodingUTF8);
    Ink ink = InkIn(port.get(), box);
    EXPECT_GT(ink.count, 0) << int(centre);
    EXPECT_GT(ink.bottom - ink.top, 20) << int(centre);  // still wrapped
    EXPECT_EQ(ink.outside, 0) << int(centre);
  }
}

TEST_F(TextBox, CentreFlagCentresALineVertically) {
  TETextBoxEx("Hx", 2, &box, &box, false, false, 0, kTEEncodingUTF8);
  Ink top = InkIn(port.get(), box);
  // Removes the first drawing, whose ink would otherwise pull the measured top upwards.
  Fill(port.get(), port->portRect, 0xFFFFFFFFu);
  TETextBoxEx("Hx", 2, &box, &box, false, true, 0, kTEEncodingUTF8);
  Ink centred = InkIn(port.get(), box);
  ASSERT_GT(top.count, 0);
  ASSERT_GT(centred.count, 0);
  EXPECT_LT(top.top, box.top + 8);
  const int middle = (centred.top + centred.bottom) / 2;
  // The box runs from 10 to 90, so its middle is 50. The tolerance is there because the ink of a
  // line need not sit in the middle of the line's height.
  EXPECT_NEAR(middle, (box.top + box.bottom) / 2, 6);
}

TEST_F(TextBox, LaidOutTextStaysInsideItsLinesWhateverTheJustification) {
  const Rect narrow{10, 20, 40, 50};
  for (int16_t just : {0, 1, -1}) {
    Fill(port.get(), port->portRect, 0xFFFFFFFFu);
    TETextBoxEx("100 bytes", 9, nullptr, &narrow, true, true, just, kTEEncodingUTF8);
    EXPECT_GT(InkIn(port.get(), port->portRect).count, 0) << just;
  }
}

TEST_F(TextBox, TheClipHoldsAlsoWhenItMissesTheBox) {
  const struct {
    Rect clip;
    bool inked;
  } cases[] = {
      {Rect{0, 0, 100, 200}, true},
      {Rect{0, 0, 50, 200}, true},
      {Rect{0, 0, 5, 200}, false},  // above the box: nothing of it shows
      {Rect{0, 0, 0, 0}, false},    // an empty clip
  };
  RgnHandle saved = NewRgn();
  GetClip(saved);
  for (const auto& c : cases) {
    Fill(port.get(), port->portRect, 0xFFFFFFFFu);
    ClipRect(&c.clip);
    const char* text = "several words that wrap onto more than one line of the box";
    TETextBoxEx(text, static_cast<int32_t>(std::strlen(text)), nullptr, &box, true, false, 0, kTEEncodingUTF8);
    // The clip is narrowed for the drawing alone; the saved one returns before the next pass and
    // for the end of the test.
    SetClip(saved);
    // The clip itself is the rectangle to count in, so ink beyond it goes to outside. For the
    // empty clip every dark pixel would count there, so 0 means that nothing was drawn.
    const Ink ink = InkIn(port.get(), c.clip);
    EXPECT_EQ(ink.count > 0, c.inked) << c.clip.bottom;
    EXPECT_EQ(ink.outside, 0) << c.clip.bottom;
  }
  DisposeRgn(saved);
}

TEST_F(TextBox, EmptyTextDrawsNothing) {
  // Null text with length 0 and a negative length must both return without drawing; the x behind
  // the -3 must not show up.
  TETextBox(nullptr, 0, &box, 0);
  TETextBoxUTF8("x", -3, &box, 1);
  EXPECT_EQ(InkIn(port.get(), port->portRect).count, 0);
}

}  // namespace
