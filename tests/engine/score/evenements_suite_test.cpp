#include <gtest/gtest.h>

#include "engine/score/Evenements.h"
#include "reglages_fixture.h"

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
