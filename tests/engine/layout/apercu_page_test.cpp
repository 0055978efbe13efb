/*
 * Checks the geometry and the recording of the page preview. The first two tests call the
 * rectangle functions directly: one undoes a scale, the other takes the margins off a printer's
 * sheet. The last runs a whole preview with two callbacks, one handing out the page settings and
 * one taking the place of the page drawing. The drawing callback notes its arguments in a global
 * record, which the test clears before each case and reads once the call is back. The frame
 * expected of the picture comes from the same division by the scale as in the first test.
 */
#include "engine/layout/ApercuPage.h"

#include <gtest/gtest.h>

#include "engine/layout/Impression.h"
#include "engine/layout/MiseEnPage.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelPictures.h"

namespace {

TEST(ScaleRect16Inverse, DividesByTheFactorAndNeverByLessThanATenth) {
  // Rect fields run top, left, bottom, right. Halves are cut, not rounded: 203 / 2 is 101.5 and
  // gives 101. The three factors under 0.1, zero included, give the result of 0.1, so 203 becomes
  // 2030.
  struct Cas {
    float factor;
    Rect expected;
  } const cas[] = {
      {2.0f, Rect{5, -10, 50, 101}},
      {0.5f, Rect{20, -40, 200, 406}},
      {0.05f, Rect{100, -200, 1000, 2030}},  // 0.1 at least
      {0.0f, Rect{100, -200, 1000, 2030}},
      {0.001f, Rect{100, -200, 1000, 2030}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.factor);
    Rect r{10, -20, 100, 203};
    ScaleRect16Inverse(&r, c.factor);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    EXPECT_EQ(r.right, c.expected.right);
  }
  // 10000 / 0.1 is 100000, past the 32767 that a 16-bit side can hold.
  Rect grand{0, 0, 10000, 10000};
  ScaleRect16Inverse(&grand, 0.05f);
  EXPECT_EQ(grand.bottom, INT16_MAX);  // saturates, never wraps
}

TEST(ScaleRectForPrint, TakesTheMarginsAtTheScaleAndKeepsOnePixel) {
  PageSetup ps{};
  InitReglagesPage(&ps, 0);
  ps.Scale = 0.5f;
  // Margins count tenths of a millimetre, 254 to the inch. At scale 0.5 the left 100 becomes 200,
  // or 200 pixels at 254 per inch; the top 127 becomes 254, one inch, or 300 pixels.
  ps.LeftMargin = 100;    // 10 mm
  ps.RightMargin = 200;
  ps.TopMargin = 127;
  ps.BottomMargin = 254;
  const InfoPapier printer{7, 300, 254, Rect{-10, -20, 3500, 2480}};
  InfoPapier out{};
  ScaleRectForPrint(&ps, 1, &printer, &out);
  EXPECT_EQ(out.device, 7);
  EXPECT_EQ(out.resolutionV, 300);
  EXPECT_EQ(out.resolutionH, 254);
  // trunc(m / 0.5) x resolution / 254
  EXPECT_EQ(out.paper.left, -20 + 200);
  EXPECT_EQ(out.paper.right, 2480 - 400);
  EXPECT_EQ(out.paper.top, -10 + 254 * 300 / 254);
  EXPECT_EQ(out.paper.bottom, 3500 - 508 * 300 / 254);

  // With index 1 the right margin lands on the left, 200 / 0.5 = 400 pixels; with index 0 the left
  // one stays there.
  ps.PaperOrientation = 2;  // landscape: bit 0 exchanges left and right
  ScaleRectForPrint(&ps, 1, &printer, &out);
  EXPECT_EQ(out.paper.left, -20 + 400);
  ScaleRectForPrint(&ps, 0, &printer, &out);
  EXPECT_EQ(out.paper.left, -20 + 200);

  // 9000 / 0.5 asks for 18000 on each side, far more than the sheet has; the area must not turn
  // inside out.
  ps.LeftMargin = ps.RightMargin = ps.TopMargin = ps.BottomMargin = 9000;
  ScaleRectForPrint(&ps, 0, &printer, &out);
  EXPECT_EQ(out.paper.right - out.paper.left, 1);
  EXPECT_EQ(out.paper.bottom - out.paper.top, 1);
}

struct AppelsDessinApercu {
  int n = 0;
  Rect paper{};
  int16_t page = 0, count = 0;
  void* data = nullptr;
  bool enCours = false;
};
AppelsDessinApercu gAppelsApercu;
PageSetup gReglagesApercu;

int32_t DessinApercuCompte(DocumentPartition*, PageSetup*, void* data, int16_t index, int16_t, int16_t count,
                           const InfoPapier* paper) {
  gAppelsApercu.n++;
  gAppelsApercu.paper = paper->paper;
  gAppelsApercu.page = index;
  gAppelsApercu.count = count;
  gAppelsApercu.data = data;
  // Read during the drawing, because the flag is down again once CreatePagePreview has returned.
  gAppelsApercu.enCours = EstApercuEnCours();
  Rect r{10, 10, 20, 20};
  PaintRect(&r);
  return 42;
}
// Hands out the global itself, so the Scale a case sets is the one the preview sees.
PageSetup* ReglagesApercuTest(DocumentPartition*, int16_t) { return &gReglagesApercu; }

TEST(CreatePagePreview, FramesThePictureByTheScaleAndKeepsIt) {
  struct Cas {
    float scale;
    Rect frame;
  } const cas[] = {{1.0f, Rect{0, 0, 842, 595}}, {2.0f, Rect{0, 0, 421, 297}}, {0.0f, Rect{0, 0, 8420, 5950}}};
  // At scale 2 the width 595 gives 297.5, cut to 297. Scale 0 counts as 0.1, hence a frame ten
  // times the sheet.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.scale);
    gAppelsApercu = AppelsDessinApercu{};
    InitReglagesPage(&gReglagesApercu, 0);
    gReglagesApercu.Scale = c.scale;
    const InfoPapier page{0, 72, 72, Rect{0, 0, 842, 595}};
    int donnee = 0;
    EXPECT_EQ(CreatePagePreview(nullptr, &donnee, &page, DessinApercuCompte, ReglagesApercuTest, 3, 9), 42);
    EXPECT_EQ(gAppelsApercu.n, 1);
    EXPECT_EQ(gAppelsApercu.page, 3);
    EXPECT_EQ(gAppelsApercu.count, 9);
    EXPECT_EQ(gAppelsApercu.data, &donnee);
    EXPECT_TRUE(gAppelsApercu.enCours);
    EXPECT_FALSE(EstApercuEnCours());
    ASSERT_NE(GetPagePreviewPicture(), nullptr);
    Rect frame;
    GetPictureFrame(GetPagePreviewPicture(), &frame);
    EXPECT_EQ(frame.bottom, c.frame.bottom);
    EXPECT_EQ(frame.right, c.frame.right);
  }
  FreePagePreview();
  EXPECT_EQ(GetPagePreviewPicture(), nullptr);
  // With no paper and no settings callback the answer is 5, the index passed in, and not the
  // drawing callback's 42.
  EXPECT_EQ(CreatePagePreview(nullptr, nullptr, nullptr, DessinApercuCompte, nullptr, 5, 0), 5);
}

}  // namespace
