// Effect objects and the selection: the time-selection rule, and the 'FXPR' clipboard entry
// (times from the selection's start, staves counted in shown staves, damaged data).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/playback/Playback.h"
#include "engine/playback/SelectionFX.h"
#include "engine/selection/Selection.h"
#include "engine/playback/EffetsFX.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace presse_papiers_fx {
namespace {

class PressePapiersFX : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(8);
    for (int i = 0; i < 3; ++i) (*AddStaff())->shown = 1;
    ZeroScrap();
  }
  void TearDown() override {
    FinLectureFXPressePapiers(false);
    for (PorteeHandle s : staves) LibereFXPortee(s);
    ZeroScrap();
    ScoreFixture::TearDown();
  }
  void Selection(int32_t debut, int32_t fin, int32_t premiere, int32_t derniere) {
    (*score)->selectionStart = debut;
    (*score)->selectionEnd = fin;
    (*score)->firstSelectedStaff = premiere;
    (*score)->lastSelectedStaff = derniere;
  }
  ObjetFX* Objet(int staff, int32_t gauche, int32_t droite, uint8_t selectionne = 0) {
    const int16_t n = AjouteFX(staves[static_cast<size_t>(staff)]);
    EXPECT_GE(n, 0);
    ObjetFX* fx = GetFX(staves[static_cast<size_t>(staff)], n);
    fx->AreaLeft = gauche, fx->AreaRight = droite, fx->AreaTop = -59, fx->AreaBottom = -27;
    fx->IsSelected = selectionne;
    std::strcpy(fx->Title, "Reverb");
    fx->paramFx.ResonatorType = 3;
    return fx;
  }
};

TEST_F(PressePapiersFX, TheTimeSelectionHoldsAnObjectByItsStartOrItsFirstQuarter) {
  Objet(1, 40320, 80640);
  struct Cas {
    int32_t debut, fin;
    int32_t premiere, derniere;
    bool dedans;
  } const cas[] = {
      {30000, 45000, 0, 2, true},     // holds the start
      {45000, 200000, 1, 1, true},    // holds the quarter point 50400
      {42000, 48000, 1, 1, true},     // starts within the first quarter
      {60000, 200000, 1, 1, false},   // after the quarter point
      {52000, 60000, 1, 1, false},
      {40320, 40321, 1, 1, false},    // one tick selects nothing
      {30000, 45000, 2, 2, false},    // another staff
  };
  for (const Cas& c : cas) {
    Selection(c.debut, c.fin, c.premiere, c.derniere);
    EXPECT_EQ(FXDansSelectionTemps(score, 1, GetFX(staves[1], 0)), c.dedans) << c.debut << "-" << c.fin;
  }
}

TEST_F(PressePapiersFX, ACopyStoresTimesFromTheSelectionsStartAndAPasteAddsThePastePosition) {
  Objet(1, 100000, 150000);
  Objet(1, 400000, 450000);  // outside the time selection
  Selection(80640, 200000, 0, 2);
  ASSERT_TRUE(CopieFXPressePapiers(score));
  ASSERT_EQ(DebutLectureFXPressePapiers(), 1);
  int16_t decalage = -1;
  ObjetFX* lu = reinterpret_cast<ObjetFX*>(IxelNewPtrClear(sizeof(ObjetFX), FourCC("test")));
  ASSERT_TRUE(LitFXPressePapiers(&decalage, lu));
  EXPECT_EQ(decalage, 1);
  EXPECT_EQ(lu->AreaLeft, 19360);
  EXPECT_EQ(lu->AreaRight, 69360);
  EXPECT_EQ(lu->IsSelected, 0);  // taken by the time selection, its flag left clear
  EXPECT_STREQ(lu->Title, "Reverb");
  EXPECT_EQ(lu->paramFx.ResonatorType, 3);
  EXPECT_FALSE(LitFXPressePapiers(&decalage, lu));  // the last one ends the reading
  IxelDisposePtr(reinterpret_cast<Ptr>(lu));

  Selection(161280, 200000, 0, 0);
  ASSERT_TRUE(ColleFXPressePapiers(score));
  ASSERT_EQ(NbFX(staves[1]), 3);
  const ObjetFX* colle = GetFX(staves[1], 2);
  EXPECT_EQ(colle->AreaLeft, 180640);
  EXPECT_EQ(colle->AreaRight, 230640);
  EXPECT_EQ(colle->IsSelected, 0);
  EXPECT_EQ(colle->AreaTop, -59);
  EXPECT_EQ(NbFX(staves[0]), 0);
}

TEST_F(PressePapiersFX, WithoutATimeSelectionTheSelectedObjectsAreCopiedAndAStaffPastTheLastIsSkipped) {
  Objet(0, 10000, 20000, 1);
  Objet(1, 30000, 60000, 1);
  Objet(2, 30000, 60000, 0);
  Selection(0, 0, -1, -1);
  CopieFXPressePapiers(score);
  ASSERT_EQ(NbFXPressePapiers(), 2);
  // Pasted with the last staff first: the object of the second staff has no staff to go to.
  Selection(161280, 170000, 2, 2);
  ColleFXPressePapiers(score);
  ASSERT_EQ(NbFX(staves[2]), 2);
  EXPECT_EQ(GetFX(staves[2], 1)->AreaLeft, 161280);  // the copy starts at the first object
  EXPECT_EQ(GetFX(staves[2], 1)->IsSelected, 1);
  EXPECT_EQ(NbFX(staves[0]), 1);
  EXPECT_EQ(NbFX(staves[1]), 1);
  // A selection without objects puts nothing on the clipboard.
  ZeroScrap();
  Selection(1000000, 1100000, 0, 2);
  CopieFXPressePapiers(score);
  EXPECT_EQ(NbFXPressePapiers(), 0);
}

TEST_F(PressePapiersFX, DeletingTheSelectionRemovesTheObjectsTakingPartInIt) {
  Objet(0, 40320, 80640, 0);   // inside the time selection, not selected
  Objet(0, 300000, 320000, 1);  // selected, outside it
  Objet(2, 40320, 80640, 0);   // on a staff outside the selection
  Selection(30000, 90000, 0, 1);
  EXPECT_TRUE(SupprimeFXSelectionnes(score));
  ASSERT_EQ(NbFX(staves[0]), 1);
  EXPECT_EQ(GetFX(staves[0], 0)->AreaLeft, 300000);
  EXPECT_EQ(NbFX(staves[2]), 1);
  // Without a time selection the selected flag decides.
  Selection(0, 0, -1, -1);
  EXPECT_TRUE(SupprimeFXSelectionnes(score));
  EXPECT_EQ(NbFX(staves[0]), 0);
  EXPECT_FALSE(SupprimeFXSelectionnes(score));
  EXPECT_EQ(NbFX(staves[2]), 1);
}

TEST_F(PressePapiersFX, DamagedOrForeignDataIsReadWithinItsBytes) {
  Objet(0, 10000, 20000, 1);
  Selection(0, 0, -1, -1);
  CopieFXPressePapiers(score);
  Handle h = IxelNewHandle(0, FourCC("test"));
  int32_t offset = 0;
  const int32_t taille = GetScrapData(h, FourCC("FXPR"), &offset);
  ASSERT_GT(taille, 10);
  const std::vector<uint8_t> bon(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + taille);
  IxelDisposeHandle(h);
  std::vector<uint8_t> signature = bon;
  signature[4] = 'X';
  std::vector<uint8_t> compte = bon;
  compte[0] = 0x7F;  // a count far past the bytes
  std::vector<uint8_t> coupe(bon.begin(), bon.end() - 40);
  struct Cas {
    std::vector<uint8_t> data;
    int32_t annonce;
    int objets;
  } const cas[] = {{bon, 1, 1}, {signature, 0, 0}, {compte, 1, 1}, {coupe, 1, 0}, {{0, 0, 0, 1}, 0, 0}};
  for (const Cas& c : cas) {
    ZeroScrap();
    PutScrap(static_cast<int32_t>(c.data.size()), FourCC("FXPR"), c.data.data());
    EXPECT_EQ(NbFXPressePapiers(), c.annonce);
    for (PorteeHandle s : staves) LibereFXPortee(s);
    Selection(0, 100, 0, 0);
    ColleFXPressePapiers(score);
    EXPECT_EQ(NbFX(staves[0]), c.objets) << c.data.size();
  }
}

TEST_F(PressePapiersFX, TheSelectionsObjectsAreFoundAndBoxedByTimeAndStaff) {
  EXPECT_FALSE(ExisteFXSelectionnes(score));
  Objet(0, 40320, 80640, 0);
  Objet(2, 100000, 150000, 1);  // selected by its flag
  LongRect r{0, 0, 0, 0};
  // Without a time selection only the flag counts.
  Selection(0, 0, -1, -1);
  EXPECT_TRUE(ExisteFXSelectionnes(score));
  RectFXSelectionnes(score, &r);
  EXPECT_EQ(r.left, 100000);
  EXPECT_EQ(r.right, 150000);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.bottom, 3);
  // A time selection over the first staff alone holds the first object only; the box grows.
  Selection(30000, 45000, 0, 0);
  EXPECT_TRUE(ExisteFXSelectionnes(score));
  RectFXSelectionnes(score, &r);
  EXPECT_EQ(r.left, 40320);
  EXPECT_EQ(r.right, 150000);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 3);
  // A selection of one tick holds nothing, whatever the flags.
  Selection(40320, 40321, 0, 2);
  EXPECT_FALSE(ExisteFXSelectionnes(score));
}

}  // namespace
}  // namespace presse_papiers_fx
