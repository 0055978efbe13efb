// The palette launcher: its buttons' places at a zoom, the pop-up's place beside a button, the
// steps of a pop-up gesture, the drop that opens a palette across the bar, and the buttons of
// palettes that are not registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/score/Document.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "toolkit/resources/IxelResources.h"

namespace {

std::string RL(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// At 100 % a button is 20 square with a pitch of 21 after one pixel; at 200 % 40 with a pitch
// of 42; the title strip shifts them 10 along the bar; the bar ends where a 23rd would start.
TEST(PaletteLanceurDisposition, ButtonsScaleWithTheZoomAlongEitherBar) {
  EXPECT_EQ(RL(RectBoutonLanceur(0, 100, false, false)), "1,2,21,22");
  EXPECT_EQ(RL(RectBoutonLanceur(1, 100, false, false)), "22,2,42,22");
  EXPECT_EQ(RL(RectBoutonLanceur(0, 100, false, true)), "11,2,31,22");
  EXPECT_EQ(RL(RectBoutonLanceur(0, 100, true, true)), "2,11,22,31");
  for (int16_t k = 0; k < kNbBoutonsLanceur; ++k) {
    const Rect r = RectBoutonLanceur(k, 200, false, false);
    EXPECT_EQ(r.right - r.left, 40) << k;
    EXPECT_EQ(r.bottom - r.top, 40) << k;
    EXPECT_EQ(r.left, 2 + 42 * k) << k;
  }
  const Point h = TailleLanceur(100, false, false), v = TailleLanceur(200, true, true);
  EXPECT_EQ(h.h, 463);
  EXPECT_EQ(h.v, 24);
  EXPECT_EQ(v.h, 48);
  EXPECT_EQ(v.v, 2 + 10 + 42 * 22);
  // The table: 22 buttons, the help palette's last without a menu, the console's in menu 143.
  const BoutonLanceur* b = GetBoutonsLanceur();
  EXPECT_EQ(b[0].id, 6000);
  EXPECT_EQ(b[16].id, 6022);
  EXPECT_EQ(b[16].menu, 143);
  EXPECT_EQ(b[21].id, 6007);
  EXPECT_EQ(b[21].menu, -1);
}

// Beside the button: right of it and centred on a vertical bar, centred under it on a
// horizontal one.
TEST(PaletteLanceurDisposition, ThePoppedPaletteSitsBesideItsButton) {
  const Rect bouton{100, 200, 120, 220};
  EXPECT_EQ(RL(PlaceTirageLanceur(&bouton, 80, 40, false)), "170,120,250,160");
  EXPECT_EQ(RL(PlaceTirageLanceur(&bouton, 80, 40, true)), "220,90,300,130");
}

// A gesture's steps: over the popped palette an item runs when released there; over the
// start button the gesture goes on until released (running the item last chosen, or nothing);
// another button or none ends it; elsewhere the palette is dropped.
TEST(PaletteLanceurTirage, TheGestureRunsAnItemEndsOrDrops) {
  const struct {
    int16_t zone, item, bouton;
    bool relache;
    int16_t choisi, action, itemFinal;
  } cas[] = {
      {kZoneTiree, 8, -1, false, 8, kTirageSuit, 0},
      {kZoneTiree, 8, -1, true, 8, kTirageItem, 8},
      {kZoneTiree, 0, -1, true, 0, kTirageSuit, 0},
      {kZoneLanceur, 0, 4, false, 0, kTirageSuit, 0},
      {kZoneLanceur, 0, 4, true, 0, kTirageFin, 0},
      {kZoneLanceur, 0, 4, true, 3, kTirageItem, 3},
      {kZoneLanceur, 0, 5, false, 0, kTirageFin, 0},
      {kZoneLanceur, 0, -1, false, 0, kTirageFin, 0},
      {kZoneAilleurs, 0, -1, false, 0, kTirageDepose, 0},
  };
  for (const auto& c : cas) {
    const ActionTirage a = DecideTirage(c.zone, c.item, c.bouton, 4, c.relache, c.choisi);
    EXPECT_EQ(a.action, c.action) << c.zone << " " << c.item << " " << c.bouton << " " << c.relache;
    EXPECT_EQ(a.item, c.itemFinal);
  }
}

class PaletteLanceurTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;

  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    testsupport::SortieSyntheMuette();
    EnregistrePalettes();
    ASSERT_NE(testsupport::NouveauDocumentMontre(docs), nullptr);
  }
  void TearDown() override {
    for (int16_t id : {6024, 6002, 6006}) FermePaletteId(id, false);
    for (DocumentPartition* x : docs) FermeDocument(x);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
};

// The launcher opens as a horizontal bar of 22 buttons; a dropped palette opens across the
// launcher's bar at the drop place, an open one only moves there.
TEST_F(PaletteLanceurTest, ADroppedPaletteOpensAcrossTheBar) {
  OuvrePaletteId(6024);
  PaletteRecord* l = TrouvePalette(6024);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(l->Fenetre, nullptr);
  const Rect& port = l->Fenetre->window.port.portRect;
  const bool titre = IsItemVisible(l->Fenetre, 1);
  const Point taille = TailleLanceur(l->Zoom, l->Sens == 1, titre);
  EXPECT_EQ(port.right - port.left, taille.h);
  EXPECT_EQ(port.bottom - port.top, taille.v);
  Rect b{};
  GetDialogItemRect(l->Fenetre, 6, &b);
  EXPECT_EQ(RL(b), RL(RectBoutonLanceur(4, l->Zoom, l->Sens == 1, titre)));
  EXPECT_EQ(BoutonLanceurSousPoint(l->Fenetre, Point{static_cast<int16_t>(b.top + 3), static_cast<int16_t>(b.left + 3)}), 4);

  PaletteRecord* divers = TrouvePalette(6006);
  ASSERT_NE(divers, nullptr);
  ASSERT_EQ(divers->Ouverte, 0);
  const Rect place{200, 300, 240, 600};
  DeposePaletteTiree(divers, &place, 1);
  EXPECT_TRUE(IsPaletteOuverte(6006));
  EXPECT_EQ(divers->Sens, 0) << "from a vertical bar: horizontal";
  FermePaletteId(6006, false);
  DeposePaletteTiree(divers, &place, 0);
  EXPECT_TRUE(IsPaletteOuverte(6006));
  EXPECT_EQ(divers->Sens, 1) << "from a horizontal bar: vertical";
  const uint8_t sens = divers->Sens;
  const Rect ailleurs{260, 320, 300, 620};
  DeposePaletteTiree(divers, &ailleurs, 1);
  EXPECT_EQ(divers->Sens, sens) << "an open palette only moves";
  EXPECT_EQ(divers->Position.left, 320);
}

// A button whose palette is not registered draws its picture and pops nothing up.
TEST_F(PaletteLanceurTest, AButtonWithoutItsPaletteDoesNothing) {
  OuvrePaletteId(6024);
  ASSERT_TRUE(IsPaletteOuverte(6024));
  ASSERT_EQ(TrouvePalette(6033), nullptr);
  const int32_t avant = GetNbTiragesLanceur();
  TirePalette(20, TrouvePalette(6033));
  EXPECT_EQ(GetNbTiragesLanceur(), avant);
  RedessineBoutonMaster(6033);
  RedessineBoutonMaster(-1);
  EXPECT_TRUE(IsPaletteOuverte(6024));
}

}  // namespace
