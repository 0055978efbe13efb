#include <gtest/gtest.h>

#include "engine/score/ChampsEvenement.h"
#include "engine/links/Hampes.h"
#include "engine/score/Tablature.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "support/HitsFixture.h"

// Own stems are three and a half line spacings (28); notes sit at y = 100 - pitch.
namespace {
class Stems : public HitsFixture {};
constexpr int kNoireHampes = 40320;
constexpr int E = 20160;
constexpr int kLigatureHampes = EvtLigature;
}  // namespace

TEST_F(Stems, BeamedNotesRunToTheBeamLine) {
  Layout(2);
  // A beamed pair a third apart (x 40 and 60), then a lone quarter and a whole note.
  PorteeHandle s = Staff({{60, E, kLigatureHampes}, {64, E}, {62, kNoireHampes}, {-1, 2 * kNoireHampes}, {60, 161280}});
  // Stem ends (50, 12) and (70, 8); each stem meets that line one head width past its own.
  EXPECT_EQ(GetLongueurHampe(s, 0), 30);
  EXPECT_EQ(GetLongueurHampe(s, 1), 30);
  EXPECT_EQ(GetLongueurHampe(s, 2), 28);
  EXPECT_EQ(GetLongueurHampe(s, 4), 28);  // a long note keeps its own stem
  EXPECT_EQ(GetLongueurHampe(s, 9), 0);
}

TEST_F(Stems, BeamSlopeLimit) {
  Layout(2);
  PorteeHandle s = Staff({{55, E, kLigatureHampes}, {84, E}, {-2, 120960}});
  struct Cas {
    int pente, bas, y1, y2, a1, a2;
  } cas[] = {
      {100, 0, 17, -12, 17, -12},  // 100 turns the limit off
      {50, 0, 17, -12, 12, -12},   // at most 8 x 3 apart: the lower end rises
      {50, 0, -12, 17, -12, 12},
      {50, 1, 40, 69, 45, 69},     // stems down: the upper end comes down
      {50, 1, 69, 40, 69, 45},
      {-10, 0, 17, -12, 17, -12},  // a negative limit does nothing
  };
  for (const Cas& c : cas) {
    (*s)->tabMarkSizes[3] = static_cast<uint8_t>(c.pente);
    Ev(s, 0).flags = static_cast<uint8_t>(kLigatureHampes | (c.bas ? EvtHampeBas : 0));
    Ev(s, 1).flags = c.bas ? EvtHampeBas : 0;
    int32_t y1 = c.y1, y2 = c.y2;
    AjusteLigneLigature(&doc, s, 0, 1, 50, &y1, 70, &y2);
    EXPECT_EQ(y1, c.a1) << c.pente << " " << c.y1;
    EXPECT_EQ(y2, c.a2) << c.pente << " " << c.y1;
  }
}

TEST_F(Stems, InnerNotesAndBeamCountMoveTheLine) {
  Layout(2);
  // The middle note (y 21) needs the beam at 21 - 28 = -7 at most.
  PorteeHandle s = Staff({{60, E, kLigatureHampes}, {79, E, kLigatureHampes}, {60, E}, {-2, 100800}});
  int32_t y1 = 12, y2 = 12;
  AjusteLigneLigature(&doc, s, 0, 2, 50, &y1, 90, &y2);
  EXPECT_EQ(y1, -7);
  EXPECT_EQ(y2, -7);
  // Three beams: (3 - 2) x (12 + 6) / 4 = 4.5, rounded to 5 more.
  PorteeHandle t = Staff({{60, 5040, kLigatureHampes}, {60, 5040}, {-2, 151200}});
  y1 = 12, y2 = 12;
  AjusteLigneLigature(&doc, t, 0, 1, 50, &y1, 60, &y2);
  EXPECT_EQ(y1, 7);
  EXPECT_EQ(y2, 7);
}

TEST_F(Stems, StemEndAndBeamUnderThePoint) {
  Layout(2);
  PorteeHandle s = Staff({{60, kNoireHampes}, {60, kNoireHampes, EvtHampeBas}, {60, E, kLigatureHampes}, {64, E}, {-2, kNoireHampes}});
  // Stem up at x 50 ending at y 12; stem down at x 80 ending at y 68.
  EXPECT_EQ(GetIndexBoutHampeAtPoint(&doc, s, 50, 8, -1), 0);  // 4 points past the end
  EXPECT_EQ(GetIndexBoutHampeAtPoint(&doc, s, 50, 7, -1), -1);
  EXPECT_EQ(GetIndexBoutHampeAtPoint(&doc, s, 50, 38, -1), -1);
  EXPECT_EQ(GetIndexBoutHampeAtPoint(&doc, s, 80, 72, -1), 1);
  EXPECT_EQ(GetIndexBoutHampeAtPoint(&doc, s, 80, 60, -1), -1);
  // The beam of events 2 and 3 runs from (130, 12) to (160, 8).
  int32_t premier = -1, dernier = -1;
  EXPECT_EQ(GetLigatureAtPoint(&doc, s, 140, 12, -1, &premier, &dernier), 1);
  EXPECT_EQ(premier, 2);
  EXPECT_EQ(dernier, 3);
  EXPECT_EQ(GetLigatureAtPoint(&doc, s, 140, 16, -1, &premier, &dernier), 0);
  EXPECT_EQ(GetLigatureAtPoint(&doc, s, 165, 8, -1, &premier, &dernier), 0);  // past the beam
  // Only shown staves of standard notes.
  (*s)->shown = 0;
  EXPECT_EQ(GetIndexBoutHampeAtPoint(&doc, s, 50, 8, -1), -1);
  EXPECT_EQ(GetLigatureAtPoint(&doc, s, 140, 12, -1, &premier, &dernier), 0);
  (*s)->shown = 1;
  (*s)->kind = TypePorteeTempo;
  EXPECT_EQ(GetIndexBoutHampeAtPoint(&doc, s, 50, 8, -1), -1);
}

TEST_F(Stems, StoredPositionsAndHeads) {
  Layout(2);
  PorteeHandle s = Staff({{60, kNoireHampes}, {64, kNoireHampes}, {-2, 80640}});
  SetPositionDessinee(Ev(s, 1), 30, 60);
  EXPECT_EQ(GetIndexSymbolePositionAtPoint(&doc, s, Point{33, 57}, 0, 0), 1);
  EXPECT_EQ(GetIndexSymbolePositionAtPoint(&doc, s, Point{34, 57}, 0, 0), -1);
  EvenementRecord r{};
  r.pitch = 60;
  EXPECT_EQ(GetEvenementMemeHauteurAtPoint(&doc, s, 45, 40, &r), 0);
  EXPECT_EQ(GetEvenementMemeHauteurAtPoint(&doc, s, 51, 40, &r), -1);  // off the head
  r.pitch = 61;
  EXPECT_EQ(GetEvenementMemeHauteurAtPoint(&doc, s, 45, 40, &r), -1);
  (*s)->kind = TypePorteeBatterie;  // a drum staff takes any pitch
  EXPECT_EQ(GetEvenementMemeHauteurAtPoint(&doc, s, 45, 40, &r), 0);
}

TEST_F(Stems, TablatureStaffGetsItsOwnPositionRoutineBack) {
  Layout(2);
  PorteeHandle s = Staff({{60, kNoireHampes}, {-2, 120960}}, TypePorteeTablature);
  ASSERT_NE(GetStaffTable(s, 0), nullptr);  // shown as notation
  (*s)->ops.positionPoints = Y;
  GetIndexBoutHampeAtPoint(&doc, s, 50, 12, -1);
  EXPECT_EQ((*s)->ops.positionPoints, &Y);
  int32_t premier, dernier;
  GetLigatureAtPoint(&doc, s, 60, 12, -1, &premier, &dernier);
  EXPECT_EQ((*s)->ops.positionPoints, &Y);
  SetPositionDessinee(Ev(s, 0), 30, 60);
  EXPECT_EQ(GetIndexSymbolePositionAtPoint(&doc, s, Point{30, 60}, 0, 0), 0);
  EXPECT_EQ((*s)->ops.positionPoints, &Y);
  LibereTablaturePortee(s);
}
