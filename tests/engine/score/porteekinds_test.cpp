/*
 * Changes the kind of staves and removes staves by emptiness or origin, checking what remains in
 * the score and where other records now point. Deletions renumber the later staves, so the tests
 * put staff numbers in accompaniment records and expect them to follow. AjouteEvenements supplies
 * the pitches that decide whether a staff counts as empty. The last test derives the top line of a
 * staff from its base line and spacing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/chords/Chords.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/EvenementRecord.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Tablature.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ScoreHelpers.h"

namespace {

// The operations table holds plain function pointers, which cannot carry state, so the count lives
// in a global that the test resets before use.
int gMetriques = 0;
void CompteMetriques(PorteeHandle) { ++gMetriques; }

// Kind 5 is accepted yet changes nothing: the call returns true, the kind stays 0 and the replaced
// metrics function remains, but it is run once. Kind 11 then brings in its own table, with a piano
// roll hook.
TEST(PorteeKinds, KindWithoutInstallerKeepsTheTableAndStillRecomputes) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle staff = CreePortee(score, 0);
  (*staff)->ops.calculeMetriques = CompteMetriques;
  gMetriques = 0;
  EXPECT_TRUE(SetTypePortee(staff, 5));
  EXPECT_EQ(gMetriques, 1);
  EXPECT_EQ((*staff)->kind, 0);
  EXPECT_EQ((*staff)->ops.calculeMetriques, CompteMetriques);
  EXPECT_TRUE(SetTypePortee(staff, 11));
  EXPECT_EQ((*staff)->kind, 11);
  EXPECT_NE((*staff)->ops.hookPianoRoll, nullptr);
  EXPECT_EQ(GetTypePorteeIndex(score, 0), 11);
  // One staff exists, so index 1 is already past the end; it gives -1, as a negative index does.
  EXPECT_EQ(GetTypePorteeIndex(score, 1), -1);
  EXPECT_EQ(GetTypePorteeIndex(score, -1), -1);
  LiberePartition(score);
}

// Refusal must leave the old kind in place, so a caller that gets false still has a usable staff.
// The drum kind is accepted on the same staff, which shows that the part record is demanded by
// kind.
TEST(PorteeKinds, ATablatureWithoutItsPartRecordIsRefused) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle staff = CreePortee(score, 0);
  ASSERT_EQ(GetPartStaffRecord(staff), nullptr);
  EXPECT_FALSE(SetTypePortee(staff, TypePorteeTablature));
  EXPECT_EQ((*staff)->kind, 0);
  EXPECT_TRUE(SetTypePortee(staff, TypePorteeBatterie));
  EXPECT_EQ((*staff)->kind, TypePorteeBatterie);
  LiberePartition(score);
}

// Replaces the staff's events with one per pitch. The handle is sized first and the count set
// last, so the two agree; only the pitch field is written here.
void AjouteEvenements(PorteeHandle staff, std::vector<int8_t> pitches) {
  IxelSetHandleSize((*staff)->events, static_cast<int32_t>(sizeof(EvenementRecord) * pitches.size()));
  for (size_t i = 0; i < pitches.size(); ++i)
    reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i].pitch = pitches[i];
  (*staff)->eventCount = static_cast<int32_t>(pitches.size());
}

// Negative pitches do not count as content, so -1, -2, -1 is an empty staff while a single 60
// makes it non-empty. A kind 10 staff is never empty here even without events, and one text block
// is enough for a staff that has no notes.
TEST(PorteeKinds, EmptyStaves) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle rests = CreePortee(score, 0);
  AjouteEvenements(rests, {-1, -2, -1});
  PorteeHandle note = CreePortee(score, 0);
  AjouteEvenements(note, {-2, 60});
  PorteeHandle audio = CreePortee(score, 10);
  // Only the count is raised, with no block behind it, so it goes back to 0 before the score is
  // freed.
  PorteeHandle text = CreePortee(score, 0);
  (*text)->textBlockCount = 1;
  EXPECT_TRUE(EstPorteeVide(rests));
  EXPECT_FALSE(EstPorteeVide(note));
  EXPECT_FALSE(EstPorteeVide(audio));
  EXPECT_FALSE(EstPorteeVide(text));
  (*text)->textBlockCount = 0;
  LiberePartition(score);
}

// With the first flag true, three ungrouped empty staves all stay; once staves 1 and 2 form a
// group, only the member after the head goes. With the flag false, the ungrouped staff and the
// head go too.
TEST(PorteeKinds, EmptyStavesGoUnlessTheyHeadAGroup) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  for (int i = 0; i < 3; ++i) CreePortee(score, 0);
  SupprimePorteesVides(score, true, false);
  EXPECT_EQ((*score)->staffCount, 3);
  PorteeRecord* head = *(*score)->staves[1];
  head->groupRole = 2;
  head->joinToNext = 1;
  (*(*score)->staves[2])->groupRole = 1;
  SupprimePorteesVides(score, true, false);
  EXPECT_EQ((*score)->staffCount, 2);  // only the member after the head
  SupprimePorteesVides(score, false, false);
  EXPECT_EQ((*score)->staffCount, 0);
  LiberePartition(score);
}

// Staff 0 is empty and goes, so the accompaniment on staff 2 must end on 1. If two steps of the
// deletion each shifted the number, it would end on 0.
TEST(PorteeKinds, DeletingAnEmptyStaffShiftsLaterStaffNumbersOnce) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  CreePortee(score, 0);
  for (int i = 0; i < 2; ++i) AjouteEvenements(CreePortee(score, 0), {60});
  Handle acc = IxelNewHandleClear(sizeof(AccompagnementRecord), FourCC("T087"));
  (*score)->accompaniments = acc;
  (*score)->accompanimentCount = 1;
  Entree<AccompagnementRecord>(acc)->staff = 2;
  SupprimePorteesVides(score, false, false);
  EXPECT_EQ((*score)->staffCount, 2);
  EXPECT_EQ(Entree<AccompagnementRecord>(acc)->staff, 1);
  LiberePartition(score);
}

TEST(PorteeKinds, GeneratedStavesAreRemovedByOrigin) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  // Called while the score has no staves yet, to cover the empty list.
  SupprimePorteesParOrigine(score, 2);
  // Staves of origin 0 and 6 survive, from positions 0, 5 and 8. Six staves before position 8 are
  // removed, so the accompaniment's staff number goes from 8 to 2, while the link to generated
  // staff 2 becomes -1 because its target is gone.
  const int32_t origins[] = {0, 1, 2, 4, 5, 6, 8, 9, 0};
  for (int32_t o : origins) (*CreePortee(score, 0))->origin = o;
  Handle acc = IxelNewHandleClear(2 * sizeof(AccompagnementRecord), FourCC("T087"));
  (*score)->accompaniments = acc;
  (*score)->accompanimentCount = 2;
  Entree<AccompagnementRecord>(acc, 0)->generatedStaff = 2;  // a generated staff
  Entree<AccompagnementRecord>(acc, 1)->staff = 8;  // a user staff
  SupprimePorteesGenerees(score);
  ASSERT_EQ((*score)->staffCount, 3);
  EXPECT_EQ((*(*score)->staves[0])->origin, 0);
  EXPECT_EQ((*(*score)->staves[1])->origin, 6);
  EXPECT_EQ((*(*score)->staves[2])->origin, 0);
  EXPECT_EQ(Entree<AccompagnementRecord>(acc, 0)->generatedStaff, -1);
  EXPECT_EQ(Entree<AccompagnementRecord>(acc, 1)->staff, 2);
  LiberePartition(score);
}

// The chord-symbol staves go; the rhythm matrix's staves (origin 1) stay.
TEST(PorteeKinds, ChordDiagramStavesAreThoseOfOriginFive) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  for (int32_t o : {0, 5, 1, 5}) (*CreePortee(score, 0))->origin = o;
  SupprimePorteesDiagrammes(score);
  ASSERT_EQ((*score)->staffCount, 2);
  EXPECT_EQ((*(*score)->staves[0])->origin, 0);
  EXPECT_EQ((*(*score)->staves[1])->origin, 1);
  LiberePartition(score);
}

// With a base line of 100 and a spacing of 8, the top is 100 minus 8 per interval: 68 for four
// intervals, 76 for three and 84 for two. Kinds 4 and 10 give 0.
TEST(PorteeKinds, TopLineByKind) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  struct { int32_t kind; int32_t top; } cases[] = {{0, 68}, {8, 68}, {2, 84}, {9, 76}, {4, 0}, {10, 0}, {7, 68}};
  for (auto c : cases) {
    PorteeHandle staff = CreePortee(score, c.kind);
    (*staff)->baseLine = 100;
    (*staff)->lineSpacing = 8;
    EXPECT_EQ(GetYLigneHautePortee(staff), c.top) << c.kind;
  }
  // Staff 6 is the last case, of kind 7. With its flags cleared, the top comes from the part
  // record, 55, instead of the computed 68.
  PorteeHandle tab = (*score)->staves[6];
  auto** part = reinterpret_cast<TablatureRecord**>((*tab)->partRecord);
  (*part)->flags = 0;
  (*part)->storedTop = 55;
  EXPECT_EQ(GetYLigneHautePortee(tab), 55);
  LiberePartition(score);
}

}  // namespace
