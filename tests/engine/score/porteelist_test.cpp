/*
 * Inserts, deletes and moves staves in a score's list and checks that everything that depends on a
 * staff's position stays in step: its index, group roles and joins, the selected range and
 * accompaniment staff numbers. The Staves helper builds a score from a list of kinds and frees it,
 * while Group, Roles and Joins write and read the group state in list order. Further tests cover
 * the settings that a new staff inherits, creation under forced allocation failures, and the
 * layout pass that gathers header widths.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "engine/paths/FichiersApplication.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/utils/BlocageMaj.h"
#include "support/ScoreHelpers.h"

namespace {

// The resources are declared before the score, so they exist when it is created and are released
// only after the destructor has freed it.
struct Staves {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  explicit Staves(std::vector<int32_t> kinds) {
    for (int32_t k : kinds) CreePortee(score, k);
  }
  ~Staves() { LiberePartition(score); }
  // Gives the record behind the handle without a bounds check. Fetch it again after a change to
  // the list, since the same position may then hold another staff.
  PorteeRecord* operator[](int i) const { return *(*score)->staves[i]; }
  int16_t count() const { return (*score)->staffCount; }
  // Roles and join flags of the staves, in list order.
  void Group(std::vector<int32_t> roles, std::vector<uint8_t> joins) {
    // Both vectors are read at the same position, so joins needs at least as many entries as
    // roles, and the score at least as many staves.
    for (size_t i = 0; i < roles.size(); ++i) {
      (*this)[static_cast<int>(i)]->groupRole = roles[i];
      (*this)[static_cast<int>(i)]->joinToNext = joins[i];
    }
  }
  std::vector<int32_t> Roles() const {
    std::vector<int32_t> r;
    for (int i = 0; i < count(); ++i) r.push_back((*this)[i]->groupRole);
    return r;
  }
  std::vector<int> Joins() const {
    std::vector<int> r;
    for (int i = 0; i < count(); ++i) r.push_back((*this)[i]->joinToNext);
    return r;
  }
  // A staff stores its own position and score, which must agree with the list after each
  // insertion, deletion or move.
  void CheckIndexes() const {
    for (int i = 0; i < count(); ++i) {
      EXPECT_EQ((*this)[i]->index, i);
      EXPECT_EQ((*this)[i]->score, score);
    }
  }
};

// Position -1 appends, 1 inserts before the staff now there, and 40 is past the end and appends as
// well.
TEST(PorteeList, InsertingKeepsIndexesInStep) {
  Staves s({0, 0});
  PorteeHandle a = NouvelEnregistrementPortee();
  EXPECT_EQ(InserePortee(s.score, a, -1), 1);
  EXPECT_EQ((*s.score)->staves[2], a);
  PorteeHandle b = NouvelEnregistrementPortee();
  EXPECT_EQ(InserePortee(s.score, b, 1), 1);
  EXPECT_EQ((*s.score)->staves[1], b);
  PorteeHandle c = NouvelEnregistrementPortee();
  EXPECT_EQ(InserePortee(s.score, c, 40), 1);  // past the end: appended
  EXPECT_EQ((*s.score)->staves[4], c);
  EXPECT_EQ(s.count(), 5);
  s.CheckIndexes();
}

// A group reduced to one staff is dissolved: roles 2, 1 with the member deleted become 0 with no
// join. If the deleted staff was the active last one, role 2 passes to the staff before it, whose
// join is cleared because nothing of the group follows.
TEST(PorteeList, DeletingOneStaffMendsItsGroup) {
  {
    Staves s({0, 0, 0});
    s.Group({2, 1, 0}, {1, 0, 0});
    EXPECT_EQ(SupprimePortee(s.score, 1, 0), 1);
    EXPECT_EQ(s.Roles(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(s.Joins(), (std::vector<int>{0, 0}));
    s.CheckIndexes();
  }
  {
    Staves s({0, 0, 0});
    s.Group({1, 1, 2}, {1, 1, 0});
    SupprimePortee(s.score, 2, 0);  // the last member, which was active
    EXPECT_EQ(s.Roles(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(s.Joins(), (std::vector<int>{1, 0}));
  }
  {
    Staves s({0, 0, 0, 4});
    s.Group({1, 1, 1, 1}, {1, 1, 1, 0});
    SupprimePortee(s.score, 0, 1);  // whole group: the trailing tempo staff stays
    ASSERT_EQ(s.count(), 1);
    EXPECT_EQ(s[0]->kind, 4);
  }
  Staves s({0});
  // An index outside the list returns 0 and leaves the staves alone. The update lock level is then
  // expected at 0, so the deletions above and this early return all leave it balanced.
  EXPECT_EQ(SupprimePortee(s.score, 3, 0), 0);  // outside the list: nothing
  EXPECT_EQ(s.count(), 1);
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
}

// The confirmed deletion chooses the new active staff differently: role 2 goes to the group's
// first position, not to the neighbour before. In the second case the single staff left keeps role
// 2, although its join is cleared.
TEST(PorteeList, ConfirmedDeletionOfTheActiveMemberActivatesTheHeadPosition) {
  {
    Staves s({0, 0, 0});
    s.Group({1, 2, 1}, {1, 1, 0});
    EXPECT_EQ(SupprimePorteeConfirmee((*s.score)->staves[1]), 1);
    EXPECT_EQ(s.Roles(), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(s.Joins(), (std::vector<int>{1, 0}));
  }
  Staves s({0, 0, 0});
  s.Group({2, 1, 0}, {1, 0, 0});
  EXPECT_EQ(SupprimePorteeConfirmee((*s.score)->staves[0]), 1);
  EXPECT_EQ(s.Roles(), (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(s.Joins(), (std::vector<int>{0, 0}));
}

// The selection is held as positions, so deleting staff 0 slides 2 to 3 down to 1 to 2. Deleting
// all the staves also releases the list itself and resets the range to 0.
TEST(PorteeList, DeletionKeepsTheSelectedStaffRange) {
  Staves s({0, 0, 0, 0, 0});
  (*s.score)->firstSelectedStaff = 2;
  (*s.score)->lastSelectedStaff = 3;
  SupprimePortee(s.score, 0, 0);
  EXPECT_EQ((*s.score)->firstSelectedStaff, 1);
  EXPECT_EQ((*s.score)->lastSelectedStaff, 2);
  SupprimeToutesPortees(s.score);
  EXPECT_EQ(s.count(), 0);
  EXPECT_EQ((*s.score)->staves, nullptr);
  EXPECT_EQ((*s.score)->firstSelectedStaff, 0);
  EXPECT_EQ((*s.score)->lastSelectedStaff, 0);
}

// Each accompaniment starts on the staff of its own number, so a wrong mapping shows at once.
// Staff 0 goes to 2, and must not then be caught by the shift meant for the old staff 2, which
// would turn it into 1.
TEST(PorteeList, MovingAStaffMovesTheStaffNumbersOnce) {
  Staves s({0, 0, 0});
  PorteeHandle first = (*s.score)->staves[0];
  Handle acc = IxelNewHandleClear(3 * sizeof(AccompagnementRecord), FourCC("T087"));
  (*s.score)->accompaniments = acc;
  (*s.score)->accompanimentCount = 3;
  for (int16_t i = 0; i < 3; ++i) Entree<AccompagnementRecord>(acc, i)->staff = i;
  EXPECT_EQ(DeplacePortee(s.score, first, 2), 2);
  EXPECT_EQ((*s.score)->staves[2], first);
  s.CheckIndexes();
  // Staff 0 went to 2; staves 1 and 2 moved up by one.
  EXPECT_EQ(Entree<AccompagnementRecord>(acc, 0)->staff, 2);
  EXPECT_EQ(Entree<AccompagnementRecord>(acc, 1)->staff, 0);
  EXPECT_EQ(Entree<AccompagnementRecord>(acc, 2)->staff, 1);
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
}

// Roles travel with their staves, so the moved member keeps 1 and the old head keeps 2 in second
// place. Joins belong to positions and are rebuilt, so that the first two staves join onwards and
// the last does not.
TEST(PorteeList, MovingRejoinsTheGroupAtTheOldHead) {
  Staves s({0, 0, 0});
  s.Group({2, 1, 1}, {1, 1, 0});
  DeplacePortee(s.score, (*s.score)->staves[2], 0);  // the last member goes first
  EXPECT_EQ(s.Roles(), (std::vector<int32_t>{1, 2, 1}));
  EXPECT_EQ(s.Joins(), (std::vector<int>{1, 1, 0}));
}

// Staff 0 is of kind 2 and is passed over, so the model is staff 1, which holds a second setting
// at measure 4 with parameter 9. The new staff takes that setting, but its first one keeps the
// clef asked for, 2.
TEST(PorteeList, StaffWithClefTakesTheSettingsOfTheFirstNotationStaff) {
  Staves s({2, 0});
  PorteeHandle model = (*s.score)->staves[1];
  ArmureRecord key{};
  InitArmure(0, 1, &key);
  SetReglagePorteeMesure(model, 4, &key, nullptr, 2, 9, 3);
  PorteeHandle staff = CreePorteeAvecClef(s.score, 0, 2, true);
  ASSERT_NE(staff, nullptr);
  ASSERT_EQ((*staff)->settingsCount, 2);
  auto* e = reinterpret_cast<PorteeDescription*>(*(*staff)->settings);
  int32_t measure = e[1].measure, parameter = e[1].parameter, clef = e[0].clef.type,
          flags = e[0].flags;
  EXPECT_EQ(flags, 7);
  EXPECT_EQ(measure, 4);
  EXPECT_EQ(parameter, 9);
  EXPECT_EQ(clef, 2);
  EXPECT_EQ((*staff)->shown, 1);
  // A kind 9 staff does not take the model's settings and keeps just its own initial one.
  PorteeHandle chant = CreePorteeAvecClef(s.score, 9, 1, false);
  EXPECT_EQ((*chant)->settingsCount, 1);

  (*s.score)->recalcPending = 0;
  // This variant still copies the settings but leaves the staff not shown and requests no
  // recalculation, so showing it is left to the caller.
  PorteeHandle quiet = AjoutePorteeAvecClef(s.score, 0, 1);
  ASSERT_NE(quiet, nullptr);
  EXPECT_EQ((*quiet)->shown, 0);
  EXPECT_EQ((*quiet)->settingsCount, 2);
  EXPECT_EQ((*s.score)->recalcPending, 0);
}

// With no staff to copy from, the new one has just its initial setting. The visible variant also
// sets the three low bits of the pending recalculation, which the quiet one leaves clear.
TEST(PorteeList, FirstStaffWithClefKeepsItsOwnSetting) {
  Staves s({});
  PorteeHandle staff = AjoutePorteeVisible(s.score, 0, 2);
  ASSERT_NE(staff, nullptr);
  EXPECT_EQ((*staff)->settingsCount, 1);
  EXPECT_EQ((*staff)->hidden, 0);
  EXPECT_EQ((*s.score)->recalcPending & 7, 7);
}

}  // namespace

namespace {

// Fails creation at one allocation after another until it succeeds; each failed attempt must free
// what it made and leave the list at one staff.
TEST(PorteeList, StaffThatCannotBeMadeIsTakenOutAgain) {
  Staves s({0});
  EcritJournal("PorteeList");  // the report's journal finds its folder once, for good
  // A first failure loads what its report keeps for good (cursor, alert resources).
  SetAllocationFailure(1, 2);
  testing::internal::CaptureStderr();
  CreePortee(s.score, 0);
  testing::internal::GetCapturedStderr();
  SetAllocationFailure(0);
  // Taken after the first failure on purpose: what that report loads stays allocated, and would
  // otherwise look like a leak in the loop.
  int32_t before = HandlesVivantes();
  PorteeHandle made = nullptr;
  int32_t nth = 1;
  for (; made == nullptr && nth < 100; ++nth) {
    SetAllocationFailure(nth, 2);
    testing::internal::CaptureStderr();
    made = CreePortee(s.score, 0);
    std::string err = testing::internal::GetCapturedStderr();
    SetAllocationFailure(0);
    // The message is checked only for the failure at the first allocation; later passes check just
    // the handles and the staff count.
    if (nth == 1) {
      EXPECT_NE(err.find("New portee : plus de place memoire"), std::string::npos);
    }
    if (made == nullptr) {
      EXPECT_EQ(HandlesVivantes(), before) << nth;
      EXPECT_EQ(s.count(), 1) << nth;
    }
  }
  EXPECT_GT(nth, 3);
  EXPECT_EQ(s.count(), 2);
  s.CheckIndexes();
}

}  // namespace

namespace {

// Stand in for the metrics step with fixed results, so the expected widths do not depend on real
// drawing measurements.
void Entete30(PorteeHandle staff) { (*staff)->headerWidth = 30; }
void Entete50(PorteeHandle staff) {
  (*staff)->headerWidth = 50;
  (*staff)->lineSpacing = 9;
}

// Staff 2 has no metrics function and is joined from staff 1, so it must receive spacing 9 and
// header 50 from there. Hiding staves 1 and 2 leaves only the 30 of staff 0, and view kind 1 sets
// the width to 0.
TEST(PorteeList, LayoutPassTakesTheWidestShownHeaderAndSharesGroupMetrics) {
  Staves s({0, 0, 0});
  s[0]->ops.calculeMetriques = Entete30;
  s[1]->ops.calculeMetriques = Entete50;
  s[1]->joinToNext = 1;
  s[2]->ops.calculeMetriques = nullptr;
  s[2]->frame = Rect{1, 2, 3, 4};
  // The widest of the staff headers and of the measures' start areas (plus 26).
  auto attendu = [&](int32_t entete) {
    return std::max(entete, GetLargeurEnteteMesure(s.score, 0) + 26);
  };
  RecalculePortees(s.score);
  EXPECT_EQ((*s.score)->widestHeader, attendu(50));
  EXPECT_EQ(s[2]->lineSpacing, 9);  // from the staff it is joined to
  EXPECT_EQ(s[2]->headerWidth, 50);
  EXPECT_EQ(s[0]->frame.top, -32767);
  s[1]->shown = 0;
  s[2]->shown = 0;
  RecalculePortees(s.score);
  EXPECT_EQ((*s.score)->widestHeader, attendu(30));
  (*s.score)->viewKind = 1;
  RecalculePortees(s.score);
  EXPECT_EQ((*s.score)->widestHeader, 0);
}

}  // namespace
