/*
 * Checks the drawing helpers of the piano roll and the pixels they leave. Colours, label sizes,
 * line widths and link polylines are compared with tables or counts of expected values. The
 * fixture tests need a score with a roll staff and a current drawing port: they draw the miniature
 * or single keys, then read pixels back from that port. The keyboard test also groups two rolls,
 * since a hit on either track is answered with the group's head.
 */
#include "engine/tools/pianoroll/DessinPianoRoll.h"

#include <gtest/gtest.h>

#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

TEST(DessinPianoRoll, VelocityColours) {
  struct Cas {
    int v;
    uint16_t r, g, b;
  } cas[] = {
      {0, 0, 0, 65535},         {42, 65535, 0, 0},        {63, 65535, 32767, 0},
      {84, 65535, 65535, 0},    {126, 65535, 65535, 65535}, {127, 65535, 65535, 65535},
  };
  for (const Cas& c : cas) {
    // Seeded with 1, so that a red or blue channel the call leaves unwritten fails the exact
    // comparisons.
    RGBColor out{1, 1, 1};
    // 63 lies halfway between red at 42 and yellow at 84, so green is half of 65535, or 32767.5,
    // and the tolerance of 1 accepts either rounding.
    CouleurVelocite(c.v, &out);
    EXPECT_EQ(out.red, c.r) << c.v;
    EXPECT_NEAR(out.green, c.g, 1) << c.v;
    EXPECT_EQ(out.blue, c.b) << c.v;
  }
}

TEST(DessinPianoRoll, LabelSizeAndLineWidths) {
  const struct {
    int32_t ticks;
    float size;
  } labels[] = {{0, 0.0f}, {2519, 0.0f}, {2520, 0.2f}, {5039, 0.2f}, {5040, 0.6f}, {40320, 0.6f}};
  // Values on both sides of each threshold: 2520 ticks is a sixteenth of the 40320-tick quarter, a
  // 64th note, and 5040 is a 32nd.
  for (const auto& c : labels) EXPECT_FLOAT_EQ(TailleEtiquettePianoRoll(c.ticks), c.size) << c.ticks;
  const struct {
    float quarters;
    int32_t zoom;
    float px;
  } widths[] = {{0, 72, 0}, {1, 72, 0.5f}, {2, 72, 0.5f}, {4, 72, 1}, {8, 72, 2}, {1, 288, 1}, {8, 144, 4}};
  // The rows fit quarters / 4 x zoom / 72 with a floor of 0.5 px, except that zero stays zero: 1
  // quarter at 72 gives 0.25, raised to 0.5, and 8 at 144 give 2 x 2 = 4.
  for (const auto& c : widths) EXPECT_FLOAT_EQ(LargeurTraitPianoRoll(c.quarters, c.zoom), c.px) << c.quarters;
}

TEST(DessinPianoRoll, LinkStaircasesRiseAtWhiteKeys) {
  // Risers (vertical segments) of the polyline from a to b.
  auto marches = [](int32_t p0, int32_t p1, int32_t kind, PointF b, int32_t* points) {
    PointF out[64];
    *points = EscalierLienPianoRoll(PointF{0, 100}, b, p0, p1, kind, out, 64);
    int n = 0;
    // A riser keeps h while v changes; the comparison adds 1 for each such pair of neighbouring
    // points.
    for (int32_t i = 1; i < *points; i++) n += out[i].h == out[i - 1].h && out[i].v != out[i - 1].v;
    // The last point has to be b exactly, with no drift from the steps, so that the link meets its
    // end.
    EXPECT_EQ(out[*points - 1].h, b.h);
    EXPECT_EQ(out[*points - 1].v, b.v);
    return n;
  };
  int32_t points = 0;
  EXPECT_EQ(marches(60, 61, 3, PointF{40, 90}, &points), 0);  // one semitone: straight
  EXPECT_EQ(points, 2);
  EXPECT_EQ(marches(60, 65, 2, PointF{60, 50}, &points), 0);  // kind 2: straight
  EXPECT_EQ(points, 2);
  EXPECT_EQ(marches(60, 65, 3, PointF{60, 50}, &points), 3);  // 62, 64 and 65 are white
  EXPECT_EQ(marches(60, 65, 1, PointF{60, 50}, &points), 5);  // every step
  EXPECT_EQ(marches(65, 60, 3, PointF{60, 150}, &points), 3);  // counted upwards: 67, 69, then one to the end
}

class Apercu : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  PorteeHandle roll = nullptr;
  void SetUp() override {
    MakeScore(2);
    MesuresRegulieres(2);
    // Two half notes and a whole one fill both measures, 322560 ticks in all, which the miniature
    // spreads over its width.
    roll = AddStaff({{60, 80640}, {62, 80640}, {64, 161280}});
    InstallePianoRoll(roll);
    doc.currentScore = score;
    (*score)->document = &doc;
  }
  // Pixels of the 104 x 54 port unlike its corner, which the notes never reach.
  static int Encres(const Rect& r) {
    RGBColor fond{};
    GetCPixel(0, 0, &fond);
    int n = 0;
    for (int16_t y = 0; y < 54; y++)
      for (int16_t x = 0; x < 104; x++) {
        RGBColor c{};
        GetCPixel(x, y, &c);
        if (c.red != fond.red || c.green != fond.green || c.blue != fond.blue) {
          // Only the horizontal bounds are checked here; ink above or below r would still be
          // counted.
          EXPECT_TRUE(x >= r.left && x < r.right) << x;
          n++;
        }
      }
    return n;
  }
};

TEST_F(Apercu, MiniatureDrawsEachNoteWithoutDividingByZero) {
  const Rect r{0, 0, 54, 104};
  testsupport::CurrentDrawingPort port(104, 54);
  // Repaints the whole port before each drawing. Otherwise the ink of the previous call would be
  // counted again, and the case that draws nothing would fail.
  auto efface = [&] {
    ForeColor(kWhiteColor);
    PaintRect(&r);
  };
  efface();
  // Three notes over 48 rows of 1 px: each at its start and pitch.
  (*roll)->pitchLow = 48, (*roll)->pitchHigh = 96;
  DessineApercuPianoRoll(&doc, &r);
  RGBColor c{}, fond{};
  // x = 10 lies inside the first note, which takes a quarter of the ticks: 25 of the 100 pixels
  // between the insets, from 2 to 27.
  GetCPixel(10, 39, &c);  // pitch 60 at 52 - 12 x 50 / 48
  GetCPixel(0, 0, &fond);
  EXPECT_NE(c.red, fond.red);
  EXPECT_GT(Encres(r), 0);
  // One row: the range divides by one.
  efface();
  (*roll)->pitchLow = (*roll)->pitchHigh = 60;
  DessineApercuPianoRoll(&doc, &r);
  EXPECT_GT(Encres(r), 0);
  // No ticks: nothing drawn.
  efface();
  (*score)->measureCount = 0;
  DessineApercuPianoRoll(&doc, &r);
  EXPECT_EQ(Encres(r), 0);
  // The seeds differ from the expected edges, so the call must write left and right itself, here r
  // inset by 2 on both sides.
  Rect vue{1, 1, 1, 1};
  RectVueApercuPianoRoll(&doc, &r, &vue);  // no scroll bars: the whole rectangle
  EXPECT_EQ(vue.left, 2);
  EXPECT_EQ(vue.right, 102);
}

TEST_F(Apercu, KeyboardHitTestAndKeys) {
  PorteeHandle b = AddStaff({{70, 40320}});
  InstallePianoRoll(b);
  (*roll)->index = 0, (*b)->index = 1;
  (*roll)->joinToNext = 1;
  (*roll)->groupRole = (*b)->groupRole = RoleGroupeActif;
  (*score)->widestHeader = 100;
  // Both tracks get the same range. (48 + 71) / 2 rounds down to 59, and the top of that row lies
  // on ligneBaseEcran, so pitch p starts at 200 - (p - 59) x h: row 71 at 200 - 12h, while row 48
  // ends at 200 + 12h.
  for (PorteeHandle s : {roll, b}) {
    (*s)->ops.calculeMetriques(s);
    (*s)->pitchLow = 48, (*s)->pitchHigh = 71;  // centre 59
    (*s)->formesBande.ligneBaseEcran = 200;
  }
  (*roll)->frame = Rect{0, 0, 400, 500};
  (*b)->frame = Rect{400, 0, 800, 500};
  const float h = InterligneEcranPortee(roll);
  // The probes below sit one pixel to either side of a row edge, so a row must be taller than that
  // pixel.
  ASSERT_GT(h, 1.0f);
  // The keyboard is the strip 48 points wide that ends at widestHeader, and x is its middle. The
  // position 100 itself already belongs to the notes.
  const int16_t x = static_cast<int16_t>(100 - DocToScreen(48) / 2);
  struct Cas {
    Point pt;
    PorteeHandle staff;
  } cas[] = {
      {Point{200, x}, roll},                                          // the centre row
      {Point{static_cast<int16_t>(200 - 12 * h + 1), x}, roll},       // inside row 71
      {Point{static_cast<int16_t>(200 - 12 * h - 1), x}, nullptr},    // above it
      {Point{static_cast<int16_t>(200 + 12 * h - 1), x}, roll},       // the bottom of row 48
      {Point{200, 100}, nullptr},                                     // the notes area
      {Point{200, static_cast<int16_t>(100 - DocToScreen(48) - 1)}, nullptr},
      {Point{600, x}, roll},                                          // the second track: its group's reference
  };
  for (const Cas& c : cas) {
    PorteeHandle trouve = nullptr;
    EXPECT_EQ(EstSurClavierPianoRoll(&doc, c.pt, &trouve), c.staff != nullptr) << c.pt.v << "," << c.pt.h;
    EXPECT_EQ(trouve, c.staff) << c.pt.v;
  }
  (*roll)->pianoRoll.rollShowKeyboard = 0;  // the head decides for its group
  EXPECT_FALSE(EstSurClavierPianoRoll(&doc, Point{600, x}, nullptr));
  (*roll)->pianoRoll.rollShowKeyboard = 1;
  (*score)->viewKind = 1;
  EXPECT_FALSE(EstSurClavierPianoRoll(&doc, Point{200, x}, nullptr));
  (*score)->viewKind = 0;

  testsupport::CurrentDrawingPort port(500, 800);
  EXPECT_FALSE(DessineTouchePianoRoll(roll, 72));  // above the range
  EXPECT_FALSE(DessineTouchePianoRoll(roll, 47));
  (*roll)->frame.top = 300;
  // Row 71 lies above 200, so a frame that starts at 300 leaves it outside.
  EXPECT_FALSE(DessineTouchePianoRoll(roll, 71)) << "above the staff";
  (*roll)->frame.top = 0;
  (*roll)->pianoRoll.rollKeyDown[60] = 1;
  EXPECT_TRUE(DessineTouchePianoRoll(roll, 60));
  EXPECT_TRUE(DessineTouchePianoRoll(roll, 62));
  RGBColor bas{}, haut{};
  // Both probes are 4 pixels in from the keyboard's left edge and 2 below the top of their row:
  // row 60 starts at 200 - h, row 62 at 200 - 3h.
  GetCPixel(static_cast<int16_t>(100 - DocToScreen(48) + 4), static_cast<int16_t>(200 - h + 2), &bas);
  GetCPixel(static_cast<int16_t>(100 - DocToScreen(48) + 4), static_cast<int16_t>(200 - 3 * h + 2), &haut);
  // Channels hold 16 bits; the shift compares the high byte only.
  EXPECT_EQ(bas.red >> 8, 0xFF);  // key down: red
  EXPECT_EQ(bas.green >> 8, 0);
  EXPECT_EQ(haut.green >> 8, 0xFF);  // key up: white
}

}  // namespace
