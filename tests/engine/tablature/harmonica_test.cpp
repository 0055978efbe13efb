// Harmonica models and holes: the built-in models transposed to the staff's key, the working
// table's bent and over rows, the pitch of a position, the holes given to single notes and
// chords, and the smoothing of single notes towards their neighbours.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"

namespace {

constexpr uint8_t kFixe = 0x20;

class Harmonica : public ::testing::Test {
 protected:
  ObservateursModele avant{};
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  void SetUp() override {
    avant = Observateurs();
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    score = NouvellePartition(nullptr);
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    ASSERT_NE(staff, nullptr);
    ASSERT_NE(GetStaffTable(staff, PartieHarmonica), nullptr);
    ASSERT_NE(D(), nullptr);
    D()->modelId = 0;
    D()->baseNote = 60;
    D()->bends = 0;
    D()->overNotes = 0;
  }
  void TearDown() override {
    if (score != nullptr) LiberePartition(score);
    InstalleObservateurs(avant);
  }
  DonneesHarmonica* D() { return DonneesHarmonicaPartie(*GetPartStaffRecord(staff)); }
  // Events of pitches; `chord` links each to the next.
  void Notes(const std::vector<int8_t>& pitches, bool chord = false) {
    for (size_t i = 0; i < pitches.size(); ++i)
      testsupport::AjouteNotesGravees(staff, {{pitches[i], testsupport::kNoire,
                                               static_cast<uint8_t>(chord && i + 1 < pitches.size() ? EvtChaine : 0)}});
  }
  EvenementRecord& E(int32_t i) { return *EvenementPartie(staff, i); }
  int32_t Trou(int32_t i) { return static_cast<uint16_t>(E(i).secondLink) & 0xFF; }
  int32_t Rangee(int32_t i) { return static_cast<uint16_t>(E(i).secondLink) >> 8; }
};

}  // namespace

// Chords take the row that holds most of their notes; a single note the first row that plays
// it; the pair of closed runs beats run 0 alone, an open last run never counts; of 17 chord
// notes the 17th keeps no position; a fixed note keeps its own.
TEST_F(Harmonica, ChordsAndNotesGetTheirHolesAndRowBytes) {
  struct Cas {
    const char* nom;
    std::vector<int8_t> notes;
    std::vector<int32_t> trous, rangees;
  };
  const Cas cas[] = {
      {"C major chord", {60, 64, 67}, {0, 1, 2}, {0x21, 0x11, 0x01}},
      {"a single G is drawn on hole 1", {67}, {1}, {0x00}},
      {"the octave: two closed runs", {64, 76}, {1, 4}, {0x11, 0x01}},
      {"60 and 96: the last run is open", {60, 96}, {0, 255}, {0x11, 0x01}},
      {"no row plays it", {61}, {255}, {255}},
  };
  for (const Cas& c : cas) {
    (*staff)->eventCount = 0;
    Notes(c.notes, c.notes.size() > 1);
    CalculeDoigtesHarmonica(staff);
    for (size_t i = 0; i < c.notes.size(); ++i) {
      EXPECT_EQ(Trou(static_cast<int32_t>(i)), c.trous[i]) << c.nom << " " << i;
      EXPECT_EQ(Rangee(static_cast<int32_t>(i)), c.rangees[i]) << c.nom << " " << i;
    }
  }
  EXPECT_EQ(D()->fingeringDone, 1);

  // 17 notes of one chord: 16 collected
  (*staff)->eventCount = 0;
  std::vector<int8_t> dixSept;
  for (int i = 0; i < 17; ++i) dixSept.push_back(static_cast<int8_t>(60 + (i % 10)));
  Notes(dixSept, true);
  CalculeDoigtesHarmonica(staff);
  EXPECT_EQ(Trou(16), 255);
  EXPECT_EQ(Rangee(16), 255);

  // a fixed note keeps its position
  (*staff)->eventCount = 0;
  Notes({67});
  E(0).flags = kFixe;
  E(0).secondLink = static_cast<int16_t>(3 | (1 << 8));
  CalculeDoigtesHarmonica(staff);
  EXPECT_EQ(Trou(0), 3);
  EXPECT_EQ(Rangee(0), 1);

  // an unknown model leaves every note without a position
  (*staff)->eventCount = 0;
  Notes({60, 62});
  D()->modelId = 42;
  CalculeDoigtesHarmonica(staff);
  EXPECT_EQ(Trou(0), 255);
  EXPECT_EQ(Rangee(1), 255);
  EXPECT_EQ(HauteurTrouHarmonica(staff, 1, 0), -1);
}

// The working table: a major model's bends (hole 4, 72 blown and 74 drawn: row 2 = 73 alone),
// its over-notes (hole 6: row 15 = 82; hole 7: row 14 = 85), a valved model in G keeping its
// zero valve entries, and the pitch of a position.
TEST_F(Harmonica, TheWorkingTableAndThePitchOfAPosition) {
  D()->bends = 1;
  D()->overNotes = 1;
  TrousHarmonica t;
  ASSERT_TRUE(PrepareTrousHarmonica(0, staff, &t));
  EXPECT_EQ(t.rows[2][3], 73);
  for (int k = 3; k < 14; ++k) EXPECT_EQ(t.rows[k][3], 0) << k;
  EXPECT_EQ(t.rows[15][5], 82);
  EXPECT_EQ(t.rows[14][6], 85);
  EXPECT_EQ(t.rows[14][5], 0);
  EXPECT_EQ(t.rows[3][2], 0);   // hole 3 draw 71 above blow 67: no blow bend
  EXPECT_EQ(t.rows[4][2], 69);  // draw 71 - 2, still above 67
  EXPECT_EQ(t.rows[8][2], 0);   // 71 - 4 = 67 is not above the blow reed

  D()->bends = 0;
  D()->overNotes = 0;
  ASSERT_TRUE(PrepareTrousHarmonica(0, staff, &t));
  EXPECT_EQ(t.rows[2][3], 0);
  EXPECT_EQ(t.rows[15][5], 0);

  D()->baseNote = 67;
  ASSERT_TRUE(PrepareTrousHarmonica(7, staff, &t));
  EXPECT_EQ(t.model.blow[0], 67);
  EXPECT_EQ(t.rows[2][0], 68);  // draw -1: 61 + 7
  EXPECT_EQ(t.rows[2][4], 0);   // a zero valve entry stays zero
  EXPECT_EQ(t.rows[3][2], 0);

  D()->baseNote = 60;
  D()->modelId = 1;  // chromatic
  EXPECT_EQ(HauteurTrouHarmonica(staff, 3, 0), 61);  // blow slide
  EXPECT_EQ(HauteurTrouHarmonica(staff, 0, 1), 65);
  EXPECT_EQ(HauteurTrouHarmonica(staff, 1, 20), -1);
  D()->modelId = 0;
  EXPECT_EQ(HauteurTrouHarmonica(staff, 14, 6), 85);
  EXPECT_EQ(HauteurTrouHarmonica(staff, 15, 5), 82);
  EXPECT_EQ(HauteurTrouHarmonica(staff, 2, 3), 73);
  int32_t rangee = 0, trou = 0;
  PositionHauteurHarmonica(staff, 67, &rangee, &trou);
  EXPECT_EQ(rangee, 0);
  EXPECT_EQ(trou, 1);
  PositionHauteurHarmonica(staff, 61, &rangee, &trou);
  EXPECT_EQ(rangee, 255);
  EXPECT_EQ(trou, 255);
  ModeleHarmonica m{};
  EXPECT_FALSE(GetModeleHarmonica(9, staff, &m));
  ASSERT_TRUE(GetModeleHarmonica(5, staff, &m));
  EXPECT_EQ(m.baseNote, 60);
  EXPECT_EQ(m.blow[0], 60);  // the 16-hole chromatic at base 48 moved up an octave
  EXPECT_STREQ(GetNomModeleHarmonica(0, true), "Diatonique Majeur");
  EXPECT_STREQ(GetNomModeleHarmonica(0, false), "Diatonic Major");

  // a custom model's counts from outside are held to the rows
  D()->custom.holeCount = 300;
  D()->custom.primeCount = 99;
  ASSERT_TRUE(GetModeleHarmonica(-1, staff, &m));
  EXPECT_EQ(m.holeCount, 20);
  EXPECT_EQ(m.primeCount, 20);
}

// Smoothing: a single note moves to the row and hole of the same breath nearest its
// neighbour's; a note whose row byte has bit 7 alone set is left.
TEST_F(Harmonica, SmoothingMovesASingleNoteTowardsItsNeighbour) {
  D()->modelId = 1;  // chromatic: 72 on holes 3 and 4 blown
  TrousHarmonica t;
  ASSERT_TRUE(PrepareTrousHarmonica(1, staff, &t));
  EvenementRecord e{};
  e.pitch = 72;
  e.secondLink = static_cast<int16_t>(3 | (1 << 8));
  ASSERT_TRUE(ChoisitTrouVoisin(&t, &e, 5, 1));
  EXPECT_EQ(static_cast<uint16_t>(e.secondLink) & 0xFF, 4);
  EXPECT_EQ(static_cast<uint16_t>(e.secondLink) >> 8, 1);
  // drawn neighbour: the same breath has no 72 drawn, so the draw-slide row (hole 3) answers
  // before the blow row
  e.secondLink = static_cast<int16_t>(3 | (1 << 8));
  ASSERT_TRUE(ChoisitTrouVoisin(&t, &e, 3, 0));
  EXPECT_EQ(static_cast<uint16_t>(e.secondLink) & 0xFF, 3);
  EvenementRecord garde{};
  garde.pitch = 72;
  garde.secondLink = static_cast<int16_t>(3 | (0x80 << 8));
  EXPECT_FALSE(ChoisitTrouVoisin(&t, &garde, 4, 1));
  EXPECT_EQ(static_cast<uint16_t>(garde.secondLink) & 0xFF, 3);

  // on the staff: 72 after a note on hole 5 blown moves from hole 3 to hole 4
  D()->optimiseMoves = 1;
  Notes({76, 72});
  CalculeDoigtesHarmonica(staff);
  EXPECT_EQ(Trou(0), 5);
  EXPECT_EQ(Trou(1), 4);
  D()->optimiseMoves = 0;
  CalculeDoigtesHarmonica(staff);
  EXPECT_EQ(Trou(1), 3);
}
