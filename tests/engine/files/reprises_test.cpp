/*
 * Turns short lists of bar actions into a play order and compares it with the expected bars,
 * counted from 0. The fixture copies the described actions into a new handle on the score, sorts
 * them, runs the calculation and reads back one column of the entries. The score holds both the
 * action and the play-order handles, so whoever replaces one disposes the old one first, and the
 * fixture frees both before the score itself. The sort is also tested alone: it takes the index of
 * a record and returns the place where that record ends up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/files/Reprises.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/OrdreJeu.h"
#include "support/ScoreFixture.h"

namespace {

constexpr int32_t kMesure = 161280;  // one 4/4 measure

// The defaults let a test name only the leading fields; the rest stay zero.
struct Act {
  int16_t bar;
  int32_t pos;
  int32_t code;
  int32_t trigger = 0;
  int16_t count = 0;      // TriggerParameter
  int16_t number = 0;     // ActionParameter
  int32_t activation = 0;
  int32_t barline = 0;
  std::vector<int> passes = {};
};

// Bar actions as the predefined types set them up.
const Act kRepriseDebut{0, 1, 13, 0, 0, 0, 0, 6};
// The count is the number of times it sends the player back: with 1 at bar 2, bars 0 to 2 play
// twice, with 2 they play three times.
const Act kRepriseFin{0, 3, 14, 1, 1, 0, 0, 8};
const Act kVoltaFin{0, 3, 12};
const Act kFine{0, 3, 1, 4};
const Act kDaCapoAlFine{0, 3, 3, 1, 0, 0, 2};
const Act kSegno{0, 2, 7};
const Act kCoda{0, 2, 8};
const Act kVersCoda{0, 3, 6, 4};
const Act kDalSegnoAlCoda{0, 3, 5, 0, 0, 0, 1};
const Act kMarqueDebut{0, 0, 9, 0, 0, 0, 0, 5};
const Act kMarqueFin{0, 3, 10, 0, 0, 0, 0, 7};

// Works on a copy, so the shared templates above keep bar 0.
Act En(Act a, int16_t bar) {
  a.bar = bar;
  return a;
}
// The passes are counted from 1 and list the times through on which the ending is played.
Act Volta(int16_t bar, std::vector<int> passes) { return Act{bar, 1, 11, 3, 0, 0, 0, 0, passes}; }

class Reprises : public ScoreFixture {
 protected:
  // Replaces the actions of the score. The sort at the end lets tests list them in any order, as
  // the volta case does.
  void Pose(const std::vector<Act>& acts) {
    Handle h = IxelNewHandleClear(static_cast<int32_t>(acts.size() * sizeof(ActionMesure)), FourCC("T098"));
    ASSERT_NE(h, nullptr);
    auto* a = reinterpret_cast<ActionMesure*>(*h);
    for (size_t i = 0; i < acts.size(); ++i) {
      const Act& x = acts[i];
      a[i].Bar = x.bar;
      a[i].BarlinePosition = x.pos;
      a[i].Action = x.code;
      a[i].TriggerType = x.trigger;
      a[i].TriggerParameter = x.count;
      a[i].ActionParameter = x.number;
      a[i].ActionActivation = x.activation;
      a[i].Type = x.barline;
      // Pass 1 is stored at index 0 of the mask.
      for (int p : x.passes) a[i].TriggerMask[p - 1] = 1;
    }
    IxelDisposeHandle((*score)->barActions);
    (*score)->barActions = h;
    (*score)->barActionCount = static_cast<int16_t>(acts.size());
    TrieActionsMesures(score);
  }
  // Reads one column of the play order, chosen by a member pointer. A score without a play order
  // gives an empty vector.
  std::vector<int32_t> Champ(int32_t EntreeOrdreJeu::*champ) {
    std::vector<int32_t> out;
    if ((*score)->playOrder == nullptr) return out;
    const auto* e = reinterpret_cast<const EntreeOrdreJeu*>(*(*score)->playOrder);
    for (int32_t i = 0; i < (*score)->playOrderCount; ++i) out.push_back(e[i].*champ);
    return out;
  }
  std::vector<int32_t> Ordre(const std::vector<Act>& acts) {
    Pose(acts);
    CalculeOrdreLecture(score);
    // The handle must hold exactly the entries counted, with no spare room left over from the
    // calculation.
    EXPECT_EQ(IxelGetHandleSize((*score)->playOrder),
              (*score)->playOrderCount * static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
    return Champ(&EntreeOrdreJeu::mesure);
  }
  // Frees the handles while the score still exists, then clears the pointer. A second call does
  // nothing, so a test may free its score early and TearDown can still run.
  void Libere() {
    if (score == nullptr) return;
    IxelDisposeHandle((*score)->barActions);
    IxelDisposeHandle((*score)->playOrder);
    ScoreFixture::TearDown();
    score = nullptr;
    staves.clear();
  }
  void TearDown() override { Libere(); }
};

TEST_F(Reprises, UnfoldsRepeatsVoltasAndJumps) {
  Act repriseFin2 = En(kRepriseFin, 2);
  repriseFin2.count = 2;
  Act dsUneFois = En(kDalSegnoAlCoda, 3);
  dsUneFois.trigger = 1;
  // In the volta case bar 2 belongs to pass 1 only, so the second time through goes 0, 1, 3. In
  // the coda case the Dal Segno at bar 3 returns to bar 1, and the jump at bar 2, passed over the
  // first time, now leads to bar 4. The start marker begins at bar 3, yet the repeat goes back to
  // bar 0, as there is no repeat start.
  struct Cas {
    const char* nom;
    int mesures;
    std::vector<Act> actions;
    std::vector<int32_t> ordre;
  };
  const Cas cas[] = {
      {"no actions", 5, {}, {0, 1, 2, 3, 4}},
      {"repeat end", 5, {En(kRepriseFin, 2)}, {0, 1, 2, 0, 1, 2, 3, 4}},
      {"repeat end twice", 5, {repriseFin2}, {0, 1, 2, 0, 1, 2, 0, 1, 2, 3, 4}},
      {"repeat start and end", 4, {En(kRepriseDebut, 1), En(kRepriseFin, 2)}, {0, 1, 2, 1, 2, 3}},
      {"two repeat ends", 2, {En(kRepriseFin, 0), En(kRepriseFin, 1)}, {0, 0, 1}},
      {"voltas",
       5,
       {En(kRepriseFin, 2), En(kVoltaFin, 2), Volta(2, {1}), Volta(3, {2}), En(kVoltaFin, 3)},
       {0, 1, 2, 0, 1, 3, 4}},
      {"da capo al fine", 5, {En(kFine, 1), En(kDaCapoAlFine, 4)}, {0, 1, 2, 3, 4, 0, 1}},
      {"no repeat after da capo",
       5,
       {En(kRepriseFin, 1), En(kFine, 3), En(kDaCapoAlFine, 4)},
       {0, 1, 0, 1, 2, 3, 4, 0, 1, 2, 3}},
      {"dal segno al coda",
       6,
       {En(kSegno, 1), En(kVersCoda, 2), En(kDalSegnoAlCoda, 3), En(kCoda, 4)},
       {0, 1, 2, 3, 1, 2, 4, 5}},
      {"coda met without a jump", 4, {En(kCoda, 2)}, {0, 1}},
      {"fine without al fine", 5, {En(kFine, 1)}, {0, 1}},
      {"start marker", 7, {En(kMarqueDebut, 3), En(kRepriseFin, 5)}, {3, 4, 5, 0, 1, 2, 3, 4, 5, 6}},
      {"end marker", 10, {En(kMarqueFin, 5)}, {0, 1, 2, 3, 4, 5}},
      {"dal segno without segno", 4, {En(kDalSegnoAlCoda, 2)}, {0, 1, 2, 3}},
      {"to coda without coda", 4, {dsUneFois, En(kSegno, 1), En(kVersCoda, 2)}, {0, 1, 2, 3, 1, 2, 3}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    MakeScore(c.mesures);
    EXPECT_EQ(Ordre(c.actions), c.ordre);
    Libere();
  }
}

TEST_F(Reprises, EntriesCarryPassesAndTimes) {
  MakeScore(4);
  EXPECT_EQ(Ordre({En(kRepriseDebut, 1), En(kRepriseFin, 2)}), (std::vector<int32_t>{0, 1, 2, 1, 2, 3}));
  // Bars 1 and 2 carry pass 2 the second time, and bar 3, after the repeat, is at pass 1 again.
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mot), (std::vector<int32_t>{1, 1, 1, 2, 2, 1}));
  // Playing time runs on without a gap, while the written time below falls back with the repeat:
  // bar 1 starts at 161280 both times.
  EXPECT_EQ(Champ(&EntreeOrdreJeu::debutJeu), (std::vector<int32_t>{0, kMesure, 2 * kMesure, 3 * kMesure, 4 * kMesure, 5 * kMesure}));
  EXPECT_EQ(Champ(&EntreeOrdreJeu::debutMesure), (std::vector<int32_t>{0, kMesure, 2 * kMesure, kMesure, 2 * kMesure, 3 * kMesure}));
}

TEST_F(Reprises, ForcedListKeepsItsBarsAndNoListGivesNone) {
  MakeScore(4);
  Pose({En(kRepriseFin, 1)});
  Handle h = IxelNewHandleClear(2 * sizeof(EntreeOrdreJeu), FourCC("T099"));
  auto* e = reinterpret_cast<EntreeOrdreJeu*>(*h);
  // The 99s are filler that the calculation must overwrite. The bar, 3, and the occurrence, 7 or
  // 5, must survive, and the repeat at bar 1 must not change the list.
  e[0] = {99, 7, 3, 99};
  e[1] = {99, 5, 3, 99};
  (*score)->playOrder = h;
  (*score)->playOrderCount = 2;
  (*score)->playOrderValue = 1;
  CalculeOrdreLecture(score);
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mesure), (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mot), (std::vector<int32_t>{7, 5}));  // occurrences stay
  EXPECT_EQ(Champ(&EntreeOrdreJeu::debutJeu), (std::vector<int32_t>{0, kMesure}));
  EXPECT_EQ(Champ(&EntreeOrdreJeu::debutMesure), (std::vector<int32_t>{3 * kMesure, 3 * kMesure}));

  (*score)->playOrderValue = 0;
  // A null handle differs from an empty list: the case without actions above has a handle and
  // plays straight through, while here no play order is left.
  IxelDisposeHandle((*score)->barActions);
  (*score)->barActions = nullptr;
  (*score)->barActionCount = 0;
  CalculeOrdreLecture(score);
  EXPECT_EQ((*score)->playOrder, nullptr);
  EXPECT_EQ((*score)->playOrderCount, 0);
}

TEST_F(Reprises, EndlessRepeatsStopAtTheLimits) {
  // A Dal Segno that fires every time: the list stops near 10000 entries.
  MakeScore(3);
  Act ds = En(kDalSegnoAlCoda, 0);
  ds.activation = 0;
  const std::vector<int32_t> sansFin = Ordre({En(kSegno, 0), ds});
  EXPECT_GE(sansFin.size(), 10000u);
  // Leaves a margin of 16 entries above the limit.
  EXPECT_LE(sansFin.size(), 10016u);
  Libere();

  // A deferred go-to-bar at the end of bar 1: 21 runs of 0 1.
  MakeScore(4);
  // Action 2 goes to the bar given in its number field, here bar 0. 21 runs of two bars make 42
  // entries, so each entry equals its index modulo 2.
  const std::vector<int32_t> tours = Ordre({Act{1, 3, 2, 4, 0, 0}});
  ASSERT_EQ(tours.size(), 42u);
  for (size_t i = 0; i < tours.size(); ++i) EXPECT_EQ(tours[i], static_cast<int32_t>(i % 2));
  Libere();

  // The room of 5 entries cannot grow: the walk ends with what it has.
  MakeScore(5);
  // First run with memory available, to show that the full order needs 8 entries.
  Pose({En(kRepriseFin, 2)});
  CalculeOrdreLecture(score);
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mesure), (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 3, 4}));
  IxelDisposeHandle((*score)->playOrder);
  (*score)->playOrder = IxelNewHandleClear(5 * static_cast<int32_t>(sizeof(EntreeOrdreJeu)), FourCC("T099"));
  // Switched on only now, after the test has made its own handle, and off again right after the
  // calculation, so that nothing else fails.
  SetAllocationFailure(1, 1000);
  CalculeOrdreLecture(score);
  SetAllocationFailure(0);
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mesure), (std::vector<int32_t>{0, 1, 2, 0, 1}));
}

TEST_F(Reprises, BadDeferredJumpWarnsOncePerScoreAndInterval) {
  MakeScore(4);
  // The counter is not reset for the test, so the checks compare with its value at the start.
  const int32_t avant = GetNbAvertissements();
  // Bar -1 does not exist: the jump warns and the order ends after bar 1.
  EXPECT_EQ(Ordre({Act{1, 3, 2, 4, 0, -1}}), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "Numero de mesure incorrect lors d'un renvoi");
  CalculeOrdreLecture(score);
  EXPECT_EQ(GetNbAvertissements(), avant + 1);

  // The first score is kept alive while the second is made, so the two cannot share an address. It
  // is put back at the end for TearDown to free.
  PartitionHandle premier = score;
  score = nullptr;
  MakeScore(4);
  Ordre({Act{1, 3, 2, 4, 0, -1}});
  EXPECT_EQ(GetNbAvertissements(), avant + 2);  // another score warns at once
  Libere();
  score = premier;
}

TEST_F(Reprises, SortOrdersOneBarByClassAndFollowsARecord) {
  MakeScore(4);
  // end barline, volta end, Da Capo, segno, volta start, start barline, and one in bar 0
  Pose({});
  // Built by hand because Pose would sort the records before the call under test.
  Handle h = IxelNewHandleClear(7 * sizeof(ActionMesure), FourCC("T098"));
  auto* a = reinterpret_cast<ActionMesure*>(*h);
  const int32_t code[] = {14, 12, 3, 7, 11, 13, 0};
  const int32_t pos[] = {3, 3, 3, 2, 1, 1, 0};
  const int32_t barre[] = {8, 0, 0, 0, 0, 6, 1};
  for (int i = 0; i < 7; ++i) {
    a[i].Bar = i == 6 ? 0 : 2;
    a[i].Action = code[i];
    a[i].BarlinePosition = pos[i];
    a[i].Type = barre[i];
  }
  IxelDisposeHandle((*score)->barActions);
  (*score)->barActions = h;
  (*score)->barActionCount = 7;
  // Follows record 2. The record of bar 0 comes first, then 13, 11 and 7 of bar 2, which puts the
  // Da Capo at index 4.
  EXPECT_EQ(TrieActionsMesure(score, 2), 4);  // the Da Capo
  // Fetched again through the score, since the old pointer need not hold after the sort.
  a = reinterpret_cast<ActionMesure*>(*(*score)->barActions);
  std::vector<int32_t> codes;
  for (int i = 0; i < 7; ++i) codes.push_back(a[i].Action);
  EXPECT_EQ(codes, (std::vector<int32_t>{0, 13, 11, 7, 3, 12, 14}));
}

}  // namespace

namespace {

// A long list in reverse bar order, three actions a bar: the sort puts the bars in order and
// keeps the actions of one bar and one class in the order they had, the followed record with them.
TEST_F(Reprises, LongReversedListSortsStablyAndFollowsItsRecord) {
  MakeScore(4);
  Pose({});
  // 9000 records, which still fits the 16-bit count of the score.
  constexpr int32_t kBarres = 3000, kParBarre = 3, n = kBarres * kParBarre;
  Handle h = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(ActionMesure)), FourCC("T098"));
  auto* a = reinterpret_cast<ActionMesure*>(*h);
  for (int32_t i = 0; i < n; ++i) {
    // Record 4 gets bar 3000 - 1 - 4 / 3 = 2998.
    a[i].Bar = static_cast<int16_t>(kBarres - 1 - i / kParBarre);
    a[i].Type = 4;
    // Marks the original order within the bar. The three records are otherwise alike, so only a
    // stable sort keeps 0, 1, 2.
    a[i].TriggerParameter = static_cast<int16_t>(i % kParBarre);
  }
  IxelDisposeHandle((*score)->barActions);
  (*score)->barActions = h;
  (*score)->barActionCount = static_cast<int16_t>(n);
  // Record 4 is the second action of bar 2998: it ends at bar 2998's place, second.
  EXPECT_EQ(TrieActionsMesure(score, 4), 2998 * kParBarre + 1);
  a = reinterpret_cast<ActionMesure*>(*(*score)->barActions);
  for (int32_t i = 0; i < n; ++i) {
    // ASSERT stops at the first wrong record instead of reporting thousands.
    ASSERT_EQ(a[i].Bar, i / kParBarre) << i;
    ASSERT_EQ(a[i].TriggerParameter, i % kParBarre) << i;
  }
}

}  // namespace
