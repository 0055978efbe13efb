/*
 * Checks the answers given about a staff: its kind, place in a group, visibility, origin,
 * identifier, name, transposition and end time. Most tests build a bare score, write the fields
 * that matter straight into its records, compare the answers and release the score themselves. The
 * last three use ScoreFixture instead, because they need staves filled with events or sound. They
 * also cover the rebuilding of a staff's events.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/audio/Flux.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/FinPortee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Tablature.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/score/TempsEvenements.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"

namespace {

TEST(StaffQueries, KindFamilies) {
  // One character per kind 0..12: the predicates' answers.
  struct { bool (*pred)(PorteeHandle); const char* name; const char* accept; } table[] = {
      {IsPorteeTablature, "tablature", "0000000100000"},
      {IsPorteeGregorienne, "gregorian", "0000000001000"},
      {IsPorteeNormale, "normal", "1000000111010"},
      {IsPorteeNotesStandard, "standard", "1000000011010"},
      {PorteeAvecArmure, "key", "1000000101010"},
      {PorteeAvecClef, "clef", "1000000101010"},
      {IsPorteeNotesOuBatterie, "notes or drums", "1010000111010"},
      {IsPorteeNotesBatterieOuType3, "notes, drums or 3", "1011000111010"},
      {EstPorteeDansMixeur, "mixer", "1011000111110"},
  };
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle staff = CreePortee(score, 0);
  // One staff is relabelled kind by kind, and character k of the row is the answer for kind k:
  // "0000000100000" accepts kind 7 alone. Since the staff was made as kind 0, kind 7 is refused as
  // standard notes here, unlike the staff built as a tablature in the next test.
  for (auto& row : table) {
    std::string got;
    for (int32_t k = 0; k <= 12; ++k) {
      (*staff)->kind = k;
      got += row.pred(staff) ? '1' : '0';
    }
    EXPECT_EQ(got, row.accept) << row.name;
  }
  EXPECT_FALSE(IsPorteeGregorienne(nullptr));
  EXPECT_FALSE(IsPorteeNormale(nullptr));
  LiberePartition(score);
}

TEST(StaffQueries, TablatureCountsAsStandardNotesOnlyWithTheNotationFlag) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle tab = CreePortee(score, TypePorteeTablature);
  // The tablature's own record carries the notation flag, set by the constructor. With its flags
  // at zero the staff is still a normal one but no longer counts as standard notes.
  TablatureRecord** part = GetPartStaffRecord(tab);
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(IsPorteeNotesStandard(tab));
  (*part)->flags = 0;
  EXPECT_TRUE(IsPorteeNormale(tab));
  EXPECT_FALSE(IsPorteeNotesStandard(tab));
  LiberePartition(score);
}

TEST(StaffQueries, GeneratedStavesStayOutOfTheMixer) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle staff = CreePortee(score, 0);
  // Origins 6 and 8 keep a staff out whatever its kind, here 0. Origin 4 does so only with value8a
  // set, and the last case shows that value8a alone is not enough, since origin 5 stays in.
  struct { int32_t origin; uint8_t v8; bool mixer; } cases[] = {
      {0, 0, true}, {6, 0, false}, {8, 0, false}, {4, 0, true}, {4, 1, false}, {5, 1, true}};
  for (auto c : cases) {
    (*staff)->origin = c.origin;
    (*staff)->value8a = c.v8;
    EXPECT_EQ(EstPorteeDansMixeur(staff), c.mixer) << c.origin << "/" << int(c.v8);
  }
  LiberePartition(score);
}

TEST(StaffQueries, FirstOfGroupPredicates) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle a = CreePortee(score, 0);
  PorteeHandle b = CreePortee(score, 0);
  PorteeHandle drums = CreePortee(score, 2);
  (*a)->groupRole = 2;
  (*a)->joinToNext = 1;
  (*b)->groupRole = 1;
  EXPECT_TRUE(IsPorteeNormaleTeteGroupe(a));
  // b carries group role 1 behind a, which is joined to it, so it is not the head. Further down b
  // leaves the group but becomes kind 4, and is then refused for its kind.
  EXPECT_FALSE(IsPorteeNormaleTeteGroupe(b));
  EXPECT_FALSE(IsPorteeTeteGroupeOuBatterie(b));
  EXPECT_TRUE(IsPorteeTeteGroupeOuBatterie(drums));
  (*b)->kind = 4;
  (*b)->joinToNext = 0;
  (*b)->groupRole = 0;
  EXPECT_FALSE(IsPorteeTeteGroupeOuBatterie(b));
  LiberePartition(score);
}

TEST(StaffQueries, ShownStaves) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  for (int i = 0; i < 5; ++i) CreePortee(score, 0);
  (*(*score)->staves[1])->shown = 0;
  (*(*score)->staves[3])->hidden = 1;  // hidden in the view: counts only without the filter
  EXPECT_FALSE(IsPorteeAffichee(score, -1));
  EXPECT_FALSE(IsPorteeAffichee(score, 5));
  // The start is clamped to 0 and the end is excluded: of staves 0 and 1 only 0 is shown, so the
  // count is 1.
  EXPECT_EQ(NbPorteesAffichees(score, -3, 2), 1);
  EXPECT_EQ(NbPorteesAffichees(score, 0, 5), 4);
  EXPECT_EQ(NbPorteesAffichees(score, 3, 3), 0);
  // The last argument counts shown staves from 0, beginning at the given start. From 1, staff 1 is
  // skipped and 2 is the first; from -4, the shown staves are 0, 2, 3, so number 2 is staff 3.
  EXPECT_EQ(GetIndexNiemePorteeAffichee(score, 1, 0), 2);
  EXPECT_EQ(GetIndexNiemePorteeAffichee(score, -4, 2), 3);
  // Four staves are shown, numbered 0 to 3, so number 4 does not exist and the answer is -1.
  EXPECT_EQ(GetIndexNiemePorteeAffichee(score, 0, 4), -1);
  // Inside a quiet update the hidden mark counts, so staff 3 drops out and the total goes from 4
  // to 3. View kind 2 has the same effect on it.
  BeginQuietUpdate();
  EXPECT_FALSE(IsPorteeAffichee(score, 3));
  EXPECT_EQ(NbPorteesAffichees(score, 0, 5), 3);
  EndQuietUpdate();
  (*score)->viewKind = 2;
  EXPECT_FALSE(IsPorteeAffichee(score, 3));
  (*score)->viewKind = 0;
  EXPECT_TRUE(IsPorteeAffichee(score, 3));
  LiberePartition(score);
}

TEST(StaffQueries, OriginOfGeneratedStaves) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  for (int i = 0; i < 4; ++i) CreePortee(score, 0);
  auto set = [&](int i, int32_t origin, int16_t source) {
    (*(*score)->staves[i])->origin = origin;
    (*(*score)->staves[i])->sourceIndex = source;
  };
  set(0, 0, -1);
  set(1, 4, 2);
  set(2, 5, 0);
  set(3, 4, 3);
  // The sources are followed to the end: 1 leads to 2, 2 leads to 0, and 0 has origin 0. Staff 3
  // names itself as source and is its own answer.
  EXPECT_EQ(GetIndexPorteeOrigine(score, (*score)->staves[1]), 0);
  EXPECT_EQ(GetIndexPorteeOrigine(score, (*score)->staves[0]), 0);
  EXPECT_EQ(GetIndexPorteeOrigine(score, (*score)->staves[3]), 3);
  // A cycle of generated staves: 1 -> 2 -> 3 -> 1 ends after as many steps as staves.
  set(2, 5, 3);
  set(3, 4, 1);
  // Any member of the cycle will do; what matters is that the search ends and returns a valid
  // index.
  int16_t r = GetIndexPorteeOrigine(score, (*score)->staves[1]);
  EXPECT_TRUE(r >= 1 && r <= 3) << r;
  LiberePartition(score);
}

TEST(StaffQueries, UniqueIds) {
  RessourcesApplication res;
  DocumentPartition* doc = NouvelEnregistrementDocument();
  ASSERT_NE(doc, nullptr);
  PartitionHandle score = NouvellePartition(doc);
  doc->currentScore = score;
  RenumeroteIdsPortees(doc);
  EXPECT_EQ(doc->idCounter, 1);
  int32_t ids[] = {3, 3, 0, 7};
  for (int32_t id : ids) (*CreePortee(score, 0))->id = id;
  // The first holder of an id keeps it. New ids go on from the highest, 7: the second 3 becomes 8
  // and the 0 becomes 9, which is also where the counter stops.
  RenumeroteIdsPortees(doc);
  EXPECT_EQ((*(*score)->staves[0])->id, 3);
  EXPECT_EQ((*(*score)->staves[1])->id, 8);
  EXPECT_EQ((*(*score)->staves[2])->id, 9);
  EXPECT_EQ((*(*score)->staves[3])->id, 7);
  EXPECT_EQ(doc->idCounter, 9);
  SupprimePartitionDuDocument(doc, score);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

TEST(StaffQueries, InstrumentTransposition) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle staff = CreePortee(score, 0);
  InstrumentRecord instr[2] = {};
  instr[1].transposition = -2;
  // The score borrows an array on this test's stack, so its own pointer and count are kept and
  // must be put back before the score is released.
  InstrumentRecord* saved = (*score)->instruments;
  int16_t savedCount = (*score)->instrumentCount;
  (*score)->instruments = instr;
  (*score)->instrumentCount = 2;
  (*staff)->instrumentIndex = 1;
  EXPECT_EQ(AjouteDecalageInstrument(score, staff, 62), 60);
  // A pitch of -1 is a rest and is not shifted to -3. The cases below use an index equal to the
  // count and an index of -1; both leave the pitch unchanged.
  EXPECT_EQ(AjouteDecalageInstrument(score, staff, -1), -1);
  (*staff)->instrumentIndex = 2;
  EXPECT_EQ(AjouteDecalageInstrument(score, staff, 62), 62);
  (*staff)->instrumentIndex = -1;
  EXPECT_EQ(AjouteDecalageInstrument(score, staff, 62), 62);
  (*score)->instruments = saved;
  (*score)->instrumentCount = savedCount;
  LiberePartition(score);
}

TEST(StaffQueries, NamesAndTheirPlainText) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle staff = CreePortee(score, 0);
  // The literal is split because a hex escape takes in every hex digit that follows: "\x01ab" and
  // "\x02Caf" would each be read as one overlong character.
  SetNomPortee(staff, "\x01" "ab\x02" "Caf\xC3\xA9 au lait");
  EXPECT_EQ((*staff)->name[0], 1);  // stored with its style block
  char buf[256];
  CopieNomPortee(staff, buf);
  EXPECT_STREQ(buf, "Caf\xC3\xA9 au lait");
  // The copy comes out as UTF-8, two bytes for the accented letter, while GetNomPortee gives the
  // single Mac Roman byte 0x8E. Neither includes the style block.
  EXPECT_STREQ(GetNomPortee(staff), "Caf\x8E au lait");
  SetNomPortee(staff, "Clarinette en si bemol");
  CalculeNomAbregePortee(staff);
  EXPECT_STREQ(GetNomAbregePortee(staff), "Cl. ");  // lower-case words are left out
  std::string longName(300, 'x');
  SetNomPortee(staff, longName.c_str());
  // The two setters cut at different lengths: of 300 characters this one keeps 255, SetNomPorteeH
  // only 254.
  EXPECT_EQ(std::strlen((*staff)->name), 255u);
  SetNomPorteeH(*staff, longName.c_str());
  EXPECT_EQ(std::strlen((*staff)->name), 254u);
  LiberePartition(score);
}

TEST(StaffQueries, RenumberingFollowsRotatedStavesInAccompaniments) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle a = CreePortee(score, 0), b = CreePortee(score, 0), c = CreePortee(score, 0);
  Handle acc = IxelNewHandleClear(3 * sizeof(AccompagnementRecord), FourCC("T087"));
  for (int16_t i = 0; i < 3; ++i) reinterpret_cast<AccompagnementRecord*>(*acc)[i].staff = i;
  (*score)->accompaniments = acc;
  (*score)->accompanimentCount = 3;
  (*score)->staves[0] = c;
  (*score)->staves[1] = a;
  (*score)->staves[2] = b;
  // The slots were rotated while each staff still holds its old index, which is what links old
  // numbers to new ones. Staff a was 0 and now sits in slot 1, so the entry that named 0 must name
  // 1.
  RenumeroteIndexPortees(score);
  EXPECT_EQ((*c)->index, 0);
  EXPECT_EQ((*a)->index, 1);
  EXPECT_EQ((*b)->index, 2);
  const auto* e = reinterpret_cast<const AccompagnementRecord*>(*(*score)->accompaniments);
  EXPECT_EQ(e[0].staff, 1);
  EXPECT_EQ(e[1].staff, 2);
  EXPECT_EQ(e[2].staff, 0);
  LiberePartition(score);
}

class StaffContent : public ScoreFixture {};

TEST_F(StaffContent, EndTimeWithPlayedLengths) {
  MakeScore(2);
  PorteeHandle staff = AddStaff({{60, 40320}, {62, 96}});
  Ev(staff, 1).playedLength = 150.0f;
  EXPECT_EQ(GetTempsFinPortee(staff, 0), 40320 + 96);
  (*staff)->cachedEndTime = -1;
  // playedLength is a percentage that counts only when the last argument is 1: 150 % of 96 is 144.
  // At 50 % the played 48 is shorter than the written 96, and the written length sets the end.
  EXPECT_EQ(GetTempsFinPortee(staff, 1), 40320 + 144);
  Ev(staff, 1).playedLength = 50.0f;
  EXPECT_EQ(GetTempsFinPortee(staff, 1), 40320 + 96);
}

TEST_F(StaffContent, AudioTrackEndsWithItsSound) {
  MakeScore(4);
  PorteeHandle track = AddStaff({}, TypePorteeAudio);
  (*track)->sampleRate = 44100;
  (*track)->streamNumber = CreeFlux("t", 0, 2, 44100, 16);
  ASSERT_NE((*track)->streamNumber, 0);
  SetLongueurFlux((*track)->streamNumber, 88200);
  int32_t expected = EchantillonsToTemps(score, 44100, 88200);
  // Without this check the comparison below could pass with both sides at zero.
  EXPECT_GT(expected, 0);
  EXPECT_EQ(GetTempsFinPortee(track, 0), expected);
  LibereFlux((*track)->streamNumber);
  (*track)->streamNumber = 0;
  EXPECT_EQ(GetTempsFinPortee(track, 1), EchantillonsToTemps(score, 44100, 0));
}

TEST_F(StaffContent, RebuildCopiesNotesAndDropsRests) {
  MakeScore(2);
  PorteeHandle staff = AddStaff({{60, 40320}, {-1, 40320}, {62, 40320}, {64, 40320}, {65, 40320}});
  (*staff)->cachedEndTime = 5;
  // With 1 as last argument each note comes back with pitch 0 and a duration of 2520, a sixteenth
  // of 40320. With 0, as for the second staff, the pitches are kept.
  ReconstruitEvenements(staff, 1);
  std::string pitches;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    // Rests have negative pitches and are passed over, so only the copied notes are compared: four
    // remain of the five events put in.
    if (Ev(staff, i).pitch < 0) continue;
    int32_t duration = Ev(staff, i).duration;
    EXPECT_EQ(duration, 2520);
    pitches += std::to_string(Ev(staff, i).pitch) + " ";
  }
  EXPECT_EQ(pitches, "0 0 0 0 ");

  PorteeHandle plain = AddStaff({{60, 40320}, {-1, 40320}, {62, 80640}});
  ReconstruitEvenements(plain, 0);
  pitches.clear();
  for (int32_t i = 0; i < (*plain)->eventCount; ++i)
    if (Ev(plain, i).pitch >= 0) pitches += std::to_string(Ev(plain, i).pitch) + " ";
  EXPECT_EQ(pitches, "60 62 ");
  EXPECT_EQ(GetDebutEvenement(plain, 0), 0);
}

}  // namespace
