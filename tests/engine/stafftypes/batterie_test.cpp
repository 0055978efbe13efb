// The drum staff: hits and rests on the grid, the grid's clicks and knob, keys, and the frame
// drawn without grid lines.
#include <string>
#include <vector>

#include "engine/drawing/Potards.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/editing/NotesBatterie.h"
#include "engine/stafftypes/Batterie.h"
#include "support/ScoreFixture.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

// The hooks are captureless lambdas that cannot reach the fixture, so they record here; SetUp
// empties both lists to keep one test's entries out of the next.
std::vector<std::string> gErreurs;
std::vector<int16_t> gIndexPotard;

class Batterie : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  // A measure lasts 161280 and holds 4 x 2 = 8 cells, which gives 20160. The value holds only
  // while DefaultDrumDivision is 2, as SetUp leaves it.
  static constexpr int32_t kPas = 20160;  // 4/4 with 2 cells per beat

  void SetUp() override {
    MakeScore(4);
    MesuresRegulieres(4);
    // One filler event of pitch -2 per measure, each a full measure long, makes the grid empty
    // without leaving the staff without events.
    staff = AddStaff({{-2, 161280}, {-2, 161280}, {-2, 161280}, {-2, 161280}});
    InstalleOpsBatterie(staff);
    (*staff)->fichier.DefaultDrumDivision = 2;
    gErreurs.clear();
    gIndexPotard.clear();
  }
  // Empty hook tables replace the test's own before the base class tears down, so no later test
  // calls these lambdas.
  void TearDown() override {
    InstallEngineHooks(EngineHooks{});
    InstalleRappelsTypesPortee(RappelsTypesPortee{});
    ScoreFixture::TearDown();
  }
  // A symbol to insert (kept until the next call).
  const EvenementRecord* Symbole(int pitch, int32_t duration) {
    InitSymbole(&symbole_, pitch, duration);
    return &symbole_;
  }
  EvenementRecord symbole_{};
  // The event that starts at t, -1 when none does.
  int32_t EvenementA(int32_t t) {
    for (int32_t i = 0; i < (*staff)->eventCount; i++)
      if (GetDebutEvenement(staff, i) == t) return i;
    return -1;
  }
};

TEST_F(Batterie, HitsTakeOneStepAndRestsWholeSteps) {
  // The start, 20260, falls within the second cell and goes back to 20160. Pitch 64 and duration
  // 40320 are both replaced: a hit is stored with pitch 0 and a length of one step.
  const int32_t i = AjouteEvenementBatterie(staff, Symbole(64, 40320), kPas + 100);
  ASSERT_GE(i, 0);
  EXPECT_EQ(GetDebutEvenement(staff, i), kPas) << "rounded down to the grid";
  EXPECT_EQ(Ev(staff, i).pitch, 0);
  EXPECT_EQ(Ev(staff, i).duration, kPas);

  // A rest goes in between hits, cut down to whole steps (at least one).
  struct Cas {
    int32_t duree, attendue;
  } cas[] = {{kPas * 3 / 2, kPas}, {kPas / 3, kPas}, {kPas * 2, kPas * 2}};
  // A rest of 30240 is cut to one step, one of 6720 is raised to one step, and one of 40320 is
  // already two whole steps.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.duree);
    VideSymbolesPortee(staff);
    // Eight hits of one step fill the first measure exactly, so the rest at step 2 has a hit
    // before it and another after it.
    for (int k = 0; k < 8; k++) Append(staff, Evt{0, kPas});
    for (int k = 0; k < 3; k++) Append(staff, Evt{-2, 161280});
    const int32_t r = AjouteEvenementBatterie(staff, Symbole(-1, c.duree), 2 * kPas);
    ASSERT_EQ(r, 2);
    EXPECT_EQ(Ev(staff, 1).pitch, 0);
    EXPECT_EQ(Ev(staff, 2).pitch, -1);
    EXPECT_EQ(Ev(staff, 2).duration, c.attendue);
    EXPECT_EQ(Ev(staff, 3).pitch, 0);
  }
}

TEST_F(Batterie, AnotherKindIsAnInternalErrorAndDeletingARestDoesNothing) {
  EngineHooks h{};
  h.bigBadError = [](const char* source, int32_t n) { gErreurs.push_back(std::string(source) + "/" + std::to_string(n)); };
  InstallEngineHooks(h);
  // This staff never goes through InstalleOpsBatterie, so the insertion must refuse it with -1 and
  // report the error exactly once.
  PorteeHandle autre = AddStaff({{-2, 161280}});
  EXPECT_EQ(AjouteEvenementBatterie(autre, Symbole(60, kPas), 0), -1);
  EXPECT_EQ(gErreurs, std::vector<std::string>{"SCleBat/12"});
  // Event 0 is the filler with its negative pitch; only hits can be deleted.
  EXPECT_FALSE(SupprimeEvenementBatterie(staff, 0));
}

TEST_F(Batterie, TwoClicksOnAnEmptyCellAddAHitAndTakeItBack) {
  // The tools: a point's h is a time in steps; a hit there is found, inserted, deleted.
  RappelsTypesPortee r{};
  // Only pitches of 0 or more count as found. Otherwise a filler or rest starting at the same time
  // would turn the first click into a deletion.
  r.symboleAuPoint = [](DocumentPartition*, PorteeHandle s, Point p) -> int32_t {
    for (int32_t i = 0; i < (*s)->eventCount; i++)
      if (GetDebutEvenement(s, i) == p.h * kPas && Ev(s, i).pitch >= 0) return i;
    return -1;
  };
  r.insereNoteAuPoint = [](DocumentPartition*, PorteeHandle s, Point p, bool) {
    EvenementRecord e{};
    InitSymbole(&e, 60, kPas);
    AjouteEvenementBatterie(s, &e, p.h * kPas);
  };
  r.supprimeSymbole = [](PorteeHandle s, int32_t n) { SupprimeEvenementBatterie(s, n); };
  InstalleRappelsTypesPortee(r);
  // Point takes the vertical value first, so h is 3 and the hit is expected at 3 x 20160 = 60480.
  CliqueGrilleBatterie(nullptr, staff, Point{0, 3}, false);
  const int32_t hit = EvenementA(3 * kPas);
  ASSERT_GE(hit, 0);
  EXPECT_EQ(Ev(staff, hit).pitch, 0);
  CliqueGrilleBatterie(nullptr, staff, Point{0, 3}, false);
  // Time freed by the deletion may be split among several events, so the check asks only that no
  // hit is left.
  for (int32_t i = 0; i < (*staff)->eventCount; i++) EXPECT_LT(Ev(staff, i).pitch, 0) << i;
}

TEST_F(Batterie, TheKnobOpensAtTheDivisionsPlace) {
  RappelsTypesPortee r{};
  r.dialoguePotard = [](int16_t id, int16_t* index) {
    EXPECT_EQ(id, 137);
    gIndexPotard.push_back(*index);
    *index = 10;  // "not chosen"
    return true;
  };
  InstalleRappelsTypesPortee(r);
  // The division is set again on each pass because the stub's answer, position 10, stores 0 in it.
  // Divisions 1, 4 and 32 open at their places in the list, 0, 3 and 9; 5 is not in the list and
  // opens at 10, as 0 does.
  for (int16_t d : {5, 0, 1, 4, 32}) {
    (*staff)->fichier.DefaultDrumDivision = d;
    EXPECT_EQ((*staff)->ops.commandeMenu(staff, 1), 1);
  }
  EXPECT_EQ(gIndexPotard, (std::vector<int16_t>{10, 10, 0, 3, 9}));
  EXPECT_EQ((*staff)->fichier.DefaultDrumDivision, 0) << "the eleventh position stands for 0";
  // A division of 0 counts as 1: the grid still has a step.
  const int32_t i = AjouteEvenementBatterie(staff, Symbole(60, 1), 3 * 40320 + 5);
  ASSERT_GE(i, 0);
  EXPECT_EQ(GetDebutEvenement(staff, i), 3 * 40320);
  EXPECT_EQ(Ev(staff, i).duration, 40320);
  EXPECT_EQ((*staff)->ops.commandeMenu(staff, 2), 0) << "not an item of the kind";
}

TEST(BatterieRessources, TheKnobListsTheDivisionsThenNone) {
  for (const char* fichier : {"Tessaro.rsr", "Francais.rsr"}) {
    SCOPED_TRACE(fichier);
    const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/" + fichier).c_str());
    ASSERT_GT(ref, 0);
    Handle h = Get1Resource(FourCC("POTA"), 137);
    ASSERT_NE(h, nullptr);
    PotardRessource p;
    ASSERT_TRUE(LitRessourcePotard(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), &p));
    EXPECT_EQ(p.minimum, 0);
    EXPECT_EQ(p.maximum, 10);
    // Stops the test here on a wrong count, since taking the first ten labels would otherwise run
    // past the end.
    ASSERT_EQ(p.labels.size(), 11u);
    // The order matters as much as the values, because the knob's position is an index into this
    // list. The eleventh label is counted but its text is not compared.
    const std::vector<std::string> valeurs(p.labels.begin(), p.labels.begin() + 10);
    EXPECT_EQ(valeurs, (std::vector<std::string>{"1", "2", "3", "4", "6", "8", "12", "16", "24", "32"}));
    CloseResFile(ref);
  }
}

TEST_F(Batterie, KeyCGivesARestAndEveryOtherKeyAHitOnTheHitRow) {
  for (char key : {'c', 'd', 'a', 'g'}) {
    EvenementRecord e = *Symbole(64, kPas);
    // Cleared first, so that the 2 checked below can only come from the call.
    e.notation = 0;
    const int32_t p = (*staff)->ops.hauteurAPosition(staff, 0, 0, static_cast<uint8_t>(key), &e, false);
    EXPECT_EQ(p, key == 'c' ? -1 : 0) << key;
    EXPECT_EQ(e.pitch, p);
    EXPECT_EQ(e.notation, 2);
  }
  int8_t out = 0;
  EvenementRecord e = *Symbole(0, kPas);
  (*staff)->formesBande.ligneBaseEcran = 40;
  const int32_t y = (*staff)->ops.positionEcran(staff, 0, 0, &e, &out);
  EXPECT_EQ(out, 2);
  // The hit row is one line spacing above the base line, halfway between the two staff lines,
  // which are two spacings apart.
  EXPECT_EQ(y, static_cast<int32_t>(40 + (*staff)->frame.top - (*staff)->layoutValues[1]));
}

TEST_F(Batterie, AHitRunningPastTheMeasureEndIsOneCellWide) {
  SetZoomResolution(72);
  (*staff)->layoutValues[1] = 6.0f;
  (*staff)->frame = Rect{0, 0, 40, 1000};
  (*staff)->formesBande.ligneBaseEcran = 30;
  // A measure is 160 pixels wide here and has eight cells, so a cell is 20 and the drawn hit about
  // 18.
  const float cellule = 160.0f / 8;
  // The first hit fits its cell; the second starts 10 units before the bar line and would run far
  // into the next measure, yet must come out equally wide.
  for (int32_t t : {kPas, 161280 - 10}) {
    SCOPED_TRACE(t);
    drawingtest::WhitePort port(1000, 40);
    EvenementRecord e = *Symbole(0, kPas);
    (*staff)->ops.dessineSymboles(staff, 0, 0, &e, t, 0, 1, 0, -1, 0, 0);
    Rect box{};
    ASSERT_GT(port.Ink(Rect{0, 0, 40, 1000}, &box), 0);
    EXPECT_NEAR(box.right - box.left, cellule - 2, 2);
    EXPECT_LT(box.right, 220) << "the hit stays in its measure";
  }
}

TEST_F(Batterie, WithoutGridLinesOnlyTheTwoStaffLinesAreDrawn) {
  SetZoomResolution(72);
  GraphicSetup* g = GetGraphicSetupCourant();
  g->DrumGridTimeBarLineSize = 0;
  g->DrumGridCellBarLineSize = 0;
  (*staff)->layoutValues[1] = 6.0f;
  (*staff)->frame = Rect{0, 0, 40, 400};
  (*staff)->formesBande.ligneBaseEcran = 30;
  drawingtest::WhitePort port(400, 40);
  const Rect area{0, 0, 40, 400};
  (*staff)->ops.dessine(staff, &area, 0, &area, 0, 1);
  std::vector<int> rangees;
  for (int16_t y = 0; y < 40; y++) {
    // Counts the ink one pixel row at a time: a leftover vertical grid line would show up as a row
    // with only a few dark pixels.
    const int32_t noirs = port.Ink(Rect{y, 0, static_cast<int16_t>(y + 1), 400});
    if (noirs == 0) continue;
    rangees.push_back(y);
    EXPECT_GT(noirs, 390) << "row " << y << " is not a whole line";
  }
  // The base line is at 30 and the upper line two spacings of 6 above it, at 18.
  EXPECT_EQ(rangees, (std::vector<int>{18, 30}));
  // The setup is shared, so the line sizes set to 0 above must not reach other tests.
  ResetGraphicSetup();
}

}  // namespace
