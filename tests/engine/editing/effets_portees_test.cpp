// Effect objects on staves: their defaults, their order and their anchors across edits.
#include "engine/editing/EffetsPortees.h"

#include <cstring>
#include <vector>

#include "engine/layout/Zoom.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/SelectionFX.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Evenements.h"
#include "engine/score/TempsEvenements.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class EffetsPortees : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    SetZoomResolution(72);
    MakeScore(4);
    staff = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320}});
  }
  void TearDown() override {
    IxelDisposeHandle((*staff)->effects);
    ScoreFixture::TearDown();
  }
  int16_t Ajoute(int32_t debut, int32_t fin) {
    const int16_t k = AjouteFX(staff);
    EXPECT_GE(k, 0);
    InitFX(GetFX(staff, k));
    GetFX(staff, k)->AreaLeft = debut;
    GetFX(staff, k)->AreaRight = fin;
    return k;
  }
};

TEST_F(EffetsPortees, NewObjectsAreShownWithEverySectionOffAndItsDefaults) {
  ObjetFX o;
  std::memset(static_cast<void*>(&o), 0x5A, sizeof o);
  // Without the program's resources the icon is missing.
  EXPECT_FALSE(InitFX(&o));
  EXPECT_EQ(o.iconeCouleurs[3], 0);
  RessourcesApplication ressources;
  ASSERT_TRUE(InitFX(&o));
  // Icon 627: every pixel names a defined colour, and the frame is not the background.
  for (int i = 0; i < kTailleIconeFX; ++i) ASSERT_EQ(o.iconeCouleurs[o.iconePixels[i] * 4 + 3], 1) << i;
  EXPECT_EQ(o.iconePixels[0], 0);
  EXPECT_NE(o.iconePixels[16 * 32 + 2], 0);
  EXPECT_EQ(o.iconeCouleurs[1 * 4], 0);  // colour 1 is black
  EXPECT_EQ(o.Title[0], 0);
  EXPECT_EQ(o.Comments[0], 0);
  EXPECT_EQ(o.style.font, 3);
  EXPECT_EQ(o.style.face, 1);
  EXPECT_EQ(o.style.size, 9);
  EXPECT_EQ(o.shown, 1);
  EXPECT_EQ(o.IsSelected, 0);
  const ParamFx& p = o.paramFx;
  for (int16_t type : {p.ResonatorType, p.DistortionType, p.FlangerType, p.EqualizerType, p.PanningType, p.ReverbType})
    EXPECT_EQ(type, 0);
  struct Valeur {
    int16_t lu, attendu;
  };
  for (const Valeur& v : {Valeur{p.FixedResonatorFrequency, 1000}, {p.LFOResonatorMaxFrequency, 2000},
                          {p.LFOResonatorPeriod, 3000}, {p.WahResonatorMinVolume, 20}, {p.WahResonatorMaxVolume, 80},
                          {p.OverdriveTone, 50}, {p.FlangerMinDelay, 0}, {p.FlangerMaxDelay, 6000},
                          {p.FlangerPower, 80}, {p.EqualizerLimiter, 100}, {p.MultibandEQLevels[10], 0},
                          {p.FixedFadingValue, -100}, {p.LFOPanningMinValue, -50}, {p.LFOFaderMaxValue, 50},
                          {p.DelayTime, 400}, {p.MultipleDelayPower, 40}, {p.ReverbTime, 3000}, {p.ReverbPower, 40}})
    EXPECT_EQ(v.lu, v.attendu);
}

TEST_F(EffetsPortees, ObjectsAddedOutOfOrderAreSortedByTheirStart) {
  Ajoute(80640, 90000);
  Ajoute(0, 100);
  Ajoute(40320, 50000);
  Ajoute(0, 200);  // equal starts keep their order
  GetFX(staff, 0)->IsSelected = 1;
  TrieEffetsPortees(score);
  std::vector<int32_t> fins;
  for (int16_t i = 0; i < NbFX(staff); ++i) fins.push_back(GetFX(staff, i)->AreaRight);
  EXPECT_EQ(fins, (std::vector<int32_t>{100, 200, 50000, 90000}));
  EXPECT_EQ(GetFX(staff, 3)->IsSelected, 1);  // the flag moves with its object

  LongRect r{1, 0, 0, 0};
  UnionSelectionFX(score, &r);
  EXPECT_EQ(r.left, 80640);
  EXPECT_EQ(r.right, 90000);
  EXPECT_EQ(r.top, 0);
  SetEtatSelectFX(staff, 3, 0);
  r = LongRect{1, 0, 0, 0};
  UnionSelectionFX(score, &r);
  EXPECT_GT(r.left, r.right);
}

TEST_F(EffetsPortees, AnchorsFollowTheirEventAndKeepTheLength) {
  Ajoute(40320 + 100, 40320 + 5000);  // inside the second note
  Ajoute(-10, 30);                    // before every event: no anchor, left where it is
  NumeroteEvenementsPartition(score);
  PreserveAncragesFX(score, 1);
  Ev(staff, 0).duration = 80640;  // the second note starts a quarter later
  InvalideDebutsEvenements(staff, 0);
  RestaureAncragesFX(score, 1);
  EXPECT_EQ(GetFX(staff, 0)->AreaLeft, 80640 + 100);
  EXPECT_EQ(GetFX(staff, 0)->AreaRight, 80640 + 5000);
  EXPECT_EQ(GetFX(staff, 1)->AreaLeft, -10);
  EXPECT_EQ(GetFX(staff, 1)->AreaRight, 30);

  DeleteFX(staff, 0);
  ASSERT_EQ(NbFX(staff), 1);
  EXPECT_EQ(GetFX(staff, 0)->AreaLeft, -10);
  DeleteFX(staff, 0);
  EXPECT_EQ(NbFX(staff), 0);
  EXPECT_NE((*staff)->effects, nullptr);  // an empty list, kept for the next object
  DeleteFX(staff, 0);  // nothing left: nothing happens
  EXPECT_EQ(NbFX(staff), 0);
}

}  // namespace
