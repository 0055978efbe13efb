/*
 * Checks which bar a measure-repeat symbol shows, and how such symbols are written out as plain
 * notes. The first suite asks only for the source bar of given bars, with a fresh staff per case.
 * The second builds a small calculated score, writes the repeats out either into an added play
 * copy or into a staff that takes the original's place, and reads the result back as text of
 * pitches and starts. Play copies go away again with SupprimePorteesDeveloppees, while
 * replacements stay.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/editing/PorteesGenerees.h"
#include "engine/layout/RepetitionsMesures.h"
#include "engine/score/Armure.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "support/PartitionsGenerees.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"

namespace {

// Four times kRepNoire. The tests give one such event per bar, so the n-th whole event starts bar
// n.
constexpr int kRepRonde = 161280;
constexpr int kRepNoire = 40320;

class RepetitionsSource : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(8); }
  // Lets one test body run several cases, each on a new score. The handles left from the previous
  // score are dropped before SetUp so that none of them is reused.
  void Reset() {
    TearDown();
    staves.clear();
    score = nullptr;
    SetUp();
  }
};

TEST_F(RepetitionsSource, BarsShownUnderSymbols) {
  struct Cas {
    const char* name;
    std::initializer_list<Evt> evts;
    std::vector<std::pair<int, int>> bars;  // bar, bar whose notes it shows
  };
  // In the four-bar case the symbol covers bars 4 to 7, so bar 6 shows 6 - 4 = 2. In the chain,
  // bar 3 looks two bars back to bar 1, which is itself a symbol and leads on to bar 0. A bar with
  // nothing before it gives its own number.
  const Cas cases[] = {
      {"two one-bar symbols", {{60, kRepRonde}, {-3, kRepRonde}, {-3, kRepRonde}, {62, kRepRonde}}, {{1, 0}, {2, 0}, {3, 3}}},
      {"two-bar symbol", {{60, kRepRonde}, {62, kRepRonde}, {-4, 2 * kRepRonde}}, {{2, 0}, {3, 1}, {4, 4}}},
      {"four-bar symbol", {{60, kRepRonde}, {62, kRepRonde}, {64, kRepRonde}, {65, kRepRonde}, {-5, 4 * kRepRonde}}, {{4, 0}, {6, 2}, {7, 3}}},
      {"chain", {{60, kRepRonde}, {-3, kRepRonde}, {-4, 2 * kRepRonde}}, {{2, 0}, {3, 0}}},
      {"bars 0 and below", {{-3, kRepRonde}, {-3, kRepRonde}}, {{0, 0}, {-1, -1}, {1, 0}}},
  };
  for (const Cas& c : cases) {
    Reset();
    PorteeHandle s = AddStaff(c.evts);
    for (auto [bar, source] : c.bars) EXPECT_EQ(MesureSourceRepetition(s, bar), source) << c.name << " bar " << bar;
  }
}

// Pitch and start of every event.
std::string ContenuRepete(PorteeHandle staff) {
  std::string out;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    const auto& e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
    // The integer division gives whole quarters: a start of 3 * 40320 prints as 3, and a start
    // inside a quarter would print like the quarter's own start.
    out += std::to_string(e.pitch) + "@" + std::to_string(GetDebutEvenement(staff, i) / kRepNoire) + " ";
  }
  return out;
}

// The destructor body frees the score before the members are destroyed, so res, declared first, is
// still alive while the score goes.
struct PartitionRepetee {
  RessourcesApplication res;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  explicit PartitionRepetee(std::initializer_list<std::pair<int, int>> evts) {
    score = NouvellePartition(nullptr);
    // Calculation stays suspended while bars and events go in. Both kinds of data are then marked
    // stale and computed once, so the tests can read event starts.
    SuspendCalculs(score);
    AjouteMesuresFin(score, 6);
    (*score)->measureCount = 6;
    staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    for (auto [p, d] : evts) testsupport::AjouteEvenement(staff, p, d);
    ReprendCalculs(score);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  }
  ~PartitionRepetee() { LiberePartition(score); }
};

TEST(RepetitionsDeveloppees, PlayCopyWritesTheRepeatedBarsOut) {
  // A written bar and two one-bar symbols: the play copy holds the bar three times.
  PartitionRepetee p({{60, kRepNoire}, {62, 3 * kRepNoire}, {-3, kRepRonde}, {-3, kRepRonde}, {-2, kRepRonde}});
  int16_t slot = GetOuCreeObjetSymbole(p.staff, 0);
  ASSERT_GE(slot, 0);
  // An arbitrary link value on the first note, to be recognised in the written-out copies.
  GetSlotPortee(p.staff, slot)->liaison.lienSortant = 7;
  ASSERT_TRUE(DeveloppeRepetitionsPartition(p.score));
  ASSERT_EQ((*p.score)->staffCount, 2);
  PorteeHandle copie = (*p.score)->staves[1];
  EXPECT_EQ((*copie)->origin, OriginePorteeDeveloppee);
  EXPECT_EQ((*copie)->sourceIndex, 0);
  EXPECT_EQ((*p.staff)->playbackSwitch2, 0);
  EXPECT_EQ(ContenuRepete(copie), "60@0 62@1 60@4 62@5 60@8 62@9 -1@12 ");
  // Each written-out note has its own slot, its links raised by the symbol's ordinal over
  // those of the bar it copies (the second symbol copies the first one's notes).
  auto lien = [&](int32_t n) {
    // A note without a slot gives -1, so it fails the comparison instead of dereferencing null.
    const ObjetPortee* o = GetObjetSymbole(copie, n);
    return o ? o->liaison.lienSortant : -1;
  };
  EXPECT_EQ(lien(0), 7);
  // Event 2 is the first note written for the first symbol, ordinal 1. Event 4 belongs to the
  // second symbol, whose ordinal 2 is added to links already raised by 1, hence 3 * 65536.
  EXPECT_EQ(lien(2), 7 + 65536);
  EXPECT_EQ(lien(4), 7 + 3 * 65536);
  EXPECT_NE(GetObjetSymbole(copie, 2), GetObjetSymbole(copie, 4));
  // Written once: the old staff is no longer played, the copy carries an origin tag.
  ASSERT_TRUE(DeveloppeRepetitionsPartition(p.score));
  EXPECT_EQ((*p.score)->staffCount, 2);
  // Removing the copy leaves the source with its symbols, since writing out never changed its
  // events.
  SupprimePorteesDeveloppees(p.score);
  EXPECT_EQ((*p.score)->staffCount, 1);
  EXPECT_EQ(ContenuRepete(p.staff), "60@0 62@1 -3@4 -3@8 -2@12 ");
}

TEST(RepetitionsDeveloppees, ReplacementTakesTheStaffsPlaceAndStays) {
  PartitionRepetee p({{60, kRepRonde}, {62, kRepRonde}, {-4, 2 * kRepRonde}});
  PorteeHandle autre = CreePorteeAvecClef(p.score, TypePorteeNotation, 1, false);
  // The new staff takes index 0 and the neighbour keeps index 1. The two-bar symbol becomes 60 at
  // quarter 8 and 62 at quarter 12.
  ASSERT_TRUE(DeveloppeRepetitionsPortee(p.score, p.staff, false));
  ASSERT_EQ((*p.score)->staffCount, 2);
  PorteeHandle neuve = (*p.score)->staves[0];
  EXPECT_EQ((*p.score)->staves[1], autre);
  EXPECT_EQ(ContenuRepete(neuve), "60@0 62@4 60@8 62@12 ");
  SupprimePorteesDeveloppees(p.score);
  EXPECT_EQ((*p.score)->staffCount, 2);
}

TEST(RepetitionsDeveloppees, StavesWithoutSymbolsAreLeftAlone) {
  PartitionRepetee p({{60, kRepRonde}, {-2, kRepRonde}});
  ASSERT_TRUE(DeveloppeRepetitionsPartition(p.score));
  // Success does not imply a new staff: without symbols the count stays at 1 and the source keeps
  // its playback switch.
  EXPECT_EQ((*p.score)->staffCount, 1);
  EXPECT_EQ((*p.staff)->playbackSwitch2, 1);
}

// A staff with microtonal steps plays through its microtonal copy: the play copy writes out the
// copy's bars, deviations included, and the source is not written out a second time.
TEST(RepetitionsDeveloppees, AMicrotonalCopyIsWrittenOutInPlaceOfItsSource) {
  PartitionRepetee p({{64, kRepRonde}, {-3, kRepRonde}, {-2, kRepRonde}});
  ASSERT_GT((*p.staff)->settingsCount, 0);
  // This reference points into the settings block of the staff, so it is used up before the call
  // that adds a staff.
  ArmureRecord& k = reinterpret_cast<PorteeDescription*>(*(*p.staff)->settings)[0].key;
  k.degres[2] = DegreExplicite;
  k.explicites[2] = {52, -40};
  GenerePorteesMicrotonales(p.score, true);
  ASSERT_EQ((*p.score)->staffCount, 2);
  PorteeHandle micro = (*p.score)->staves[1];
  ASSERT_EQ((*micro)->origin, 8);

  ASSERT_TRUE(DeveloppeRepetitionsPartition(p.score));
  ASSERT_EQ((*p.score)->staffCount, 3);
  PorteeHandle copie = (*p.score)->staves[2];
  EXPECT_EQ((*copie)->origin, OriginePorteeDeveloppee);
  EXPECT_EQ((*copie)->sourceIndex, 1);
  EXPECT_EQ((*micro)->playbackSwitch2, 0);
  EXPECT_EQ((*p.staff)->playbackSwitch2, 1);
  EXPECT_EQ(ContenuRepete(copie), "64@0 64@4 -1@8 ");
  for (int32_t n : {0, 1}) {
    const ObjetPortee* o = GetObjetSymbole(copie, n);
    // Event 1 comes from the symbol, so it shows that the deviation travels with the copied note.
    // A missing object gives 0 and fails.
    EXPECT_EQ(o != nullptr ? o->microtone : 0, -40) << n;
  }
  // The command that replaces a staff by its written-out form leaves the copies alone.
  SupprimePorteesDeveloppees(p.score);
  EXPECT_TRUE(DeveloppeRepetitionsPortee(p.score, micro, false));
  EXPECT_EQ((*p.score)->staffCount, 2);
  EXPECT_EQ((*p.score)->staves[1], micro);
}

}  // namespace
