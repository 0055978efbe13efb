#include <gtest/gtest.h>

#include "engine/drawing/PrimitivesPortee.h"
#include "engine/prefs/OptionsSaisie.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/tools/EvenementsAuPoint.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/TempsEvenements.h"
#include "support/HitsFixture.h"
#include "support/ReglagesFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"

class EvenementsSuite : public ReglagesFixture {};

TEST_F(EvenementsSuite, PitchIsWorkedOutAgainFromTheAccidentalByteAndTheKey) {
  MakeScore(4);
  // Measure 0 in C major, measure 1 in B-flat major.
  PorteeHandle s = Portee(0, {{61, 161280}, {70, 40320}, {0, 40320}, {-1, 40320}, {64, 40320}});
  ArmureRecord siBemol = Cle(8);
  SetReglagePorteeMesure(s, 1, &siBemol, nullptr, 2, 0, -1);
  struct Cas {
    int n;
    int notation;
    int attendu;
  } cas[] = {
      {0, 2, 61},  // C sharp, accidental in force: unchanged
      {0, 0, 60},  // natural
      {0, 3, 59},  // C flat
      {0, 4, 62},  // C double sharp
      {1, 2, 70},  // B flat from the key of measure 1
      {1, 0, 71},  // B natural
      {2, 3, 0},   // below the note range: left as it was
      {3, 0, -1},  // a rest keeps its pitch
  };
  for (const Cas& c : cas) {
    Ev(s, c.n).pitch = static_cast<int8_t>(c.n == 0 ? 61 : c.n == 1 ? 70 : c.n == 2 ? 0 : -1);
    Ev(s, c.n).notation = static_cast<int8_t>(c.notation);
    RecalculeHauteurSymbole(s, c.n);
    EXPECT_EQ(+Ev(s, c.n).pitch, c.attendu) << c.n << " " << c.notation;
  }
  // Indexes outside the staff change nothing.
  RecalculeHauteurSymbole(s, -1);
  RecalculeHauteurSymbole(s, 5);
  RecalculeHauteurSymbole(nullptr, 0);
  EXPECT_EQ(+Ev(s, 4).pitch, 64);
}

TEST_F(EvenementsSuite, EditingFlagIsClearedOnlyOnASelectedStaff) {
  MakeScore(2);
  PorteeHandle s = AddStaff();
  (*s)->editingState = 1;
  FinEditionSiSelection(s);
  EXPECT_EQ(+(*s)->editingState, 1);
  (*s)->selected = 1;
  FinEditionSiSelection(s);
  EXPECT_EQ(+(*s)->editingState, 0);
  FinEditionSiSelection(nullptr);
}

namespace {

constexpr int Q = 40320;

class InsertionAuClic : public HitsFixture {
 protected:
  void SetUp() override {
    SetOptionSansDecalage(false);
    SetOptionSilencesAuto(true);
  }
  static EvenementRecord Note(int pitch, int duration = Q) {
    EvenementRecord r;
    InitSymbole(&r, pitch, duration);
    return r;
  }
  int32_t Clic(PorteeHandle s, int x, const EvenementRecord& r, bool remplace = true) {
    return InsereSymboleAuPoint(&doc, s, x, 0, &r, 0, false, false, remplace, false);
  }
};

}  // namespace

TEST_F(InsertionAuClic, JoiningAChordTakesTheShiftOfTheMemberJoined) {
  Layout(2);
  PorteeHandle s = Staff({{60, Q}, {-2, 3 * Q}});
  Ev(s, 0).shift = 30;
  // On the head of the note at 0: the new note joins its chord, higher pitch first.
  EXPECT_EQ(Clic(s, 45, Note(64)), 0);
  EXPECT_EQ(Contenu(s), (std::vector<std::pair<int, int>>{{64, Q}, {60, Q}, {-2, 3 * Q}}));
  EXPECT_EQ(+Ev(s, 0).shift, 30);
  EXPECT_EQ(+Ev(s, 1).shift, 30);
  EXPECT_TRUE(Ev(s, 0).flags & EvtChaine);
  // The selection moves to just after the new symbol.
  EXPECT_EQ((*score)->selectionStart, Q);
  EXPECT_EQ((*score)->selectionEnd, Q);
  EXPECT_EQ((*score)->firstSelectedStaff, 0);

  // With the no-shift option the new note's byte is 0 and the others keep theirs.
  SetOptionSansDecalage(true);
  EXPECT_EQ(Clic(s, 45, Note(67)), 0);
  EXPECT_EQ(+Ev(s, 0).shift, 0);
  EXPECT_EQ(+Ev(s, 1).shift, 30);
}

TEST_F(InsertionAuClic, ALoneNoteTakesTheShiftOfTheClickDistance) {
  Layout(2);
  SetZoomResolution(72);
  PorteeHandle s = Staff({{60, Q}, {-2, 3 * Q}});
  // Into the measure rest: the note follows the first one at x 80; the room after it is
  // half of 40 less the head width 10, so 5 units right are half of it, and the note is
  // drawn where it was clicked.
  int32_t n = Clic(s, 85, Note(62));
  ASSERT_EQ(n, 1);
  EXPECT_EQ(Contenu(s), (std::vector<std::pair<int, int>>{{60, Q}, {62, Q}, {-2, 2 * Q}}));
  EXPECT_EQ(+Ev(s, 1).shift, 50);
  EXPECT_EQ(GetXEvenement(s, 1), 85);
  EXPECT_EQ(+Ev(s, 0).shift, 0);
}

// A click on the third beat of a measure rest between notes: the note goes on that beat, the
// beats before it stay rests.
TEST_F(InsertionAuClic, InsideAMeasureRestTheSymbolGoesAtTheBeatClicked) {
  Layout(3);
  PorteeHandle s = Staff({{60, 4 * Q}, {-2, 4 * Q}, {62, 4 * Q}});
  const int32_t x = TimeToPixel(score, 161280 + 2 * Q + Q / 4);
  const int32_t n = Clic(s, x, Note(67));
  ASSERT_GE(n, 0);
  int32_t note = -1;
  for (int32_t i = 0; i < (*s)->eventCount; ++i)
    if (Ev(s, i).pitch == 67) note = i;
  ASSERT_GE(note, 0);
  EXPECT_EQ(GetDebutEvenement(s, note), 161280 + 2 * Q);
  EXPECT_EQ(GetTempsDebutMesure(score, 2), 2 * 161280);  // the measure keeps its length
  int32_t derniere = -1;
  for (int32_t i = 0; i < (*s)->eventCount; ++i)
    if (Ev(s, i).pitch == 62) derniere = i;
  ASSERT_GE(derniere, 0);
  EXPECT_EQ(GetDebutEvenement(s, derniere), 2 * 161280);
}

TEST_F(InsertionAuClic, BeyondTheEndWithinTheGroupTheSymbolGoesAtTheTime) {
  Layout(3);
  PorteeHandle a = Staff({{60, Q}});
  PorteeHandle b = Staff({{62, 161280}, {64, 161280}});
  (*a)->joinToNext = 1;
  (*a)->groupRole = (*b)->groupRole = 2;
  // x 260 is half a beat into measure 1, where staff b still holds music.
  const int32_t t = 161280 + 20 * 1008;
  ASSERT_EQ(Clic(a, 260, Note(67)), 3);
  EXPECT_EQ(GetDebutEvenement(a, 3), t);
  EXPECT_EQ(Contenu(a), (std::vector<std::pair<int, int>>{
                            {60, Q}, {-2, 3 * Q}, {-1, t - 161280}, {67, Q}, {-2, 161280 - (t - 161280) - Q}}));

  // Alone, the staff takes the symbol at the start of the measure.
  (*a)->joinToNext = 0;
  (*a)->groupRole = (*b)->groupRole = 0;
  PorteeHandle c = Staff({{60, Q}});
  ASSERT_GE(Clic(c, 260, Note(67)), 0);
  EXPECT_EQ(Contenu(c), (std::vector<std::pair<int, int>>{{60, Q}, {-2, 3 * Q}, {67, Q}, {-2, 3 * Q}}));
}

TEST_F(InsertionAuClic, PitchAndStemFromTheStaffKind) {
  Layout(2);
  PorteeHandle s = Staff({{60, Q}, {-2, 3 * Q}});
  (*s)->ops.hauteurAPosition = [](PorteeHandle, int32_t, int32_t y, uint8_t, EvenementRecord* ev, bool) {
    if (y < 0) return -2;
    ev->pitch = static_cast<int8_t>(100 - y);
    return 0;
  };
  (*s)->ops.positionEcran = [](PorteeHandle, int32_t, int32_t, EvenementRecord* ev, int8_t* out) {
    *out = ev->pitch >= 71 ? -1 : 1;
    return 100 - ev->pitch;
  };
  EvenementRecord r = Note(0);
  ASSERT_EQ(InsereSymboleAuPoint(&doc, s, 85, 28, &r, 0, true, true, true, false), 1);
  EXPECT_EQ(+Ev(s, 1).pitch, 72);
  EXPECT_TRUE(Ev(s, 1).flags & EvtHampeBas);
  ASSERT_EQ(InsereSymboleAuPoint(&doc, s, 125, 35, &r, 0, true, true, true, false), 2);
  EXPECT_EQ(+Ev(s, 2).pitch, 65);
  EXPECT_FALSE(Ev(s, 2).flags & EvtHampeBas);

  // No pitch under the point, or a symbol ending past measure 7998: nothing changes.
  // Each failure also clears the staff's selection highlight.
  auto avant = Contenu(s);
  IxelDrawLogClear();
  EXPECT_EQ(InsereSymboleAuPoint(&doc, s, 165, -5, &r, 0, true, true, true, false), -1);
  EXPECT_EQ(Clic(s, 40 + 200 * 7999, Note(60)), -1);
  EXPECT_EQ(Contenu(s), avant);
  std::string clear = "HiliteStaffSelection " + std::to_string((*s)->index) + " -1\n";
  EXPECT_EQ(IxelDrawLogText(), clear + clear);
  EXPECT_EQ(InsereSymboleAuPoint(&doc, nullptr, 85, 0, &r, 0, false, false, true, false), -1);
  EXPECT_EQ(InsereSymboleAuPoint(&doc, s, 85, 0, nullptr, 0, false, false, true, false), -1);
}

TEST_F(InsertionAuClic, MarkedEventsGoAndTheNewEventIsFollowed) {
  Layout(2);
  PorteeHandle s = Staff({{60, Q}, {62, Q}, {64, Q}, {-2, Q}});
  Ev(s, 1).marks |= MarqueASupprimer;
  // On the head of the third note, drawn at x 120.
  EXPECT_EQ(Clic(s, 125, Note(67)), 1);
  EXPECT_EQ(Contenu(s), (std::vector<std::pair<int, int>>{{60, Q}, {67, Q}, {64, Q}, {-2, 2 * Q}}));
  EXPECT_TRUE(Ev(s, 1).flags & EvtChaine);
  for (int i = 0; i < (*s)->eventCount; ++i) EXPECT_NE(+Ev(s, i).shift, -128) << i;
  EXPECT_EQ((*score)->selectionStart, 2 * Q);
}

TEST_F(InsertionAuClic, EngraverPositionIsTheMeanOfTheNeighbours) {
  Layout(2);
  PorteeHandle s = Staff({{60, Q}, {64, Q}, {-2, 2 * Q}});
  SetPositionGraveur(Ev(s, 0), 1.0f);
  SetPositionGraveur(Ev(s, 1), 2.0f);
  SetPositionGraveur(Ev(s, 2), 3.0f);
  // Without the engraver nothing is set.
  ASSERT_EQ(Clic(s, 45, Note(67)), 0);
  EXPECT_EQ(GetPositionGraveur(Ev(s, 0)), 0.0f);
  (*score)->engraverSettings.actif = 1;
  // A new first member of the second chord: between the note before it and its chord.
  ASSERT_EQ(Clic(s, 85, Note(69)), 2);
  EXPECT_EQ(GetPositionGraveur(Ev(s, 2)), 1.5f);
  // At the staff's end: the previous event's + 1.
  PorteeHandle t = Staff({{60, 3 * Q}});
  SetPositionGraveur(Ev(t, 0), 4.0f);
  ASSERT_EQ(Clic(t, 165, Note(62)), 1);
  ASSERT_EQ((*t)->eventCount, 2);
  EXPECT_EQ(GetPositionGraveur(Ev(t, 1)), 5.0f);
}

TEST_F(InsertionAuClic, ASymbolMayEndAtTheEndOfMeasure7998) {
  Layout(8000);
  PorteeHandle s = Staff({});
  const int x = 40 + 200 * 7998 + 120;  // the last beat of measure 7998
  EXPECT_EQ(Clic(s, x + 1, Note(60)), -1);
  EXPECT_EQ((*s)->eventCount, 0);
  EXPECT_EQ(Clic(s, x - 1, Note(60)), 7998);
  EXPECT_EQ(GetDebutEvenement(s, 7998), 7998 * 161280);
}
