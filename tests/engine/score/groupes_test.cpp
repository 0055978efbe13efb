/*
 * Checks the lookups and role changes that work along a score's staff list, without a document or
 * menu. Groupe creates a bare score, Joins writes joins and roles straight into the staves, and
 * Etat reads them back as two digits per staff. Several tests call Joins again on the same score,
 * so each step starts from the state the previous one left, and the order of the statements
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/editing/EditionGroupes.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeList.h"
#include "support/ScoreGroups.h"
#include "support/ScoreHelpers.h"

namespace {

// A score whose staves have the given kinds; groups[i] = {join-to-next, role}.
struct Groupe {
  PartitionHandle score = nullptr;
  RessourcesApplication res;
  explicit Groupe(std::vector<int32_t> kinds) {
    score = NouvellePartition(nullptr);
    for (int32_t k : kinds) CreePortee(score, k);
  }
  // The resources member is still alive here, since members are destroyed after this body has run.
  ~Groupe() { LiberePartition(score); }
  PorteeHandle S(int i) const { return (*score)->staves[i]; }
  // Joins staves [first, last] with the given roles.
  void Joins(int first, std::vector<int32_t> roles) { testsupport::JoinStaves(score, first, roles); }
  std::string Etat() const { return testsupport::GroupState(score); }
};

TEST(Groupes, HeadEndAndSizeOfGroups) {
  // staves 1-3 grouped, 4 alone, 5-6 grouped
  Groupe g({0, 0, 0, 0, 0, 0, 0});
  g.Joins(1, {2, 1, 1});
  g.Joins(5, {1, 2});
  // Indexes outside the list are accepted. For 9 the head search settles on the last group, at 5,
  // and for -2 on staff 0, while the end search hands the index back unchanged.
  struct { int n, head, end; } cases[] = {{0, 0, 0}, {1, 1, 3}, {2, 1, 3}, {3, 1, 3},
                                          {4, 4, 4}, {6, 5, 6}, {9, 5, 9}, {-2, 0, -2}};
  for (auto c : cases) {
    EXPECT_EQ(GetIndexTeteGroupe(g.score, static_cast<int16_t>(c.n)), c.head) << c.n;
    EXPECT_EQ(GetIndexFinGroupe(g.score, static_cast<int16_t>(c.n)), c.end) << c.n;
  }
  EXPECT_EQ(NbPorteesGroupe(g.S(2)), 3);
  EXPECT_EQ(NbPorteesGroupe(g.S(4)), 1);
  EXPECT_EQ(GetTeteGroupePortee(g.S(3)), g.S(1));
  EXPECT_EQ(GetFinGroupePortee(g.S(1)), g.S(3));
  EXPECT_EQ(GetPorteeSuivanteGroupe(g.S(2)), g.S(3));
  EXPECT_EQ(GetPorteeSuivanteGroupe(g.S(3)), nullptr);
  // The rank counts from the group's head, starting at 0, whichever member is passed: rank 2 of
  // staves 1-3 is staff 3, and rank 3 is past the end.
  EXPECT_EQ(GetNiemePorteeGroupe(g.S(3), 2), g.S(3));
  EXPECT_EQ(GetNiemePorteeGroupe(g.S(3), 3), nullptr);
  EXPECT_EQ(GetPorteeSecondaireGroupe(g.S(1)), nullptr);
  EXPECT_EQ(GetPorteeSecondaireGroupe(g.S(5)), g.S(6));
  // Steps over groups from the top: 0 | 1-3 | 4 | 5-6
  EXPECT_EQ(GetIndexNiemeGroupe(g.score, 0), 0);
  EXPECT_EQ(GetIndexNiemeGroupe(g.score, 1), 1);
  EXPECT_EQ(GetIndexNiemeGroupe(g.score, 2), 4);
  EXPECT_EQ(GetIndexNiemeGroupe(g.score, 3), 5);
  // Asking for more steps than there are groups stays on the head of the last one.
  EXPECT_EQ(GetIndexNiemeGroupe(g.score, 9), 5);
}

TEST(Groupes, TrailingKind4StaffIsLeftOutOfTheEnd) {
  Groupe g({0, 0, 4, 0});
  g.Joins(0, {1, 1, 1});
  EXPECT_EQ(GetIndexFinGroupe(g.score, 0), 1);
  EXPECT_EQ(GetFinGroupePortee(g.S(0)), g.S(1));
  // The size still counts the kind-4 staff, although the end and the rank lookup leave it out.
  // Code that loops up to this size must expect a null for the last rank.
  EXPECT_EQ(NbPorteesGroupe(g.S(0)), 3);
  EXPECT_EQ(GetNiemePorteeGroupe(g.S(0), 2), nullptr);
  // The kind-4 staff starts the next step.
  EXPECT_EQ(GetIndexNiemeGroupe(g.score, 1), 2);
  ActiveToutesPorteesGroupe(g.S(0));
  // The kind-4 staff keeps role 1 while both ordinary members become active.
  EXPECT_EQ(g.Etat(), "12 12 01 00 ");
  ActiveSeulePorteeGroupe(g.S(1));
  EXPECT_EQ(g.Etat(), "11 12 01 00 ");
  ActivePorteeGroupe(g.S(1), 0);
  // The active role passes from staff 1 back to staff 0, so the group still has one active member.
  EXPECT_EQ(g.Etat(), "12 11 01 00 ");
  // A group of one staff and a trailing kind-4 staff is not activated.
  Groupe h({0, 4});
  h.Joins(0, {1, 1});
  ActiveToutesPorteesGroupe(h.S(0));
  EXPECT_EQ(h.Etat(), "11 01 ");
}

TEST(Groupes, ReferenceAndLastActiveMembers) {
  Groupe g({0, 0, 0, 0});
  g.Joins(0, {1, 1, 2});
  EXPECT_EQ(GetPremierePorteeAjoutee(g.score, 1), 2);
  EXPECT_EQ(GetPorteeReferenceGroupe(g.score, g.S(0)), g.S(2));
  EXPECT_EQ(GetDernierePorteeAjoutee(g.score, 0), 2);
  EXPECT_EQ(GetDernierePorteeAjoutee(g.score, 3), 3);
  g.Joins(0, {1, 1, 1});
  // No active member: the list's last staff.
  EXPECT_EQ(GetPremierePorteeAjoutee(g.score, 0), 3);
  // With no active member this lookup returns the index it was given.
  EXPECT_EQ(GetDernierePorteeAjoutee(g.score, 1), 1);
  g.Joins(0, {2, 1, 1});
  // The search starts at the group's head, not at the staff passed in: from staff 2 it finds staff
  // 0.
  EXPECT_EQ(GetPremierePorteeAjoutee(g.score, 2), 0);
}

TEST(Groupes, SortPorteeDuGroupe) {
  Groupe g({0, 0, 0});
  EXPECT_EQ(SortPorteeDuGroupe(g.S(1)), 0);
  g.Joins(0, {2, 2, 2});
  // Taking out the middle staff leaves one staff on each side, so the whole group dissolves.
  EXPECT_EQ(SortPorteeDuGroupe(g.S(1)), 1);
  EXPECT_EQ(g.Etat(), "00 00 00 ");
  g.Joins(0, {2, 1, 1});
  EXPECT_EQ(SortPorteeDuGroupe(g.S(0)), 1);
  // When the head leaves, the next staff becomes both head and active member.
  EXPECT_EQ(g.Etat(), "00 12 01 ");
  EXPECT_EQ(GetIndexTeteGroupe(g.score, 2), 1);
  // The last member: the one before it stays grouped and becomes active.
  Groupe h({0, 0, 0});
  h.Joins(0, {1, 1, 1});
  EXPECT_EQ(SortPorteeDuGroupe(h.S(2)), 1);
  EXPECT_EQ(h.Etat(), "11 02 00 ");
}

TEST(Groupes, JoinsAndPlaybackSwitchesAlongTheGroup) {
  Groupe g({0, 0, 4, 0, 0});
  (*g.S(0))->groupRole = 2;
  (*g.S(1))->groupRole = 1;
  (*g.S(2))->groupRole = 1;
  // Just the roles were set above; this call derives the joins from them and returns the index of
  // the group's last staff. An ungrouped staff, as with 3 below, returns its own index.
  EXPECT_EQ(MajJonctionsGroupe(g.score, 0), 2);
  EXPECT_EQ(g.Etat(), "12 11 01 00 00 ");
  EXPECT_EQ(MajJonctionsGroupe(g.score, 3), 3);
  (*g.S(0))->playbackSwitch1 = 7;
  (*g.S(0))->playbackSwitch2 = 9;
  PropageEtatLectureGroupe(g.score, g.S(0));
  EXPECT_EQ((*g.S(1))->playbackSwitch1, 7);
  EXPECT_EQ((*g.S(1))->playbackSwitch2, 9);
  // A staff of kind 4 and the staff after the group keep their own switch.
  EXPECT_EQ((*g.S(2))->playbackSwitch1, 1);
  EXPECT_EQ((*g.S(3))->playbackSwitch1, 1);
}

TEST(Groupes, LookupsOnAnEmptyList) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  // With no staves at all the head lookup gives 0 even for index 3, so a result of 0 does not
  // prove that a staff exists.
  EXPECT_EQ(GetIndexTeteGroupe(score, 3), 0);
  EXPECT_EQ(GetIndexNiemeGroupe(score, 2), 0);
  EXPECT_EQ(GetIndexFinGroupe(score, 0), 0);
  LiberePartition(score);
}

}  // namespace
