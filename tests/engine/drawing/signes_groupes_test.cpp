// Where the staves-group signs and titles stand, in the score view and on page systems, and
// what each symbol draws in each view mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/drawing/Accolades.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "support/DrawingPort.h"
#include "support/GroupSignsFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

using SignesGroupes = testsupport::GroupSignsFixture;

std::vector<int> Cotes(const Rect& r) { return {r.top, r.left, r.bottom, r.right}; }

// Pixels of the current port that are not white, over the left 60 x 220 units.
int Encre() {
  int n = 0;
  for (int16_t v = 0; v < 220; ++v)
    for (int16_t h = 0; h < 60; ++h) {
      RGBColor c{};
      GetCPixel(h, v, &c);
      if (c.red < 0xF000 || c.green < 0xF000 || c.blue < 0xF000) ++n;
    }
  return n;
}

TEST_F(SignesGroupes, SignRectanglesInTheScoreView) {
  struct Cas {
    const char* what;
    int32_t symbol;
    int16_t first, last, offset, top, bottom;
    uint8_t single;
    bool shown;
    std::vector<int> rect;
  } cases[] = {
      // One piano part: one unit, a half-width brace without its vertical offsets.
      {"piano brace", SigneAccolade, 0, 1, 0, 5, 7, 1, true, {8, 47, 40, 52}},
      {"piano brace not on one unit", SigneAccolade, 0, 1, 0, 5, 7, 0, false, {0, 0, 0, 0}},
      {"brace over two units", SigneAccolade, 0, 2, 3, 5, 7, 0, true, {13, 39, 247, 49}},
      {"bracket", SigneCrochet, 0, 2, 3, -2, 0, 0, true, {6, 45, 240, 49}},
      {"square bracket widens to the staves", SigneCrochetCarre, 0, 2, 3, 5, 7, 0, true, {8, 45, 240, 52}},
      {"upside down", SigneTrait, 2, 0, 0, 0, 0, 1, false, {0, 0, 0, 0}},
  };
  for (const Cas& c : cases) {
    const int16_t g = Groupe(c.symbol, c.first, c.last, c.offset);
    ASSERT_GE(g, 0);
    GroupePortees* gp = GetGroupePortees(score, g);
    gp->VerticalTopOffset = c.top;
    gp->VerticalBottomOffset = c.bottom;
    gp->AllowOnSingleStaff = c.single;
    Rect r{1, 1, 1, 1};
    EXPECT_EQ(GetRectSigneGroupe(&doc, nullptr, g, &r), c.shown) << c.what;
    EXPECT_EQ(Cotes(r), c.rect) << c.what;
    SupprimeGroupePortees(score, g);
  }
}

// Scrolled past the score's start, the staves' lines run from the margin under the grey
// reminder of their header: the sign stands left of them there, not inside the music.
TEST_F(SignesGroupes, AScrolledViewPutsTheSignAtTheMarginWhereTheStavesNowStart) {
  const int16_t g = Groupe(SigneAccolade, 0, 2, 0);
  ASSERT_GE(g, 0);
  const struct {
    const char* what;
    int32_t x;      // the horizontal scroll
    int16_t right;  // the sign's right edge
  } cases[] = {{"at the start", 0, 52}, {"a measure on", 400, 12}};
  for (const auto& c : cases) {
    static int32_t xDefilement = 0;
    xDefilement = c.x;
    EngineHooks hooks{};
    hooks.xDefilement = [](DocumentPartition*) { return xDefilement; };
    InstallEngineHooks(hooks);
    Rect r{};
    ASSERT_TRUE(GetRectSigneGroupe(&doc, nullptr, g, &r)) << c.what;
    EXPECT_EQ(r.right, c.right) << c.what;
    EXPECT_EQ(BordGaucheSignesGroupes(&doc, nullptr), c.right) << c.what;
  }
  SupprimeGroupePortees(score, g);
}

TEST_F(SignesGroupes, SignsOnPageSystemsTakeTheLinesTheSystemShows) {
  // Staves 0 and 2 on a system at 300, staff 1 left out: rows 300-360 and 360-420.
  ItemMiseEnPage* s = SystemeSeul(Rect{300, 80, 420, 500}, {{0, Rect{300, 80, 360, 500}}, {2, Rect{360, 80, 420, 500}}});
  ASSERT_NE(s, nullptr);

  const int16_t tous = Groupe(SigneCrochet, 0, 2);
  const int16_t dernier = Groupe(SigneCrochet, 1, 2);
  Rect r{};
  ASSERT_TRUE(GetRectSigneGroupe(&doc, s, tous, &r));
  EXPECT_EQ(Cotes(r), (std::vector<int>{308, 76, 400, 80}));
  // Only staff 2 of the second group is on the system: one unit, not allowed alone.
  EXPECT_FALSE(GetRectSigneGroupe(&doc, s, dernier, &r));
  GetGroupePortees(score, dernier)->AllowOnSingleStaff = 1;
  ASSERT_TRUE(GetRectSigneGroupe(&doc, s, dernier, &r));
  EXPECT_EQ(Cotes(r), (std::vector<int>{368, 76, 400, 80}));
  // The page view without a system shows no sign.
  EXPECT_FALSE(GetRectSigneGroupe(&doc, nullptr, tous, &r));
  // At another zoom the lines of the system place the sign, not the staff records' own
  // scrolled metrics.
  (*score)->resolutionH = 144;
  s->displayFrame = Rect{600, 160, 840, 1000};
  GetLigneItem(s, 0)->displayArea = Rect{600, 160, 720, 1000};
  GetLigneItem(s, 1)->displayArea = Rect{720, 160, 840, 1000};
  ASSERT_TRUE(GetRectSigneGroupe(&doc, s, tous, &r));
  EXPECT_EQ(Cotes(r), (std::vector<int>{616, 152, 800, 160}));
}

TEST_F(SignesGroupes, InvisibleSignShowsOnlyOnScreen) {
  testsupport::CurrentDrawingPort port;
  const Rect r{10, 10, 200, 20};
  struct Cas {
    int32_t mode;
    uint8_t handles;
    bool painted;
  } cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}, {2, 1, false}, {3, 1, false}};
  for (const Cas& c : cases) {
    (*score)->viewKind = c.mode;
    doc.fichier.IsDisplayControlHandles = c.handles;
    IxelDrawLogClear();
    DessineSigneGroupe(&doc, &r, SigneInvisible);
    EXPECT_EQ(std::string(IxelDrawLogText()).find("PaintRect") != std::string::npos, c.painted) << c.mode << " " << +c.handles;
  }
  // The other symbols draw whatever the mode.
  (*score)->viewKind = 2;
  const Rect tout{0, 0, 480, 640};
  for (int32_t symbol : {SigneAccolade, SigneCrochet, SigneTrait, SigneCrochetCarre}) {
    EraseRect(&tout);
    DessineSigneGroupe(&doc, &r, symbol);
    EXPECT_GT(Encre(), 20) << symbol;
  }
}

TEST_F(SignesGroupes, UntitledGroupsHaveAnEmptyTitleAtTheirSign) {
  const int16_t g = Groupe(SigneCrochet, 0, 2);
  Rect r{};
  int16_t angle = 9;
  EXPECT_FALSE(GetRectTitreGroupe(&doc, nullptr, g, &r, &angle));
  EXPECT_EQ(Cotes(r), (std::vector<int>{124, 48, 124, 48}));
  EXPECT_EQ(angle, 0);
}

// A title stands left of its sign whatever its width and turn, so that a long name never
// covers the brace; the hit test finds it where it is drawn.
TEST_F(SignesGroupes, ATitleEndsLeftOfItsSignWhateverItsWidth) {
  const int16_t g = Groupe(SigneAccolade, 0, 2);
  ASSERT_GE(g, 0);
  GroupePortees* gp = GetGroupePortees(score, g);
  Rect signe{};
  ASSERT_TRUE(GetRectSigneGroupe(&doc, nullptr, g, &signe));
  const struct {
    const char* title;
    int16_t rotation;
  } cases[] = {{"Pno", 0}, {"Pianoforte and harpsichord", 0}, {"Pianoforte and harpsichord", 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.rotation));
    std::snprintf(gp->Title, sizeof gp->Title, "%s", c.title);
    gp->TitleRotation = c.rotation;
    Rect r{};
    int16_t angle = 0;
    ASSERT_TRUE(GetRectTitreGroupe(&doc, nullptr, g, &r, &angle));
    EXPECT_EQ(angle, c.rotation);
    // The box the turned title covers on the page.
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    const int32_t demi = (c.rotation == 90 ? h : w) / 2, centre = (r.left + r.right) / 2;
    EXPECT_LE(centre + demi, signe.left - 5);
    if (c.rotation == 0) {
      EXPECT_GE(centre + demi, signe.left - 12);
    }
  }
  SupprimeGroupePortees(score, g);
}

TEST_F(SignesGroupes, ATitleScalesWithTheZoom) {
  const int16_t g = Groupe(SigneAccolade, 0, 2);
  ASSERT_GE(g, 0);
  GroupePortees* gp = GetGroupePortees(score, g);
  std::snprintf(gp->Title, sizeof gp->Title, "%s", "Piano");
  int16_t police = 0;
  GetIDFontSelonNom("Times", &police, nullptr);
  gp->TitleStyle.font = police;
  gp->TitleStyle.size = 12;
  int32_t largeurs[2] = {};
  const float echelles[2] = {1.0f, 2.0f};
  for (int i = 0; i < 2; ++i) {
    (*score)->viewScale = echelles[i];
    Rect r{};
    int16_t angle = 0;
    ASSERT_TRUE(GetRectTitreGroupe(&doc, nullptr, g, &r, &angle));
    largeurs[i] = r.right - r.left;
  }
  (*score)->viewScale = 1.0f;
  EXPECT_GT(largeurs[0], 10);
  EXPECT_NEAR(largeurs[1], 2 * largeurs[0], 3);
  SupprimeGroupePortees(score, g);
}

TEST(AccoladeVerticale, DrawsTheBraceOfPageObjects) {
  testsupport::CurrentDrawingPort port;
  const Rect tout{0, 0, 480, 640};
  EraseRect(&tout);
  const Rect r{20, 10, 200, 30};
  DessineAccoladeVerticale(&r, 0);
  EXPECT_GT(Encre(), 20);
}

}  // namespace
