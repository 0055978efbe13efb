// Text runs drawn into a port at its pen: where the glyphs may go, how the pen moves, and
// the font file of a family and style.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "TextFixture.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelPortText.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/platform/IxelFontBackend.h"
#include "toolkit/platform/IxelFreeTypeText.h"
#include "toolkit/platform/PlatformTextRun.h"

namespace {

using texttest::TextPort;

// A copy of a port's pixels. Tests may lower height to compare only the upper rows.
struct Pixels {
  int32_t width = 0, height = 0, rowBytes = 0;
  std::vector<uint8_t> bytes;
};

// Copies the bytes, so later drawing leaves an earlier snapshot unchanged. Whole rows are taken,
// padding included.
Pixels Read(PortRecord* p) {
  Pixels px;
  GetPortStoreExtent(p, &px.width, &px.height);
  const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(p, nullptr, &px.rowBytes));
  px.bytes.assign(base, base + static_cast<size_t>(px.rowBytes) * px.height);
  return px;
}

// Reads the port only to learn its size in bytes, then writes straight to the pixels, so neither
// pen nor clip matters.
void White(PortRecord* p) {
  Pixels px = Read(p);
  std::memset(GetPortPixels(p), 0xFF, px.bytes.size());
}

// The box of the pixels that differ, as left, top, right, bottom; all 0 when none do.
Rect Changed(const Pixels& a, const Pixels& b) {
  // The starting values lie beyond any pixel, so the first difference sets all four edges. Right
  // and bottom are exclusive: a single change at x 3, y 7 gives left 3, top 7, right 4, bottom 8.
  // If right is still -1, nothing differed.
  int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  // The extent comes from a alone, so b must be at least as large. Three of the four bytes are
  // compared; a change in the fourth alone does not count.
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t x = 0; x < a.width; ++x)
      if (std::memcmp(&a.bytes[y * a.rowBytes + 4 * x], &b.bytes[y * b.rowBytes + 4 * x], 3) != 0)
        left = std::min(left, x), right = std::max(right, x + 1), top = std::min(top, y), bottom = std::max(bottom, y + 1);
  if (right < 0) return Rect{0, 0, 0, 0};
  return Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
}

class PortText : public ::testing::Test {
 protected:
  PortText() : port(200, 200) {
    port.Font("DejaVu Sans", 20);
    White(port.get());
  }
  void Draw(const char* text) { DrawPortText(text, static_cast<int32_t>(std::strlen(text)), false); }
  TextPort port;
};

TEST_F(PortText, EmptyAndHiddenTextsOnlyMoveThePen) {
  IxelMoveToF(20, 50);
  const Pixels before = Read(port.get());
  Draw("");
  EXPECT_FLOAT_EQ(port->penLocF[0], 20);
  // A negative pnVis hides the drawing, but the pen must still advance by the measured width.
  port->pnVis = -1;
  const float w = MeasureTextWidth("Hidden", 6, false);
  ASSERT_GT(w, 10);
  Draw("Hidden");
  EXPECT_FLOAT_EQ(port->penLocF[0], 20 + w);
  EXPECT_FLOAT_EQ(port->penLocF[1], 50);
  const Rect none = Changed(before, Read(port.get()));
  // The right edge is exclusive, so 0 can only mean that no pixel changed.
  EXPECT_EQ(none.right, 0);
  // With the pen shown again ink must appear, which proves that the comparison above was able to
  // see it.
  port->pnVis = 0;
  Draw("Shown");
  EXPECT_GT(Changed(before, Read(port.get())).right, 0);
}

TEST_F(PortText, TurnedTextStaysInItsTurnedInkBox) {
  IxelMoveToF(100, 150);
  port->txAngle = 90;
  const Pixels before = Read(port.get());
  Rect ink{};
  // The ink box is used as that of unturned text, relative to the pen; the checks below turn it
  // themselves.
  const float w = MeasureTextInk("Turn", 4, false, &ink);
  Draw("Turn");
  // At 90 degrees the advance runs up the port: x stays and y falls by the full width.
  EXPECT_NEAR(port->penLocF[0], 100, 0.001);
  EXPECT_NEAR(port->penLocF[1], 150 - w, 0.001);
  // At 90 degrees a point (x, y) of the ink box turns to (y, -x).
  const Rect drawn = Changed(before, Read(port.get()));
  ASSERT_GT(drawn.right, drawn.left);
  // With the pen at (100, 150) an ink point (x, y) lands at (100 + y, 150 - x). So the ink's top
  // and bottom bound the drawn left and right, and its right edge bounds the drawn top. One pixel
  // of slack allows for rounding.
  EXPECT_GE(drawn.left, 100 + ink.top - 1);
  EXPECT_LE(drawn.right, 100 + ink.bottom + 1);
  EXPECT_GE(drawn.top, 150 - ink.right - 1);
  EXPECT_LE(drawn.bottom, 150 - ink.left + 1);
  // The glyphs run upwards: taller than wide.
  EXPECT_GT(drawn.bottom - drawn.top, drawn.right - drawn.left);
}

// A picture whose byte text "." follows an 'Osti' comment holding "WWWW": played plainly it
// draws the dot, with the text procedures the comment's text in its place, once.
TEST_F(PortText, OstiCommentTextReplacesTheNextTextOfAPicture) {
  // This mode belongs to no port, so the old value is kept and set back at the end for the tests
  // that follow.
  const Boolean unicode = SetUnicodeTextMode(true);
  SetPortClassicDrawing(1);
  const Rect frame{0, 0, 100, 200};
  PicHandle pic = StartPicture(&frame);
  TextFont(FontNameToID("DejaVu Sans"));
  TextSize(20);
  MoveTo(10, 40);
  Handle comment = IxelNewHandleClear(12, FourCC("test"));
  // Twelve bytes: the four of the tag, four more, and the four of the replacing text.
  std::memcpy(*comment, "Osti\x01\x00\x00\x00WWWW", 12);
  RecordPictComment(100, 12, comment);
  IxelDisposeHandle(comment);
  IxelDrawText(".", 0, 1);
  MoveTo(10, 80);
  IxelDrawText(".", 0, 1);
  EndPictureRecording();
  ASSERT_NE(pic, nullptr);
  // Plays the picture on a white port and returns the changed box of each text separately. The
  // baselines are at 40 and 80, so a cut at row 60 parts them.
  auto play = [&](bool withProcs) {
    White(port.get());
    const Pixels before = Read(port.get());
    if (withProcs) PlayPictureWithTextProcs(reinterpret_cast<Handle>(pic), &frame, nullptr);
    else DrawPicture(pic, &frame);
    // Playing with text procedures must not leave them installed on the port.
    EXPECT_EQ(GetPortGrafProcs(port.get()), nullptr);
    const Pixels after = Read(port.get());
    Pixels top = before, bottom = before;
    top.height = bottom.height = 60;
    // Dropping the first 60 rows makes row 60 the new row 0, so the lower box counts from there;
    // the widths compared below are unaffected.
    bottom.bytes.erase(bottom.bytes.begin(), bottom.bytes.begin() + 60 * before.rowBytes);
    Pixels afterTop = after, afterBottom = after;
    afterTop.height = afterBottom.height = 60;
    afterBottom.bytes.erase(afterBottom.bytes.begin(), afterBottom.bytes.begin() + 60 * after.rowBytes);
    return std::pair<Rect, Rect>{Changed(top, afterTop), Changed(bottom, afterBottom)};
  };
  const auto [plainFirst, plainSecond] = play(false);
  const auto [procsFirst, procsSecond] = play(true);
  ASSERT_GT(plainFirst.right, plainFirst.left);
  EXPECT_LT(plainFirst.right - plainFirst.left, 10);
  EXPECT_GT(procsFirst.right - procsFirst.left, 40);  // four W
  // The second dot is as wide as in plain playing: the comment was used up by the first text.
  EXPECT_EQ(procsSecond.right - procsSecond.left, plainSecond.right - plainSecond.left);
  KillPicture(pic);
  SetUnicodeTextMode(unicode);
}

TEST_F(PortText, TextStartingLeftOfTheBufferIsCutAndAdvancesFully) {
  const float w = MeasureTextWidth("Margin", 6, false);
  // Half of the text lies left of the buffer. With a width of 60 it runs from -30 to 30, so the
  // pen must end at 30 although only the right half shows.
  IxelMoveToF(-w / 2, 50);
  const Pixels before = Read(port.get());
  Draw("Margin");
  EXPECT_NEAR(port->penLocF[0], w / 2, 0.001);
  const Rect drawn = Changed(before, Read(port.get()));
  EXPECT_EQ(drawn.left, 0);
  EXPECT_LE(drawn.right, static_cast<int16_t>(std::ceil(w / 2)) + 2);
}

// An update of two strips (the visible region, or the clip, of two rectangles): the glyphs
// land in the strips only, the pixels between them, which the update did not erase, stay.
TEST_F(PortText, TextKeepsToAVisibleRegionOrClipOfTwoStrips) {
  for (const bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "visible region" : "clip");
    White(port.get());
    RgnHandle strips = NewRgn(), second = NewRgn(), saved = NewRgn();
    // The arguments are left, top, right, bottom, so the strips cover x 20 to 30 and 60 to 70 over
    // the full height.
    SetRectRgn(strips, 20, 0, 30, 200);
    SetRectRgn(second, 60, 0, 70, 200);
    UnionRgn(strips, second, strips);
    RgnHandle target = visible ? port->visRgn : port->clipRgn;
    CopyRgn(target, saved);
    // Copies into the port's own region instead of exchanging the handle, so the port keeps its
    // region and the saved shape can be copied back.
    CopyRgn(strips, target);
    IxelMoveToF(10, 60);
    // The text starts at x 10 and has to reach past 60, so that it crosses both strips and the
    // gap.
    Draw("MMMMMM");
    CopyRgn(saved, target);
    const Pixels after = Read(port.get());
    White(port.get());
    const Pixels white = Read(port.get());
    // Whitens every pixel outside the columns from left up to, not including, right, so a
    // remaining difference must lie within them.
    auto changedIn = [&](int16_t left, int16_t right) {
      Pixels a = after, w = white;
      for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x)
          if (x < left || x >= right) std::memcpy(&a.bytes[y * a.rowBytes + 4 * x], &w.bytes[y * w.rowBytes + 4 * x], 4);
      return Changed(w, a).right > 0;
    };
    EXPECT_TRUE(changedIn(20, 30)) << "no ink in the first strip";
    EXPECT_TRUE(changedIn(60, 70)) << "no ink in the second strip";
    EXPECT_FALSE(changedIn(30, 60)) << "ink between the strips";
    EXPECT_FALSE(changedIn(0, 20)) << "ink left of the strips";
    DisposeRgn(strips);
    DisposeRgn(second);
    DisposeRgn(saved);
  }
}

TEST(PortTextFontFile, FamilyAndStyleFindTheirFace) {
  char path[4096];
  // The family name is matched without regard to case, and style bit 0x01 selects the bold face.
  ASSERT_EQ(GetFontFilePath("dejavu sans", 31, 0x01, path, sizeof path), 1);
  // Only the file name is compared, because the directory depends on the system.
  EXPECT_EQ(std::string(path).substr(std::string(path).rfind('/') + 1), "DejaVuSans-Bold.ttf");
  char fallback[4096];
  ASSERT_EQ(GetFontFilePath("No Such Family", 12, 0, path, sizeof path), 1);
  // An unknown family still succeeds and gives the plain face of the font entry at index -1, so
  // the expected path is looked up rather than written down.
  ASSERT_TRUE(FindFaceFilePath(GetFontEntryAtIndex(-1)->number, 0, fallback, sizeof fallback));
  EXPECT_STREQ(path, fallback);
  EXPECT_EQ(GetFontFilePath(nullptr, 12, 0, path, sizeof path), 0);
}

}  // namespace
