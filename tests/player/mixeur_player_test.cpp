// The player's mixer panel through the click dispatch: the rows of joined staves, solo and
// unsolo, the volume drag across rows, the resize limits, the reset icon and the scrolling.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PlayerFixture.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "player/GluePlayer.h"
#include "support/ProgrammeTessaro.h"
#include "support/SortiesLecture.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/windows/IxelKeyMap.h"

namespace {

// Staves named after `noms`, the first `jointes` of them each joined to the next.
bool EcritPartitionPortees(const std::string& path, std::initializer_list<const char*> noms, int jointes) {
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(2, &staff);
  if (d == nullptr || staff == nullptr) return false;
  int i = 0;
  for (const char* nom : noms) {
    if (i > 0) staff = CreePorteeAvecClef(d->currentScore, TypePorteeNotation, 1, false);
    if (staff == nullptr || !testsupport::AjouteEvenementsPortee(staff, {60 + i, 64}, 80640)) return false;
    std::snprintf((*staff)->name, sizeof (*staff)->name, "%s", nom);
    (*staff)->joinToNext = i < jointes ? 1 : 0;
    ++i;
  }
  return testsupport::EcritEtLibereDocument(path, d);
}

class MixeurPlayer : public playertest::PortJoueur {
 protected:
  void Charge(std::initializer_list<const char*> noms, int jointes, int16_t hauteur = 400) {
    Installe();
    Ouvre(400, hauteur);
    testsupport::SortieSyntheMuette();
    const std::string path = dir.File("portees.vor");
    ASSERT_TRUE(EcritPartitionPortees(path, noms, jointes));
    ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
    PlugInDoDraw();
    ASSERT_TRUE(RecomputeToolbar(p));
    const Rect b = RectBoutonBarre(p, p->buttons[7].slot);
    PlayerClick(Centre(b));
    ASSERT_TRUE(p->mixerShown);
    RectMixeur(p, &panneau);
    ASSERT_FALSE(EmptyRect(&panneau));
  }
  void TearDown() override {
    SetKeyCodeDown(kShiftKeyCode, false);
    PortJoueur::TearDown();
  }
  static Point Centre(const Rect& r) {
    return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  }
  Point Muet(int16_t row) const {
    const Rect r = RectVoieMixeur(row);
    return Point{static_cast<int16_t>(r.top + 12), static_cast<int16_t>(panneau.right - 10)};
  }
  // The point of the volume track of a row at a fraction of its length.
  Point Piste(int16_t row, double f) const {
    const Rect r = RectVoieMixeur(row);
    const int32_t tl = r.left + 4, tr = r.right - 22;
    return Point{static_cast<int16_t>(r.top + 16), static_cast<int16_t>(tl + (tr - tl) * f)};
  }
  PorteeHandle Portee(int16_t i) const { return (*p->document->currentScore)->staves[i]; }
  bool Sonne(int16_t i) const { return (*Portee(i))->playbackSwitch1 != 0; }
  Rect panneau{};
};

TEST_F(MixeurPlayer, JoinedStavesShareOneRowUntilShowAll) {
  Charge({"Piano", "Piano LH", "Flute"}, 1);
  ASSERT_EQ(NbEntreesMixeur(p), 3);
  EXPECT_TRUE(p->mixerHasJoinedStaves);
  EXPECT_EQ(NbVoiesListees(p), 2);
  EXPECT_EQ(NbPlacesMixeur(), 2);
  EXPECT_STREQ(EntreeMixeurAt(p, 0)->channelName, "Piano") << "a single joined pair keeps the staff's name";
  EXPECT_TRUE(EntreeMixeurAt(p, 1)->hidden);
  // The row's mute reaches both staves of the pair; the flute sounds on.
  PlayerClick(Muet(0));
  PlayerIdle();
  SuitSourisMixeur(p, false, Muet(0));
  EXPECT_FALSE(Sonne(0));
  EXPECT_FALSE(Sonne(1));
  EXPECT_TRUE(Sonne(2));
  EXPECT_EQ(IconeRetablirMixeur(p), 3000);
  // The reset box brings the defaults back and the reset icon follows.
  PlayerClick(Point{static_cast<int16_t>(panneau.bottom - 8), static_cast<int16_t>(panneau.left + 8)});
  EXPECT_TRUE(Sonne(0) && Sonne(1));
  EXPECT_EQ(IconeRetablirMixeur(p), 3004);
  // Show-all: a row per staff.
  PlayerClick(Point{static_cast<int16_t>(panneau.top + 20), static_cast<int16_t>(panneau.right - 12)});
  EXPECT_TRUE(p->mixerShowAll);
  EXPECT_EQ(NbPlacesMixeur(), 3);
}

TEST_F(MixeurPlayer, ShiftOnAMuteSolosASoundingRowAndUnsolosAMutedOne) {
  Charge({"A", "B", "C"}, 0);
  SetKeyCodeDown(kShiftKeyCode, true);
  PlayerClick(Muet(1));
  EXPECT_FALSE(Sonne(0));
  EXPECT_TRUE(Sonne(1)) << "the clicked row keeps sounding";
  EXPECT_FALSE(Sonne(2));
  // Again while it sounds: the others stay muted.
  PlayerClick(Muet(1));
  EXPECT_TRUE(!Sonne(0) && Sonne(1) && !Sonne(2));
  // On a muted row: every other one sounds again, the clicked one stays muted.
  PlayerClick(Muet(0));
  EXPECT_FALSE(Sonne(0));
  EXPECT_TRUE(Sonne(1) && Sonne(2));
}

TEST_F(MixeurPlayer, AVolumeDragSetsEachRowItCrossesAndStopsOffTheRows) {
  Charge({"A", "B", "C"}, 0);
  PlayerClick(Piste(0, 0.5));
  ASSERT_NE(p->trackingCallback, nullptr);
  SuitSourisMixeur(p, true, Piste(0, 0.5));
  EXPECT_EQ(EntreeMixeurAt(p, 0)->volume, 63);
  SuitSourisMixeur(p, true, Piste(1, 0.0));
  EXPECT_EQ(EntreeMixeurAt(p, 1)->volume, 0);
  EXPECT_EQ(EntreeMixeurAt(p, 0)->volume, 63);
  // Past the track's ends the value is clamped; off the rows nothing changes.
  SuitSourisMixeur(p, true, Piste(2, 1.5));
  EXPECT_EQ(EntreeMixeurAt(p, 2)->volume, 127);
  SuitSourisMixeur(p, true, Point{static_cast<int16_t>(panneau.top + 5), Piste(2, 0.0).h});
  EXPECT_EQ(EntreeMixeurAt(p, 2)->volume, 127);
  SuitSourisMixeur(p, false, Piste(2, 0.0));
  EXPECT_EQ(p->trackingCallback, nullptr);
  EXPECT_EQ(EntreeMixeurAt(p, 2)->volume, 127) << "the release changes nothing";
  // The values reach the staves, and the staves of the score loaded again on demand.
  EXPECT_EQ((*Portee(0))->volume, 63);
  EXPECT_EQ((*Portee(1))->volume, 0);
  PlugInDisposeDoc(p);
  RedessinePlayer(p);
  EXPECT_TRUE(EntreeMixeurAt(p, 0)->shown && EntreeMixeurAt(p, 2)->shown) << "the rows stay while the score is released";
  ASSERT_TRUE(EnsureDocument(p));
  EXPECT_EQ((*Portee(0))->volume, 63);
  EXPECT_EQ((*Portee(1))->volume, 0);
  EXPECT_EQ((*Portee(2))->volume, 127);
}

TEST_F(MixeurPlayer, ResizeStopsAt112By116AndTheSizeOutlivesTheDocument) {
  Charge({"A", "B"}, 0);
  const Point coin{static_cast<int16_t>(panneau.bottom - 4), static_cast<int16_t>(panneau.right - 4)};
  PlayerClick(coin);
  // The first step takes the panel's size, the next ones add the movement.
  SuitSourisMixeur(p, true, Point{static_cast<int16_t>(coin.v - 1), coin.h});
  int16_t h = 0, w = 0;
  TailleMixeur(&h, &w);
  EXPECT_EQ(w, panneau.right - panneau.left);
  SuitSourisMixeur(p, true, Point{static_cast<int16_t>(coin.v - 300), static_cast<int16_t>(coin.h - 300)});
  SuitSourisMixeur(p, false, coin);
  TailleMixeur(&h, &w);
  EXPECT_EQ(w, 112);
  EXPECT_EQ(h, 116);
  RectMixeur(p, &panneau);
  EXPECT_EQ(panneau.right - panneau.left, 112);
  EXPECT_EQ(panneau.bottom - panneau.top, 116);
  // Another document: the panel keeps its size, and a panel moved out comes back inside.
  ClosePlayerDocument();
  const std::string autre = dir.File("autre.vor");
  ASSERT_TRUE(EcritPartitionPortees(autre, {"X"}, 0));
  ASSERT_TRUE(PlayerLoadFile(autre.c_str(), true));
  PlugInDoDraw();
  OuvreMixeur(p);
  RectMixeur(p, &panneau);
  EXPECT_EQ(panneau.right - panneau.left, 112);
  const Point titre{static_cast<int16_t>(panneau.top + 5), static_cast<int16_t>(panneau.left + 30)};
  PlayerClick(titre);
  SuitSourisMixeur(p, true, Point{titre.v, static_cast<int16_t>(titre.h + 2000)});
  SuitSourisMixeur(p, false, titre);
  RectMixeur(p, &panneau);
  const Rect zone = RectZonePage(p);
  EXPECT_LE(panneau.right, zone.right - 14);
  EXPECT_EQ(panneau.right - panneau.left, 112);
}

TEST_F(MixeurPlayer, ClicksAboveAndBelowTheRowsScrollByOne) {
  // A small player: 6 staves do not fit.
  Charge({"1", "2", "3", "4", "5", "6"}, 0, 300);
  const int16_t places = NbPlacesMixeur();
  ASSERT_LT(places, 6);
  const Point dessous{static_cast<int16_t>(RectVoieMixeur(places).top + 1), static_cast<int16_t>(panneau.left + 40)};
  const Point dessus{static_cast<int16_t>(panneau.top + 20), static_cast<int16_t>(panneau.left + 40)};
  PlayerClick(dessus);
  EXPECT_EQ(PremiereVoieMixeur(), 0);
  for (int i = 0; i < 10; ++i) PlayerClick(dessous);
  EXPECT_EQ(PremiereVoieMixeur(), 6 - places) << "no further than the last row";
  PlayerClick(dessus);
  EXPECT_EQ(PremiereVoieMixeur(), 5 - places);
  // The OK button closes the panel; a click there then goes to the page.
  PlayerClick(Point{static_cast<int16_t>(panneau.bottom - 14), static_cast<int16_t>((panneau.left + panneau.right) / 2)});
  EXPECT_FALSE(p->mixerShown);
}

}  // namespace
