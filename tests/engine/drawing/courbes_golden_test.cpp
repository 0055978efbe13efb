// The curves of the score drawing in a 32-bit offscreen at 72 dpi, against curves_sheet_72.png:
// a tie in each of its curved styles (filled, dotted, dashed, wavy), a slur rising over a
// bar, a brace, a wavy line, a filled curve of three thicknesses and the graphic lines of each
// kind; and the patterned ties
// counted as separate marks.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/drawing/Accolades.h"
#include "engine/drawing/Courbes.h"
#include "engine/drawing/CourbesEpaisses.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/FormesTournees.h"
#include "engine/layout/Zoom.h"
#include "support/GoldenImage.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelTextMode.h"

namespace {

class CourbesPartition : public ::testing::Test {
 protected:
  void SetUp() override { SetZoomResolution(72); }
};

// Separate dark marks along row y from x0 to x1.
int MarquesLigne(const drawingtest::WhitePort& port, int16_t y, int16_t x0, int16_t x1) {
  int n = 0;
  bool dedans = false;
  for (int16_t x = x0; x < x1; ++x) {
    const Rect p{y, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 1)};
    const bool encre = port.Ink(p) > 0;
    if (encre && !dedans) ++n;
    dedans = encre;
  }
  return n;
}

}  // namespace

TEST_F(CourbesPartition, TiesSlursBracesAndWavesMatchTheirGolden) {
  drawingtest::WhitePort port(420, 190);
  // Ties over 90 pixels, 2 pixels thick in their middle (a thickness of 20 tenths), their arc
  // 12 pixels high.
  const int16_t styles[] = {0, 4, 6, 7};
  for (int i = 0; i < 4; ++i) {
    const int32_t x = 20 + i * 100;
    DessineCourbeLiaison(styles[i], x, 40, x + 90, 40, x + 45, 0.0f, 28, 20);
  }
  // A slur from a low note to a high one, curved more strongly.
  DessineCourbeLiaison(0, 20, 120, 200, 80, 110, 0.5f, 75, 16);
  // A brace beside two staves' height.
  const Rect accolade{60, 230, 140, 244};
  DessineAccolade(&accolade, 12, 0);
  // A trill's wavy line of glyphs, the same as a smooth path outside the Unicode mode, and a
  // filled curve 2, 6 and 2 pixels wide.
  LigneOndulee(270, 70, 410, 70, 16);
  const Boolean unicode = SetUnicodeTextMode(false);
  LigneOndulee(270, 88, 410, 88, 16);
  SetUnicodeTextMode(unicode);
  DessineCourbe(1, 20, 270, 130, 20, 340, 100, 60, 410, 130, 20, kFinCourbe);
  // Graphic lines of the page, one of each kind from 0 to 7, bowed 10 points down.
  for (int16_t kind = 0; kind <= 7; ++kind) {
    ObjetGraphique ligne{};
    ligne.resource = kRessourceLigneGraphique;
    ligne.colour = 1;
    ligne.lineKind = kind;
    ligne.lineWidth = 1;
    ligne.curveHeight = 10;
    const int16_t x = static_cast<int16_t>(10 + kind * 50);
    const Rect cadre{150, x, 170, static_cast<int16_t>(x + 44)};
    DessineObjetGraphique(&cadre, &ligne);
  }
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 420, 190, port->rowBytes);
  EXPECT_TRUE(testsupport::MatchesGolden("curves_sheet_72", image, 40, 20));
}

TEST_F(CourbesPartition, PatternedTiesDrawSeparateMarks) {
  // A flat tie: its marks lie along one row beside the chord.
  const struct {
    int16_t style;
    int marquesMin;
  } cas[] = {{4, 5}, {6, 3}};
  for (const auto& c : cas) {
    drawingtest::WhitePort port(200, 60);
    DessineCourbeLiaison(c.style, 10, 30, 190, 30, 100, 0.0f, 30, 20);
    int meilleur = 0;
    for (int16_t y = 0; y < 60; ++y) {
      const int n = MarquesLigne(port, y, 0, 200);
      if (n > meilleur) meilleur = n;
    }
    EXPECT_GE(meilleur, c.marquesMin) << "style " << c.style;
  }
}
