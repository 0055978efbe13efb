// The mark palette: its kind sets, the list of icon cells, the icons drawn in their cells and
// the palette choice applied to a working mark list.
#include "engine/dialoghelpers/PaletteMarques.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "DialogFixture.h"
#include "engine/EngineGlobals.h"
#include "engine/prefs/ReglagesMarquesUtilisateur.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SlotsObjets.h"
#include "support/DossierUtilisateur.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"

using testsupport::DialogOfItems;

namespace {

// Reads a whole set through its count and index calls, so tests can compare contents and order at
// once.
std::vector<int16_t> Jeu(int16_t jeu) {
  std::vector<int16_t> v;
  for (int16_t i = 0; i < NbTypesJeuMarques(jeu); ++i) v.push_back(GetTypeJeuMarques(jeu, i));
  return v;
}

}  // namespace

TEST(PaletteMarques, SetsOfKinds) {
  EXPECT_EQ(NbTypesMarques(), 195);
  struct Cas {
    int32_t index;
    int16_t kind;
  } cas[] = {{0, 0}, {1, 99}, {104, 110}, {105, 1050}, {109, 1100}, {111, 1350}, {119, 1200},
             {194, 1315}, {195, -1}, {-1, -1}};
  // The index is a position in the table, not a kind, and the kinds are not in rising order: 111
  // gives 1350 while 119 gives 1200. Valid positions run from 0 to 194; both neighbours give -1.
  for (const Cas& c : cas) EXPECT_EQ(GetTypeMarqueIndex(c.index), c.kind) << c.index;
  const std::vector<int16_t> complet = Jeu(kJeuMarquesComplet);
  // Passing through a set drops duplicates, so this counts 195 different kinds.
  EXPECT_EQ(std::set<int16_t>(complet.begin(), complet.end()).size(), 195u);
  EXPECT_EQ(Jeu(kJeuMarquesReglages).size(), 44u);
  EXPECT_EQ(Jeu(kJeuMarquesSilences), (std::vector<int16_t>{0, 49, 50, 95, 99, 106, 110}));

  ReglagesGeneraux().AllEffectsOnRests = 0;
  // The short set for rests applies only while the setting is off; the first argument takes
  // precedence over the second.
  EXPECT_EQ(JeuMarquesPour(false, true), kJeuMarquesSilences);
  EXPECT_EQ(JeuMarquesPour(false, false), kJeuMarquesComplet);
  EXPECT_EQ(JeuMarquesPour(true, true), kJeuMarquesReglages);
  ReglagesGeneraux().AllEffectsOnRests = 1;
  EXPECT_EQ(JeuMarquesPour(false, true), kJeuMarquesComplet);
  // The settings are global, so the value is put back for the tests that follow.
  ReglagesGeneraux().AllEffectsOnRests = 0;
}

TEST(PaletteMarques, ListOfCellsAndItsChoice) {
  DialogPtr d = DialogOfItems({{kUserDialogItem, {10, 10, 110, 226}, nullptr}});
  ASSERT_NE(d, nullptr);
  ListHandle l = CreePaletteMarques(d, 1, kJeuMarquesSilences);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ((*l)->cellSize.h, 20);
  // Seven kinds fit in one row of ten columns. The full set needs twenty rows further down,
  // because nineteen hold only 190 of the 195.
  EXPECT_EQ((*l)->dataBounds.bottom, 1);
  EXPECT_EQ((*l)->dataBounds.right, 10);
  EXPECT_EQ(GetTypeMarqueChoisi(), -1);
  SelectTypeMarque(50);
  EXPECT_EQ(GetTypeMarqueChoisi(), 50);
  // The row has ten cells but the set fills only 0 to 6, so cell 7 exists without a kind.
  EXPECT_EQ(GetTypeMarqueCellule(7), -1);
  // A kind the rests' set lacks brings the full set.
  SelectTypeMarque(43);
  EXPECT_EQ(GetJeuPaletteMarques(), kJeuMarquesComplet);
  EXPECT_EQ(GetTypeMarqueChoisi(), 43);
  EXPECT_EQ((*GetPaletteMarques())->dataBounds.bottom, 20);
  // The palette's list belongs to an item of the dialog, so it is destroyed before the dialog.
  DetruitPaletteMarques();
  EXPECT_EQ(GetPaletteMarques(), nullptr);
  DisposeDialog(d);
}

TEST(PaletteMarques, IconsAreDrawnInsideTheirCells) {
  testsupport::CurrentDrawingPort port(240, 60);
  const Rect tout{0, 0, 60, 240};
  ForeColor(kWhiteColor);
  PaintRect(&tout);
  ForeColor(kBlackColor);
  // Cells of the kinds 0, 99, 100, 43, 57 and 31 (a trill, drawn by its glyphs).
  for (int16_t i = 0; i < 6; ++i) {
    // Cells are 32 pixels square and start every 36, which leaves gaps of 4 where stray ink would
    // show.
    const Rect cellule{10, static_cast<int16_t>(10 + 36 * i), 42, static_cast<int16_t>(42 + 36 * i)};
    DessineCellulePaletteMarques(i, &cellule, i == 1);
  }
  auto blanc = [](int16_t h, int16_t v) {
    RGBColor c;
    GetCPixel(h, v, &c);
    // Near white counts as white, so slight shading is not taken for ink.
    return c.red > 0xF000 && c.green > 0xF000 && c.blue > 0xF000;
  };
  for (int16_t i = 0; i < 6; ++i) {
    int encre = 0;
    for (int16_t v = 10; v < 42; ++v)
      for (int16_t h = static_cast<int16_t>(10 + 36 * i); h < 42 + 36 * i; ++h) encre += !blanc(h, v);
    // A cell has 1024 pixels; more than 100 inked ones rule out an icon that is missing or barely
    // begun.
    EXPECT_GT(encre, 100) << i;
  }
  // The sampled rows lie outside 10 to 41, the cells' own rows; 9 and 42 are the ones directly
  // against them.
  for (int16_t h = 0; h < 240; ++h)
    for (int16_t v : {0, 5, 9, 42, 50, 59}) ASSERT_TRUE(blanc(h, v)) << h << "," << v;
  // The second pixel of each gap, at 43, 79 and so on, is checked over the full height for ink
  // leaking sideways.
  for (int16_t v = 0; v < 60; ++v)
    for (int16_t i = 0; i < 6; ++i) ASSERT_TRUE(blanc(static_cast<int16_t>(42 + 36 * i + 1), v)) << i << "," << v;
}

// The icon of a kind is the mark itself, drawn by the marks' drawing at the icon's centre: with
// no button face and no corners, the ink is the mark's alone, near the centre (kinds drawn with
// strokes: this program draws no fonts).
TEST(PaletteMarques, AnIconDrawsItsMarkAtTheCentre) {
  struct Cas {
    int16_t kind;
    const char* what;
  } cas[] = {{1, "hammer-on's arch"}, {4, "slide up's line"}, {11, "cross"}, {13, "the V strokes"}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    // A new port for each kind keeps one mark's ink out of the next one's count.
    testsupport::CurrentDrawingPort port(128, 128);
    const Rect tout{0, 0, 128, 128};
    ForeColor(kWhiteColor);
    PaintRect(&tout);
    ForeColor(kBlackColor);
    DessineMarqueIcone(c.kind, &tout, false, false, false, 400);
    int encre = 0, loin = 0;
    for (int16_t v = 0; v < 128; ++v)
      for (int16_t h = 0; h < 128; ++h) {
        RGBColor px;
        GetCPixel(h, v, &px);
        // Only clearly dark pixels count; the pale edges of smoothed strokes are skipped.
        if (px.red > 0xC000 && px.green > 0xC000 && px.blue > 0xC000) continue;
        ++encre;
        // Counts ink in the outer band, 8 pixels wide on every side of the 128 pixel square.
        if (h < 8 || h >= 120 || v < 8 || v >= 120) ++loin;
      }
    EXPECT_GT(encre, 40);
    EXPECT_EQ(loin, 0) << "the mark stays about the centre";
  }
}

// Holds an object and its event as the working copy that the palette's choices change, with the
// user's settings set up around them.
class ChoixMarques : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineGlobals();
    utilisateur.Installe();
  }
  void TearDown() override {
    LibereObjetData(&o);
    ResetEngineGlobals();
    utilisateur.Retire();
  }
  // Lists the kinds in mark order, so a test sees position as well as presence.
  std::vector<int16_t> Types() const {
    std::vector<int16_t> v;
    for (int32_t i = 0; i < NbMarques(o.marques); ++i) v.push_back(GetMarqueListe(o.marques, i)->Type);
    return v;
  }
  testsupport::DossierUtilisateur utilisateur;
  ObjetPortee o{};
  EvenementRecord ev{};
};

TEST_F(ChoixMarques, ThePlusRowAddsOneMarkAndKindZeroRemovesIt) {
  ev.pitch = 60;
  ObjetPortee defaut{};
  // A value that a new mark would not have by itself, so finding it later shows that the stored
  // default was applied.
  defaut.param43_57_58[1] = 77;
  StockeReglageUtilisateurMarque(&defaut, 43);

  EXPECT_EQ(ChoisitTypeMarqueLigne(&o, &ev, 0, 1, 0, 0), 0);  // kind 0 on the "+" row: nothing
  EXPECT_TRUE(Types().empty());
  // The fifth argument is the row. A row equal to the number of marks is the "+" row, so row 0
  // adds while the list is empty.
  EXPECT_EQ(ChoisitTypeMarqueLigne(&o, &ev, 0, 1, 0, 43), 0);
  EXPECT_EQ(Types(), (std::vector<int16_t>{43}));
  EXPECT_EQ(o.param43_57_58[1], 77);  // the user's default of the kind
  // With one mark present the "+" row has moved to 1, and the call returns the row of the new
  // mark.
  EXPECT_EQ(ChoisitTypeMarqueLigne(&o, &ev, 0, 1, 1, 1), 1);
  EXPECT_EQ(Types(), (std::vector<int16_t>{43, 1}));
  // A mark row takes the new kind in place.
  EXPECT_EQ(ChoisitTypeMarqueLigne(&o, &ev, 0, 1, 0, 57), 0);
  EXPECT_EQ(Types(), (std::vector<int16_t>{57, 1}));
  // Kind 0 on an existing mark removes it and the later marks move up, so the next call on row 0
  // removes what was the second mark.
  EXPECT_EQ(ChoisitTypeMarqueLigne(&o, &ev, 0, 1, 0, 0), 0);
  EXPECT_EQ(Types(), (std::vector<int16_t>{1}));
  EXPECT_EQ(ChoisitTypeMarqueLigne(&o, &ev, 0, 1, 0, 0), 0);
  EXPECT_TRUE(Types().empty());
  EXPECT_EQ(ToujoursVrai(12), 1);
}
