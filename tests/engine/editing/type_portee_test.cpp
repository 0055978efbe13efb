// The staff kind dialog's choices: what each radio item stands for, the clef read back, the
// confirmations a change asks, the instrument kept or made, and a new staff's instrument name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/EngineGlobals.h"
#include "engine/editing/Editing.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Clef.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/editing/DialoguesPortee.h"
#include "support/ScoreHelpers.h"

namespace {

class TypePortee : public ::testing::Test {
 protected:
  // The document must be declared before the score, because members are initialised in declaration
  // order and the score is read from it.
  DocumentUnePartition d;
  PartitionHandle score = d.score;

  // The confirmation answer outlives a test. Left at false, it would make later tests refuse
  // changes they expect to succeed.
  void TearDown() override {
    SetReponseConfirmation(true);
    ResetEngineGlobals();
  }
  // The staff always gets an instrument, and with notes a single event at time 0, enough to count
  // as a staff with content. The helper returns a value, so it can use EXPECT but not ASSERT.
  PorteeHandle Portee(int32_t kind, bool notes) {
    PorteeHandle p = CreePorteeAvecClef(score, kind, 1, false);
    EXPECT_NE(NouvelInstrument(p), 0);
    if (notes) {
      EvenementRecord e;
      InitSymbole(&e, 60, 40320);
      AjouteNoteAuTemps(p, &e, 0, false);
    }
    return p;
  }
};

}  // namespace

TEST_F(TypePortee, EachRadioItemStandsForItsKindClefAndTablature) {
  struct Cas {
    int16_t radio;
    bool seule, option;
    ChoixTypePortee attendu;
  };
  // Items 5 and 6 share kind and clef and differ only in the variant. Item 10 depends on the
  // second column: it gives kind 0 when false and kind 7 when true, and only then does the option
  // pass through. Items 13 and 14 carry their own tablature numbers.
  const Cas cas[] = {
      {3, false, true, {0, 1, 0, kSansTablature, false}},  {4, false, true, {0, 2, 0, kSansTablature, false}},
      {5, false, true, {0, 3, 0, kSansTablature, false}},  {6, false, true, {0, 3, 1, kSansTablature, false}},
      {7, false, true, {2, 0, 0, kSansTablature, false}},  {8, false, true, {8, 0, 0, kSansTablature, false}},
      {9, false, true, {3, 1, 0, kSansTablature, false}},  {11, false, true, {9, 3, 0, kSansTablature, false}},
      {12, false, true, {10, 0, 0, kSansTablature, false}}, {15, false, true, {11, 0, 0, kSansTablature, false}},
      {10, false, true, {0, 0, 0, 0, false}},              {10, true, true, {7, 0, 0, 0, true}},
      {13, true, false, {7, 0, 0, 2000, false}},           {14, false, false, {0, 0, 0, 3000, false}},
  };
  for (const Cas& c : cas) {
    // The fields are compared one by one, so a failure names the wrong field along with the radio
    // item.
    const ChoixTypePortee r = ChoixDepuisItems(c.radio, c.seule, c.option);
    EXPECT_EQ(r.kind, c.attendu.kind) << c.radio;
    EXPECT_EQ(r.clef, c.attendu.clef) << c.radio;
    EXPECT_EQ(r.variante, c.attendu.variante) << c.radio;
    EXPECT_EQ(r.tablature, c.attendu.tablature) << c.radio;
    EXPECT_EQ(r.option, c.attendu.option) << c.radio;
  }
}

TEST_F(TypePortee, TheClefSetAtTheFirstMeasureIsReadBackAsItsItem) {
  PorteeHandle p = Portee(0, true);
  // The items are applied in turn to the same staff, so each one must replace the clef left by the
  // one before. Item 7 comes last because it changes the staff's kind as well.
  for (int16_t radio : {4, 5, 6, 3, 7}) {
    ASSERT_TRUE(AppliqueTypePortee(d.doc, p, ChoixDepuisItems(radio, false, false))) << radio;
    EXPECT_EQ(RadioDePortee(p), radio);
  }
  ClefRecord alto{}, tenor{};
  // Both clefs have the same type, so reading back item 5 or 6 has to rely on more than the type.
  // The base note is what tells them apart here.
  ASSERT_TRUE(AppliqueTypePortee(d.doc, p, ChoixDepuisItems(5, false, false)));
  GetClefPortee(p, 0, &alto);
  ASSERT_TRUE(AppliqueTypePortee(d.doc, p, ChoixDepuisItems(6, false, false)));
  GetClefPortee(p, 0, &tenor);
  EXPECT_EQ(alto.type, ClefUt);
  EXPECT_EQ(tenor.type, ClefUt);
  EXPECT_NE(alto.baseNote, tenor.baseNote);  // the tenor clef sits one line higher
}

TEST_F(TypePortee, AStaffWithNotesAsksBeforeBecomingAnAudioTrackAndAnAudioTrackBeforeLeaving) {
  PorteeHandle p = Portee(0, true);
  SetReponseConfirmation(false);
  // A refusal returns false and leaves the kind as it was, but the question's number is still
  // recorded.
  EXPECT_FALSE(AppliqueTypePortee(d.doc, p, ChoixDepuisItems(12, false, false)));
  EXPECT_EQ(GetDernierMessageConfirme(), 266);
  EXPECT_EQ((*p)->kind, TypePorteeNotation);
  SetReponseConfirmation(true);
  EXPECT_TRUE(AppliqueTypePortee(d.doc, p, ChoixDepuisItems(12, false, false)));
  // The number was already 266 after the refused attempt, so what this line shows is that no other
  // question came after it.
  EXPECT_EQ(GetDernierMessageConfirme(), 266);  // it was no audio track: 412 is not asked
  EXPECT_EQ((*p)->kind, TypePorteeAudio);
  SetReponseConfirmation(false);
  // Leaving the audio kind has its own question, 412, and a refusal there keeps the audio track.
  EXPECT_FALSE(AppliqueTypePortee(d.doc, p, ChoixDepuisItems(3, false, false)));
  EXPECT_EQ(GetDernierMessageConfirme(), 412);
  EXPECT_EQ((*p)->kind, TypePorteeAudio);
}

TEST_F(TypePortee, ADrumStaffMadeATrebleStaffKeepsItsInstrumentWhileAFreedOneIsRenewed) {
  PorteeHandle p = Portee(TypePorteeBatterie, false);
  // The slot is noted before the change, so that keeping the instrument can be told from getting a
  // new one of the same kind.
  const int16_t slot = (*p)->instrumentIndex;
  ASSERT_TRUE(AppliqueTypePortee(d.doc, p, ChoixDepuisItems(3, false, false)));
  EXPECT_EQ((*p)->kind, TypePorteeNotation);
  EXPECT_EQ((*p)->instrumentIndex, slot);
  SetReponseConfirmation(true);
  // This gives the staff kind 2 before its instrument slot is made invalid, and the next change
  // takes it back to kind 0.
  ASSERT_TRUE(AppliqueTypePortee(d.doc, p, ChoixDepuisItems(7, false, false)));
  (*p)->instrumentIndex = 99;  // a slot that is not in use
  ASSERT_TRUE(AppliqueTypePortee(d.doc, p, ChoixDepuisItems(4, false, false)));
  EXPECT_NE((*p)->instrumentIndex, 99);
  // The renewed slot need not be a particular one, but it must be a real index and not a negative
  // value.
  EXPECT_GE((*p)->instrumentIndex, 0);
}

TEST_F(TypePortee, QuickCreationNamesTheInstrumentAfterTheStaffUnlessTheNameIsTaken) {
  ReglagesGeneraux().IsCreationRapidePortee = 1;
  PorteeHandle violon = Portee(0, false);
  // This takes the name "Violin" in the score, so the last staff created below meets a name
  // already in use.
  SetNomInstrument(score, (*violon)->instrumentIndex, "Violin");
  PorteeHandle a = CreePorteeTypee(d.doc, ChoixDepuisItems(3, false, false), "Cello");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(GetNomInstrument(score, (*a)->instrumentIndex), "Cello");
  PorteeHandle b = CreePorteeTypee(d.doc, ChoixDepuisItems(4, false, false), "Violin");
  ASSERT_NE(b, nullptr);
  char attendu[32];
  // The fallback name counts from 1 while slots count from 0: slot 2 would be called "Instr 3".
  std::snprintf(attendu, sizeof attendu, "Instr %d", (*b)->instrumentIndex + 1);
  EXPECT_STREQ(GetNomInstrument(score, (*b)->instrumentIndex), attendu);
  EXPECT_EQ(RadioDePortee(b), 4);
  // Only the instrument gets the fallback name; the staff keeps the name asked for, even when an
  // instrument already has it.
  EXPECT_STREQ((*b)->name, "Violin");
}
