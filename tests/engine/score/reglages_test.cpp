/*
 * Tests the settings table of a staff: entries sorted by measure, each in force until the next one
 * starts, with entry 0 at measure 0. SetReglagePorteeMesure overwrites or inserts an entry and
 * returns its index; lookups, word setters, compaction and the shifts for inserted or deleted
 * measures work on the same table. An entry can hold an object slot of the staff, which is freed
 * when the entry gives it up, and carries a table that maps lyric passes to lines. AddStaff
 * supplies the case of a staff without entries.
 */
#include <gtest/gtest.h>

#include "engine/score/ObjetsPortee.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/SlotsObjets.h"
#include "support/ReglagesFixture.h"

class Reglages : public ReglagesFixture {};

TEST_F(Reglages, OverwritingKeepsTheOptionWordAndTakesTheNewSlot) {
  MakeScore(8);
  PorteeHandle s = Portee();
  // The last three arguments are flags, parameter and object slot. Index 1 comes back because
  // entry 0 already exists.
  ASSERT_EQ(SetReglagePorteeMesure(s, 4, nullptr, nullptr, 2, 9, 3), 1);
  SetOptionReglageMesure(score, s, 4, 0xBEEF);
  ArmureRecord re = Cle(2);
  EXPECT_EQ(SetReglagePorteeMesure(s, 4, &re, nullptr, 1, 5, 6), 1);
  EXPECT_EQ((*s)->settingsCount, 2);
  const PorteeDescription& d = Reglage(s, 1);
  // The cast removes any sign extension, as 0xBEEF has its top bit set.
  EXPECT_EQ(static_cast<uint16_t>(d.option), 0xBEEF);
  EXPECT_EQ(+(d.objectSlot), 6);
  EXPECT_EQ(+(d.flags), 1);
  EXPECT_EQ(+(d.parameter), 5);
  EXPECT_EQ(GetNumeroArmure(&d.key), 2);
  EXPECT_EQ(+(d.clef.type), ClefSol);  // null clef: the one in force
  EXPECT_EQ(GetOptionReglageMesure(s, 4), 0xBEEF);
  // The option word belongs to the measure where an entry starts: measure 5 is governed by the
  // entry at 4 but reads 0.
  EXPECT_EQ(GetOptionReglageMesure(s, 5), 0);
}

TEST_F(Reglages, OverwritingFreesTheOldSlotOnlyWhenTheSlotChanges) {
  MakeScore(8);
  PorteeHandle s = Portee();
  int16_t a = AjouteObjetPortee(s);
  int16_t b = AjouteObjetPortee(s);
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  // An empty handle is enough to see later whether the marks were released.
  GetSlotPortee(s, a)->marques = IxelNewHandle(0, FourCC("tmrk"));
  ASSERT_EQ(SetReglagePorteeMesure(s, 4, nullptr, nullptr, 2, 0, a), 1);

  // The same slot again stays in use.
  EXPECT_EQ(SetReglagePorteeMesure(s, 4, nullptr, nullptr, 1, 0, a), 1);
  EXPECT_EQ(+GetSlotPortee(s, a)->libre, 0);
  EXPECT_NE(Handle{GetSlotPortee(s, a)->marques}, nullptr);

  // Another slot: the old one is freed with its marks and is handed out next.
  EXPECT_EQ(SetReglagePorteeMesure(s, 4, nullptr, nullptr, 1, 0, b), 1);
  EXPECT_EQ(+(Reglage(s, 1).objectSlot), b);
  EXPECT_EQ(+GetSlotPortee(s, a)->libre, 1);
  EXPECT_EQ(Handle{GetSlotPortee(s, a)->marques}, nullptr);
  EXPECT_EQ(+GetSlotPortee(s, b)->libre, 0);
  // The freed slot 0 is reused before a new one is added.
  EXPECT_EQ(AjouteObjetPortee(s), a);

  // Overwriting with no slot keeps the one the entry held.
  EXPECT_EQ(SetReglagePorteeMesure(s, 4, nullptr, nullptr, 1, 0, -1), 1);
  EXPECT_EQ(+(Reglage(s, 1).objectSlot), b);
  EXPECT_EQ(+GetSlotPortee(s, b)->libre, 0);
  // A new entry given no slot has none.
  EXPECT_EQ(SetReglagePorteeMesure(s, 6, nullptr, nullptr, 1, 0, -1), 2);
  EXPECT_EQ(+(Reglage(s, 2).objectSlot), -1);
  // The slots belong to the staff rather than to the settings entries, so they are released
  // separately.
  LibereObjetsPortee(s);
}

TEST_F(Reglages, InsertionKeepsTheTableSortedAndInheritsTheLyricPasses) {
  MakeScore(10);
  PorteeHandle s = Portee();
  ClefRecord fa = Clef(ClefFa);
  SetReglagePorteeMesure(s, 6, nullptr, nullptr, 0, 0, -1);
  // Added after measure 6 but sorted before it, so the entry at measure 2 gets index 1.
  SetReglagePorteeMesure(s, 2, nullptr, &fa, 1, 0, -1);
  Reglage(s, 1).lyricPasses[1] = -2;
  Reglage(s, 1).option = 7;
  // The new entry takes lyric passes and clef from measure 2, the entry in force there, but starts
  // with option 0 instead of 7.
  EXPECT_EQ(SetReglagePorteeMesure(s, 4, nullptr, nullptr, 0, 0, -1), 2);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 2, 4, 6}));
  EXPECT_EQ(SetReglagePorteeMesure(s, -3, nullptr, nullptr, 7, 0, -1), 0);  // counts as measure 0
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 2, 4, 6}));
  const PorteeDescription& d = Reglage(s, 2);
  EXPECT_EQ(+(d.option), 0);
  EXPECT_EQ(+(d.lyricPasses[1]), -2);
  // Without a change, pass p is on line p.
  EXPECT_EQ(+(d.lyricPasses[200]), 200);
  EXPECT_EQ(+(d.clef.type), ClefFa);
  EXPECT_EQ(+(Reglage(s, 3).lyricPasses[1]), 1);
}

TEST_F(Reglages, LookupsAndTheCache) {
  MakeScore(10);
  PorteeHandle s = Portee();
  SetReglagePorteeMesure(s, 3, nullptr, nullptr, 0, 0, -1);
  SetReglagePorteeMesure(s, 7, nullptr, nullptr, 0, 0, -1);
  // Columns: measure, index of the entry in force, index of an entry starting exactly there, and
  // measure of the next entry. Measure 6 is under entry 1 (measure 3), starts none and is followed
  // by 7. Without a following entry the last column is the measure count, 10.
  struct Cas {
    int16_t m;
    int16_t enVigueur, exacte, suivante;
  } cas[] = {{-1, -1, -1, 10}, {0, 0, 0, 3}, {2, 0, -1, 3}, {3, 1, 1, 7},
             {6, 1, -1, 7},    {7, 2, 2, 10}, {9, 2, -1, 10}, {30, 2, -1, 10}};
  for (const Cas& c : cas) {
    EXPECT_EQ(GetIndexReglageAtMesure(s, c.m), c.enVigueur) << c.m;
    EXPECT_EQ(GetIndexReglageAtMesure(s, c.m), c.enVigueur) << c.m;  // from the cache
    EXPECT_EQ(GetIndexReglagePorteeMesure(s, c.m), c.exacte) << c.m;
    EXPECT_EQ(GetMesureReglageSuivant(s, c.m), c.suivante) << c.m;
  }
  // A cached answer does not survive a removal.
  EXPECT_EQ(GetIndexReglageAtMesure(s, 8), 2);
  SupprimeReglagePortee(s, 1);
  EXPECT_EQ(GetIndexReglageAtMesure(s, 8), 1);
  EXPECT_EQ(GetIndexReglageAtMesure(s, 4), 0);
  // Entry 0 and indexes out of range stay.
  SupprimeReglagePortee(s, 0);
  SupprimeReglagePortee(s, -1);
  SupprimeReglagePortee(s, 5);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 7}));
  EXPECT_EQ(GetDerniereMesureReglages(score), 7);

  // No entry at all: index -1, next change at the end of the score, staff not visible and no lyric
  // table.
  PorteeHandle vide = AddStaff();
  EXPECT_EQ(GetIndexReglageAtMesure(vide, 2), -1);
  EXPECT_EQ(GetMesureReglageSuivant(vide, 2), 10);
  EXPECT_FALSE(IsPorteeVisibleMesure(vide, 2));
  EXPECT_EQ(GetTableLignesParoles(vide, 2), nullptr);
}

TEST_F(Reglages, SettingsInForceAtAMeasure) {
  MakeScore(10);
  PorteeHandle s = Portee();
  ArmureRecord re = Cle(2), la = Cle(3);
  ClefRecord fa = Clef(ClefFa);
  SetReglagePorteeMesure(s, 2, &re, nullptr, ReglageArmure, 0, -1);
  SetReglagePorteeMesure(s, 4, &la, nullptr, 0, 0, -1);  // key without its drawn flag
  SetReglagePorteeMesure(s, 5, nullptr, &fa, ReglageClef, 0, -1);

  // Starting values differ from the expected ones, so an output that was not written shows up.
  ArmureRecord key = Cle(0), precedente = Cle(0);
  ClefRecord clef = Clef(ClefUt);
  Boolean keyFound = 0, clefFound = 0;
  // Going back from measure 6, the entries at 5 and 4 have no key flag, so the key is the 2 of
  // measure 2 and not the 3 stored at measure 4. The clef comes from measure 5.
  GetReglagesAtMesure(s, 6, &key, &precedente, &keyFound, &clef, &clefFound);
  EXPECT_TRUE(clefFound);
  EXPECT_EQ(+(clef.type), ClefFa);
  EXPECT_TRUE(keyFound);
  EXPECT_EQ(GetNumeroArmure(&key), 2);         // the last key drawn, at measure 2
  EXPECT_EQ(GetNumeroArmure(&precedente), 2);  // key drawn in force at measure 5

  GetReglagesAtMesure(s, 1, &key, &precedente, &keyFound, &clef, &clefFound);
  EXPECT_EQ(+(clef.type), ClefSol);  // entry 0 draws everything
  EXPECT_EQ(GetNumeroArmure(&key), 0);

  ArmureRecord k;
  // Asked at measure 4 itself, the key stored there is still passed over, because it is not
  // flagged as drawn.
  GetArmureReglageMesure(s, 4, &k);
  EXPECT_EQ(GetNumeroArmure(&k), 2);

  PorteeHandle vide = AddStaff();
  clef = Clef(ClefUt);
  // Both found flags start at 1, so the call must clear them; the clef it was handed stays as it
  // was.
  keyFound = clefFound = 1;
  GetReglagesAtMesure(vide, 3, &key, &precedente, &keyFound, &clef, &clefFound);
  EXPECT_FALSE(keyFound);
  EXPECT_FALSE(clefFound);
  EXPECT_EQ(+(clef.type), ClefUt);
}

TEST_F(Reglages, CompactionRemovesOnlyEntriesThatChangeNothing) {
  MakeScore(10);
  PorteeHandle s = Portee();
  // These become entries 1 to 6. Measure 12 lies past the end of the 10-measure score.
  for (int16_t m : {1, 2, 3, 4, 5, 12}) SetReglagePorteeMesure(s, m, nullptr, nullptr, 0, 0, -1);
  Reglage(s, 2).flags = 8;            // measure 2 carries flags
  Reglage(s, 3).objectSlot = 4;       // measure 3 has graphics
  // Measure 4 has its own lyric passes; 5 and 12 repeat them.
  for (int i : {4, 5, 6}) Reglage(s, i).lyricPasses[0] = -1;
  // With no entry here the flag word would be the default 4 instead of the entry's 0, so removing
  // the entry would change something.
  Mesure(score, 5).IsDisplayedTimeSignature = 1;  // measure 5 shows its time signature
  // Measure 1 repeats entry 0 and measure 12 repeats measure 5, so both go. The result tells
  // whether anything was removed, which is why a second pass returns false.
  EXPECT_TRUE(CompacteReglagesPortee(s));
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 2, 3, 4, 5}));
  EXPECT_FALSE(CompacteReglagesPortee(s));
}

TEST_F(Reglages, CopiesAndFreeing) {
  MakeScore(4);
  PorteeHandle s = Portee();
  Reglage(s, 0).objectSlot = 2;
  SetReglagePorteeMesure(s, 2, nullptr, nullptr, 0, 0, 5);
  // With 0 the copy's first entry loses its slot and gets -1; with 1 below it keeps slot 2. Later
  // entries keep theirs either way.
  Handle copie = DupliqueReglagesPortee(s, 0);
  ASSERT_NE(copie, nullptr);
  EXPECT_EQ(+(reinterpret_cast<PorteeDescription*>(*copie)[0].objectSlot), -1);
  EXPECT_EQ(+(reinterpret_cast<PorteeDescription*>(*copie)[1].objectSlot), 5);
  IxelDisposeHandle(copie);
  copie = DupliqueReglagesPortee(s, 1);
  EXPECT_EQ(+(reinterpret_cast<PorteeDescription*>(*copie)[0].objectSlot), 2);

  Handle table = (*s)->settings;
  // Detaching only empties the staff's fields. The table itself lives on, and the handle saved
  // above is needed to dispose of it.
  DetacheReglagesPortee(s);
  EXPECT_EQ((*s)->settings, nullptr);
  EXPECT_EQ((*s)->settingsCount, 0);
  EXPECT_EQ(DupliqueReglagesPortee(s, 1), nullptr);
  IxelDisposeHandle(table);
  (*s)->settings = copie;
  (*s)->settingsCount = 2;
  // The copy now belongs to the staff, so this call disposes of it.
  LibereReglagesPortee(s);
  EXPECT_EQ((*s)->settings, nullptr);
}

TEST_F(Reglages, VisibleAndParameterSettingsAtAMeasure) {
  MakeScore(6);
  PorteeHandle a = Portee(), b = Portee();
  SetReglagePorteeMesure(a, 2, nullptr, nullptr, 0, 4, -1);
  SetReglagePorteeMesure(b, 3, nullptr, nullptr, 1, 0, -1);
  // Staff a has an entry at measure 2, but its flags are 0: only the parameter query reports it.
  // At measure 3 staff b has flags 1.
  EXPECT_EQ(ReglageVisibleAMesure(score, 0, 2), 0);
  EXPECT_EQ(ParamReglageAMesure(score, 0, 2), 1);
  EXPECT_EQ(ReglageVisibleAMesure(score, 0, 3), 1);
  // Hidden in the view: the score view shows every staff, a page view does not.
  (*b)->hidden = 1;
  EXPECT_EQ(ReglageVisibleAMesure(score, 0, 3), 1);
  (*score)->viewKind = 1;
  EXPECT_EQ(ReglageVisibleAMesure(score, 0, 3), 0);
  (*score)->viewKind = 0;
}

TEST_F(Reglages, DefaultFlagWordFollowsTheShownTimeSignature) {
  MakeScore(6);
  PorteeHandle s = Portee();
  Mesure(score, 3).IsDisplayedTimeSignature = 1;
  // No entry starts at measure 3, so the shown time signature alone supplies flag 4.
  EXPECT_EQ(GetFlagsPortee(s, 3), 4);
  // 3 * 161280 is the first instant of measure 3; a negative time gives 0.
  EXPECT_EQ(GetFlagsPorteeAtTemps(s, 3 * 161280), 4);
  EXPECT_EQ(GetFlagsPorteeAtTemps(s, -1), 0);
  EXPECT_EQ(GetFlagsPortee(s, 2), 0);
  EXPECT_EQ(GetFlagsPortee(s, -1), 0);
  // Measures run from 0 to 5, so 6 is already outside.
  EXPECT_EQ(GetFlagsPortee(s, 6), 0);
  SetReglagePorteeMesure(s, 3, nullptr, nullptr, 0, 0, -1);
  // An entry overrides the default even when its own flags are 0.
  EXPECT_EQ(GetFlagsPortee(s, 3), 0);
  EXPECT_EQ(GetFlagsPortee(s, 0), 7);
}

TEST_F(Reglages, LyricPassTables) {
  MakeScore(4);
  PorteeHandle s = Portee();
  int16_t* t = GetTableLignesParoles(s, 0);
  ASSERT_NE(t, nullptr);
  // A negative line hides the pass while keeping the number: pass 2 is inactive and still reads
  // -3.
  t[2] = -3;
  for (int p = 3; p < 256; ++p) t[p] = static_cast<int16_t>(p - 1);
  EXPECT_EQ(GetLignePassageParoles(s, 1, 2), -3);
  EXPECT_FALSE(EstPassageActifMesure(s, 1, 2));
  EXPECT_TRUE(EstPassageActifMesure(s, 1, 3));
  EXPECT_EQ(GetPassageLigneParoles(s, 1, 2), 3);
  EXPECT_EQ(GetPassageLigneParoles(s, 1, 5), 6);
  EXPECT_EQ(GetPassageLigneParoles(s, 1, 255), -1);  // no pass shows it
  t[4] = 4;  // line 3 is now missing
  EXPECT_EQ(GetPassageLigneParoles(s, 1, 3), -1);
  // Passes beyond the table stand on the line of their own number and are active.
  EXPECT_EQ(GetLignePassageParoles(s, 1, 300), 300);
  EXPECT_FALSE(EstPassageActifMesure(s, 1, -1));
  EXPECT_TRUE(EstPassageActifMesure(s, 1, 256));

  // A table whose first two entries are 0 is not in use.
  std::fill(t, t + 256, 0);
  EXPECT_EQ(GetLignePassageParoles(s, 1, 7), 7);
  EXPECT_EQ(GetPassageLigneParoles(s, 1, 7), 7);
  EXPECT_TRUE(EstPassageActifMesure(s, 1, 7));

  // Measure 1 uses the table of entry 0, but a reset acts only on an entry starting at the given
  // measure, so the zeros stay until measure 0 is named.
  RazTableLignesParoles(s, 1);  // no entry starts there
  EXPECT_EQ(t[1], 0);
  RazTableLignesParoles(s, 0);
  EXPECT_EQ(t[1], 1);
}

TEST_F(Reglages, WordSetters) {
  MakeScore(6);
  PorteeHandle s = Portee(), tab = Portee(TypePorteeTablature);
  // Setting the option creates no entry: the count stays 1. The parameter setter below does create
  // one.
  SetOptionReglageMesure(score, s, 2, 9);
  EXPECT_EQ((*s)->settingsCount, 1);
  SetParamReglageMesure(score, s, 2, 0x30, 0x10);
  EXPECT_EQ((*s)->settingsCount, 2);
  EXPECT_EQ(GetParamReglageMesure(s, 2), 0x10);
  // Only bits inside the mask change: 0x10 without 0x0F, plus 0x03, gives 0x13.
  SetParamReglageMesure(score, s, 2, 0x0F, 0x03);
  EXPECT_EQ(GetParamReglageMesure(s, 2), 0x13);

  SetBit2FlagsReglageMesure(score, s, 2, 1);
  SetBit1FlagsReglageMesure(score, s, 2, 1);
  EXPECT_EQ(GetFlagsPortee(s, 2), 3);
  // 3 without bit 2 leaves 1; the parameter word is untouched by the flag setters.
  SetBit2FlagsReglageMesure(score, s, 2, 0);
  EXPECT_EQ(GetFlagsPortee(s, 2), 1);
  EXPECT_EQ(GetParamReglageMesure(s, 2), 0x13);

  // With no staff: every normal staff, from the first staff's word.
  SetBit4FlagsReglageMesure(score, nullptr, 4, 1);
  EXPECT_EQ(GetFlagsPortee(s, 4), 4);
  EXPECT_EQ(GetFlagsPortee(tab, 4), 4);
  // Flags are 4 here: 4 without the mask 0x0B, plus 0x09, gives 0x0D.
  AppliqueAuxPortees(score, nullptr, 4, 0x0B, 0x09);
  EXPECT_EQ(GetFlagsPortee(s, 4), 0x0D);
  // A tablature staff without its notation flag is not a standard-notes staff.
  SetParamReglageMesure(score, nullptr, 5, 1, 1);
  EXPECT_EQ(GetParamReglageMesure(s, 5), 1);
  EXPECT_EQ(GetIndexReglagePorteeMesure(tab, 5), -1);
}

TEST_F(Reglages, EqualSettingsIgnoreDisplayWordsAndHighFlags) {
  MakeScore(4);
  PorteeHandle s = Portee();
  PorteeDescription a = Reglage(s, 0), b = a;
  // Flag 8, the option word, relativeDisplay and the clef scale may differ between equal settings;
  // the key flag and the object slot below may not.
  b.flags |= 8;
  b.option = 3;
  b.key.relativeDisplay = 0;
  b.clef.scale = 40;
  EXPECT_TRUE(EgaliteReglagesPortee(&a, &b));
  b.flags &= ~ReglageArmure;
  EXPECT_FALSE(EgaliteReglagesPortee(&a, &b));
  b = a;
  b.objectSlot = 1;
  EXPECT_FALSE(EgaliteReglagesPortee(&a, &b));
}

TEST_F(Reglages, InsertingMeasuresMovesTheEntriesAfterTheFirst) {
  MakeScore(12);
  PorteeHandle s = Portee();
  for (int16_t m : {4, 5, 9}) SetReglagePorteeMesure(s, m, nullptr, nullptr, 1, 0, -1);
  // Two measures go in at measure 5: the entries at 5 and 9 move to 7 and 11, the one at 4 stays.
  DecaleReglagesPortee(s, 5, 2);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 4, 7, 11}));
  DecaleReglagesPortee(s, 0, 3);  // the first entry never moves
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 7, 10, 14}));
  EXPECT_EQ(GetIndexReglageAtMesure(s, 9), 1);  // the cache follows
}

TEST_F(Reglages, DeletingMeasuresRemovesMovesAndPromotesEntries) {
  struct Cas {
    int16_t a, b;
    std::vector<int> attendu;
  } cas[] = {
      {2, 3, {0, 3, 7}},     // 4 goes, 6 and 10 move back by 3
      {5, 1, {0, 4, 5, 9}},  // nothing inside: later entries move back
      {7, 9, {0, 4, 6}},     // 10 inside the range
  };
  for (const Cas& c : cas) {
    MakeScore(16);
    PorteeHandle s = Portee();
    for (int16_t m : {4, 6, 10}) SetReglagePorteeMesure(s, m, nullptr, nullptr, 1, 0, -1);
    // The arguments are the first measure and the number of measures: 2 and 3 delete measures 2, 3
    // and 4.
    SupprimeMesuresReglagesPortee(s, c.a, c.b);
    EXPECT_EQ(Mesures(s), c.attendu) << c.a << " " << c.b;
    LibereReglagesPortee(s);
  }
}

TEST_F(Reglages, DeletingTheFirstMeasuresPromotesTheNextEntryAndFreesTheOldSlot) {
  MakeScore(10);
  PorteeHandle s = Portee();
  int16_t a = AjouteObjetPortee(s);
  int16_t b = AjouteObjetPortee(s);
  // Marks on both slots make it visible which of the two is released.
  AjouteMarqueSlot(GetSlotPortee(s, a), 1);
  AjouteMarqueSlot(GetSlotPortee(s, b), 2);
  SetReglagePorteeMesure(s, 0, nullptr, nullptr, 7, 0, a);
  ArmureRecord re = Cle(2);
  ClefRecord fa = Clef(ClefFa);
  SetReglagePorteeMesure(s, 4, &re, &fa, ReglageArmure, 3, b);
  // Measures 0 to 3 go, so the entry at 4 lands on measure 0. It replaces the first entry's key,
  // clef, parameter and slot, but not its flags.
  SupprimeMesuresReglagesPartition(score, 0, 4);
  ASSERT_EQ(Mesures(s), (std::vector<int>{0}));
  const PorteeDescription& d = Reglage(s, 0);
  EXPECT_EQ(+d.flags, 7);  // the first entry's own flags word
  EXPECT_EQ(GetNumeroArmure(&d.key), 2);
  EXPECT_EQ(+d.clef.type, ClefFa);
  EXPECT_EQ(+d.parameter, 3);
  EXPECT_EQ(+d.objectSlot, b);
  // The table is cut to a single record.
  EXPECT_EQ(IxelGetHandleSize((*s)->settings), static_cast<int32_t>(sizeof(PorteeDescription)));
  // The slot the first entry held is freed with its marks, the taken one stays.
  EXPECT_EQ(+GetSlotPortee(s, a)->libre, 1);
  EXPECT_EQ(Handle{GetSlotPortee(s, a)->marques}, nullptr);
  EXPECT_EQ(+GetSlotPortee(s, b)->libre, 0);
  LibereObjetsPortee(s);
}

TEST_F(Reglages, DeletingMeasuresKeepsTheLyricTableAfterTheGap) {
  MakeScore(10);
  PorteeHandle s = Portee();
  SetReglagePorteeMesure(s, 3, nullptr, nullptr, 0, 0, -1);
  GetTableLignesParoles(s, 3)[1] = 5;
  SupprimeMesuresReglagesPortee(s, 2, 4);
  // Measure 6 inherited the table of measure 3: it gets an entry of its own at 2.
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 2}));
  EXPECT_EQ(GetTableLignesParoles(s, 2)[1], 5);
  EXPECT_EQ(GetTableLignesParoles(s, 1)[1], 1);
}
