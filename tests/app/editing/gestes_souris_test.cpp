// The stem, beam, accidental, dot and grace-note gestures followed through scripted mouse
// positions.
#include <gtest/gtest.h>

#include <vector>

#include "engine/pitch/GestesSymboles.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/ObjetsPortee.h"
#include "support/FenetreDefilee.h"

namespace {

// Lays three notes of pitch 67 on one staff and calls the gesture functions directly, without the
// event dispatch. Suivi prepares the mouse path, the gesture consumes it, and E reads the changed
// note back.
class GestesSouris : public FenetreDefilee {
 protected:
  void SetUp() override {
    FenetreDefilee::SetUp();
    for (int32_t t : {0, 40320, 80640}) {
      EvenementRecord r{};
      InitSymbole(&r, 67, 20160);
      ASSERT_GE(InsereSymboleAuTemps(S(0), &r, t, false, true, 0), 0);
    }
    Place();
  }
  // Goes through the staff's handle at each call, so use it afresh after an insertion instead of
  // keeping the reference.
  EvenementRecord& E(int n) { return reinterpret_cast<EvenementRecord*>(*(*S(0))->events)[n]; }
  // From (100, 100) by the given offsets, then the release.
  void Suivi(std::vector<std::pair<int, int>> pas) {
    // The path is a member because the gesture reads it after this method returns. Offsets come as
    // (right, down) but Point takes the vertical first, so {0, 10} becomes Point{110, 100}.
    chemin.clear();
    chemin.push_back(Point{100, 100});
    for (auto [dh, dv] : pas) chemin.push_back(Point{static_cast<int16_t>(100 + dv), static_cast<int16_t>(100 + dh)});
    SetSuiviSouris(chemin.data(), static_cast<int32_t>(chemin.size()));
  }
  int Hampe(int n) { return E(n).rest[champs_evenement::kHauteurHampe]; }
  std::vector<Point> chemin;
};

TEST_F(GestesSouris, AStemDraggedThroughItsNoteTurnsAndStaysInRange) {
  E(0).rest[champs_evenement::kHauteurHampe] = 20;
  E(0).flags |= EvtHampeBas;
  const int32_t vingt = PointsToViewUnits(score, 20);
  // The expected heights are exact, so 20 points must survive the conversion to view units and
  // back.
  ASSERT_EQ(ViewUnitsToPoints(score, vingt), 20);
  struct Cas {
    int dv;
    int height;
    bool down;
  } cas[] = {{-vingt, 1, true}, {5000, 127, true}, {-5000, 127, false}, {-2 * vingt, 20, false}};
  for (const Cas& c : cas) {
    E(0).rest[champs_evenement::kHauteurHampe] = 20;
    E(0).flags |= EvtHampeBas;
    Suivi({{0, c.dv}});
    TireHampe(doc, S(0), 0, Point{});
    EXPECT_EQ(Hampe(0), c.height) << c.dv;
    EXPECT_EQ((E(0).flags & EvtHampeBas) != 0, c.down) << c.dv;
  }
}

TEST_F(GestesSouris, AccidentalDotAndGraceShiftsStayInTheirRanges) {
  Suivi({{-5000, 0}});
  TireDecalageAlteration(doc, S(0), 1, Point{});
  // The stored shift runs against the mouse: dragging left gives +20, right gives -20. The dot's
  // shifts below follow the mouse and stop at 32 on each axis.
  EXPECT_EQ(GetDecalageAlteration(E(1)), 20);
  Suivi({{5000, 0}});
  TireDecalageAlteration(doc, S(0), 1, Point{});
  EXPECT_EQ(GetDecalageAlteration(E(1)), -20);
  Suivi({{5000, -5000}});
  TireDecalagePoint(doc, S(0), 1, Point{});
  EXPECT_EQ(static_cast<int8_t>(E(1).rest[champs_evenement::kPointDecalageX]), 32);
  EXPECT_EQ(static_cast<int8_t>(E(1).rest[champs_evenement::kPointDecalageY]), -32);

  EXPECT_EQ(TireAppoggiature(doc, S(0), 2, 0, Point{}, false, true), -1);  // no slot
  ASSERT_GE(GetOuCreeObjetSymbole(S(0), 2), 0);
  EXPECT_EQ(TireAppoggiature(doc, S(0), 2, 0, Point{}, false, true), -1);  // entry not in use
  // An object alone is not enough: the entry must be marked in use before the drag returns a pitch
  // instead of -1.
  AppogiaturesEcrites(GetObjetSymbole(S(0), 2))[0].used = 1;
  Suivi({{-5000, 0}});
  EXPECT_EQ(TireAppoggiature(doc, S(0), 2, 0, Point{}, false, true), 67);
  EXPECT_EQ(GetObjetSymbole(S(0), 2)->GraceNotesHorizontalShift, -100);
  // Up one line spacing: two staff steps, G to B.
  Suivi({{0, -static_cast<int>((*S(0))->metriquesVue.echelle)}});
  // The return value is the sounding pitch, 67 + 4 = 71, while the entry stores just the offset of
  // 4 semitones from its note.
  EXPECT_EQ(TireAppoggiature(doc, S(0), 2, 0, Point{}, false, true), 71);
  EXPECT_EQ(AppogiaturesLues(GetObjetSymbole(S(0), 2))[0].PitchOffset, 4);
}

TEST_F(GestesSouris, ABeamDragMovesOnlyTheStemsThatPointAsTheFirst) {
  // Each drag below starts from the heights the previous one left: 30 - 10 = 20, then 20 - 15 = 5
  // raised to 16, then 16 - 60 = -44, which is a stem of 44 pointing down.
  for (int n : {0, 1, 2}) E(n).rest[champs_evenement::kHauteurHampe] = 30;
  E(1).flags |= EvtHampeBas;  // the middle stem points the other way
  // Down by 10 points: the stems up get shorter, the other one stays.
  Suivi({{0, PointsToViewUnits(score, 10)}});
  TireLigature(doc, S(0), 0, 2, Point{});
  EXPECT_EQ(Hampe(0), 20);
  EXPECT_EQ(Hampe(1), 30);
  EXPECT_EQ(Hampe(2), 20);
  // Never shorter than 16, and a stem pulled through its note turns down.
  Suivi({{0, PointsToViewUnits(score, 15)}});
  TireLigature(doc, S(0), 0, 2, Point{});
  EXPECT_EQ(Hampe(0), 16);
  EXPECT_FALSE(E(0).flags & EvtHampeBas);
  Suivi({{0, PointsToViewUnits(score, 60)}});
  TireLigature(doc, S(0), 0, 2, Point{});
  EXPECT_EQ(Hampe(0), 44);
  EXPECT_TRUE(E(0).flags & EvtHampeBas);
}

}  // namespace
