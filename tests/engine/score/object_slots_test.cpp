/*
 * Checks the slots in which a staff keeps the marks, grace notes and tag of its events. An event
 * names its slot by index in objectSlot, with -1 for none. Adding a mark takes a free slot or
 * appends one, and removing the last mark frees the slot without shrinking the table; compaction
 * later closes the gaps and renumbers the references. Copies hold mark lists and grace-note data
 * of their own, so tests that make one also release it. Played length, velocity and style on the
 * event change with the marks and must return to their former values.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "engine/score/ReglagesPortee.h"
#include "engine/score/SlotsObjets.h"
#include "engine/utils/BlocageMaj.h"
#include "support/SlotsFixture.h"

namespace {

class ObjectSlots : public SlotsFixture {
 protected:
  // The played length is a float; truncating it to int allows exact comparison.
  static int Longueur(PorteeHandle staff, int i) { return static_cast<int>(Ev(staff, i).playedLength); }
};

TEST_F(ObjectSlots, StaccatoOnAChordNoteSpreadsAndIsUndone) {
  PorteeHandle staff = Accord({67, 64, 60});
  // Adding kind 60 halves the played length of its own note, 100 to 50. The rest of the chord
  // follows when the marks are applied to the whole staff.
  ASSERT_EQ(AjouteMarqueEvenement(staff, 1, 60, 0, 0, 0, false), 0);
  EXPECT_EQ(Longueur(staff, 0), 100);
  EXPECT_EQ(Longueur(staff, 1), 50);
  EXPECT_EQ(Longueur(staff, 2), 100);

  EXPECT_TRUE(AppliqueJeuMarquesPortee(staff));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Longueur(staff, i), 50) << i;
  EXPECT_EQ(Longueur(staff, 3), 100);  // the rest is not part of the chord

  // Removal restores the notes reached by spreading too, and it also detaches the emptied slot
  // from its event.
  EXPECT_EQ(SupprimeMarqueSymbole(staff, 1, 0), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Longueur(staff, i), 100) << i;
  EXPECT_EQ(+Ev(staff, 1).objectSlot, -1);
}

TEST_F(ObjectSlots, SingleNoteIsLeftAloneBySpreading) {
  PorteeHandle staff = Accord({60});
  Ev(staff, 0).playedLength = 90.0f;
  ASSERT_GE(GetOuCreeObjetSymbole(staff, 0), 0);
  // The mark goes straight into the slot without passing through the event, so the played length
  // of 90 is still the one set by hand when spreading runs.
  ASSERT_EQ(AjouteMarqueSlot(GetObjetSymbole(staff, 0), 60), 0);
  EXPECT_FALSE(AppliqueJeuMarquesPortee(staff));
  EXPECT_EQ(Longueur(staff, 0), 90);
}

TEST_F(ObjectSlots, RemovingTheOnlyMarkFreesTheSlotForReuse) {
  PorteeHandle staff = Accord({60, 64});
  // Kind 94 raises the velocity from 64 to 80, and removing it must bring the 64 back.
  ASSERT_EQ(AjouteMarqueEvenement(staff, 0, 94, 0, 0, 0, false), 0);
  int16_t slot = Ev(staff, 0).objectSlot;
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(+Ev(staff, 0).velocity, 80);
  EXPECT_EQ(SupprimeMarqueSymbole(staff, 0, 0), 1);
  EXPECT_EQ(+Ev(staff, 0).objectSlot, -1);
  EXPECT_EQ(+GetSlotPortee(staff, slot)->libre, 1);
  EXPECT_EQ(+Ev(staff, 0).velocity, 64);

  // The mark on the other event gets the freed slot 0, so the table still holds one slot, and that
  // slot has its default 32 again.
  ASSERT_EQ(AjouteMarqueEvenement(staff, 1, 59, 0, 0, 0, false), 0);
  EXPECT_EQ(+Ev(staff, 1).objectSlot, slot);
  EXPECT_EQ(+(*staff)->objectSlotCount, 1);
  EXPECT_EQ(+GetSlotPortee(staff, slot)->libre, 0);
  EXPECT_EQ(+GetSlotPortee(staff, slot)->GraceNoteStdPlayDuration, 32);
}

TEST_F(ObjectSlots, MarkIndexOutsideTheListRemovesNothing) {
  PorteeHandle staff = Accord({60});
  EXPECT_EQ(SupprimeMarqueSymbole(staff, 0, 0), 0);  // no slot
  ASSERT_EQ(AjouteMarqueEvenement(staff, 0, 1050, 0, 0, 0, false), 0);
  GetObjetSymbole(staff, 0)->microtone = 25;
  // Index 3 is past the one mark present, so the list and the microtone value stay as they are.
  SupprimeMarqueSymbole(staff, 0, 3);
  EXPECT_EQ(NbMarquesObjet(GetObjetSymbole(staff, 0)), 1);
  EXPECT_EQ(+GetObjetSymbole(staff, 0)->microtone, 25);
  // Taking the mark out through the list leaves the slot's microtone in place. The next
  // SupprimeMarqueSymbole clears it, even with an index that matches no mark.
  SupprimeMarqueListe(staff, GetObjetSymbole(staff, 0)->marques, 0);
  SupprimeMarqueSymbole(staff, 0, 3);  // no microtonal mark left
  EXPECT_EQ(+GetObjetSymbole(staff, 0)->microtone, 0);
}

TEST_F(ObjectSlots, CompactionRemovesFreeSlotsAndRenumbersEvents) {
  MakeScore(2);
  PorteeHandle staff = AddStaff();
  // Event i gets slot i, and the slot gets a mark of kind i + 1, so its content can be recognised
  // after it has moved.
  for (int i = 0; i < 7; ++i) Append(staff, {60 + i, 40320});
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(GetOuCreeObjetSymbole(staff, i), i);
    AjouteMarqueSlot(GetObjetSymbole(staff, i), static_cast<int16_t>(i + 1));
  }
  for (int i : {2, 5}) {
    MarqueObjetLibre(staff, i);
    // Marking a slot free does not touch the event, so the reference is cleared by hand before
    // compaction.
    Ev(staff, i).objectSlot = -1;
  }
  // A per-measure setting holding slot 6.
  (*staff)->settings = IxelNewHandleClear(sizeof(PorteeDescription), FourCC("T127"));
  (*staff)->settingsCount = 1;
  reinterpret_cast<PorteeDescription*>(*(*staff)->settings)->objectSlot = 6;
  CompacteObjetsPortee(staff);
  // A per-measure setting also refers to slots. Slots 2 and 5 lie below 6 and are gone, so 6
  // becomes 4.
  EXPECT_EQ(+reinterpret_cast<PorteeDescription*>(*(*staff)->settings)->objectSlot, 4);
  (*staff)->settings = IxelDisposeHandle((*staff)->settings);
  EXPECT_EQ((*staff)->objectSlotCount, 5);
  EXPECT_EQ(IxelGetHandleSize((*staff)->objectSlots), 5 * static_cast<int32_t>(sizeof(ObjetPortee)));
  // The slots kept are 0, 1, 3, 4 and 6, which become 0 to 4 in the same order; events without a
  // slot stay at -1.
  const int attendu[7] = {0, 1, -1, 2, 3, -1, 4};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(+Ev(staff, i).objectSlot, attendu[i]) << i;
    if (attendu[i] >= 0) {
      // Each event keeps its own marks after the move.
      EXPECT_EQ(ChercheIndexMarque(GetObjetSymbole(staff, i), static_cast<int16_t>(i + 1)), 0) << i;
    }
  }
  // The update-blocking level must be back at 0, so whatever compaction blocks it also releases.
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
}

TEST_F(ObjectSlots, OnlyPlayedMarksSetFamilyFlags) {
  ObjetPortee o;
  InitObjetPortee(nullptr, &o);
  ASSERT_EQ(AjouteMarqueSlot(&o, 31), 0);
  // A mark that is present but not played must not raise the trill flag.
  GetMarqueListe(o.marques, 0)->IsPlayed = 0;
  // The 3 stands for a stale value: no mark supports it, so the recalculation has to reset it to
  // 0.
  o.lieTypeLien = 3;
  RecalculeFlagsObjet(&o);
  EXPECT_EQ(+o.trille, 0);
  EXPECT_EQ(+o.lieTypeLien, 0);
  GetMarqueListe(o.marques, 0)->IsPlayed = 1;
  AjouteMarqueSlot(&o, 37);
  RecalculeFlagsObjet(&o);
  EXPECT_EQ(+o.trille, 1);
  EXPECT_EQ(+o.typeTrille, 31);
  EXPECT_EQ(+o.mordant, 1);
  EXPECT_EQ(+o.typeMordant, 37);
  // The slot is a local variable, but its mark list is allocated separately and has to be released
  // by hand.
  LibereObjetData(&o);
}

TEST_F(ObjectSlots, AttachValuesFollowTheKindAndTheEventDuration) {
  PorteeHandle staff = Accord({60});
  // 80640 ticks is a half note, the duration from which the first two expected speeds are
  // computed.
  Ev(staff, 0).duration = 80640;
  // Naming the field by byte offset lets one loop check different members. An added 2 or 6 reaches
  // the second or fourth 16-bit element of an array.
  struct Cas {
    int16_t kind;
    size_t champ;
    int16_t attendu;
  };
  const Cas cas[] = {
      {29, offsetof(ObjetPortee, vitesseMordant), 128},  // 80640 / 630
      {36, offsetof(ObjetPortee, vitesseMordant), 170},  // 80640 * 256 / 120960
      {49, offsetof(ObjetPortee, valeur49_50), 200},
      {53, offsetof(ObjetPortee, valeur51_54), 32},
      {9, offsetof(ObjetPortee, param8_10) + 6, 35},
      {35, offsetof(ObjetPortee, param13_35), 25},
      {33, offsetof(ObjetPortee, paramTrille) + 2, 32},
  };
  for (const Cas& c : cas) {
    ObjetPortee o;
    InitObjetPortee(staff, &o);
    AppliqueMarqueObjet(&o, &Ev(staff, 0), 0, 1, c.kind);
    int16_t v;
    // Copying the bytes reads the 16-bit field at a computed offset without casting the structure
    // to another type.
    std::memcpy(&v, reinterpret_cast<const char*>(&o) + c.champ, sizeof(v));
    EXPECT_EQ(v, +c.attendu) << c.kind;
  }
  ObjetPortee o;
  InitObjetPortee(staff, &o);
  // A null event is accepted; with no duration to start from, the speed falls back to 32.
  AppliqueMarqueObjet(&o, nullptr, 0, 0, 30);
  EXPECT_EQ(+o.vitesseMordant, 32);  // no event
  AppliqueMarqueObjet(&o, &Ev(staff, 0), 0, 1, 43);
  EXPECT_EQ(+o.param43_57_58[0], 32);
  EXPECT_EQ(+o.param43_57_58[1], 32);
  EXPECT_EQ(+o.param43_57_58[3], 100);
  AppliqueMarqueObjet(&o, &Ev(staff, 0), 0, 1, 21);
  EXPECT_EQ(+o.famille21, 1);
  EXPECT_EQ(+o.param21[1], 60);
  AppliqueMarqueObjet(&o, &Ev(staff, 0), 0, 1, 4);
  EXPECT_EQ(+o.liaison.typeLien, 2);
  // Kind 11 acts on the event itself, setting velocity 30 and style 3, and RetablitJeuSansMarque
  // puts 64 and 0 back.
  EXPECT_EQ(AppliqueMarqueObjet(&o, &Ev(staff, 0), 0, 1, 11), 1);
  EXPECT_EQ(+Ev(staff, 0).velocity, 30);
  EXPECT_EQ(+Ev(staff, 0).style, 3);
  RetablitJeuSansMarque(&Ev(staff, 0), 0, 1, 11);
  EXPECT_EQ(+Ev(staff, 0).velocity, 64);
  EXPECT_EQ(+Ev(staff, 0).style, 0);
}

TEST_F(ObjectSlots, KindSets) {
  struct Cas {
    int kind;
    bool activable, option, selection;
  };
  // The three answers are independent of one another: 99 has an option and suits a selection but
  // cannot be activated, 60 is the reverse, and 6 has none of the three. 1357 and 1358 are
  // neighbours with different answers.
  const Cas cas[] = {
      {99, false, true, true},    {1050, true, true, false}, {60, true, false, false},
      {22, false, false, true},   {106, false, true, false}, {6, false, false, false},
      {98, true, true, false},    {1357, true, true, false}, {1358, false, false, false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(EstMarqueActivable(c.kind), +c.activable) << c.kind;
    EXPECT_EQ(EstMarqueAvecOption(c.kind), +c.option) << c.kind;
    EXPECT_EQ(EstMarqueAppliquableSelection(c.kind), +c.selection) << c.kind;
  }
}

TEST_F(ObjectSlots, TogglingATextMarkComparesItsText) {
  PorteeHandle staff = Accord({60});
  MarqueRecord m{};
  m.Type = 99;
  std::strcpy(m.zone.texte, "cresc.");
  // The result is the index of the mark added, or -1 when an equal one was found and removed.
  // "dim." has the same kind as "cresc." but another text, so it is added at index 1, and toggling
  // it again removes that one alone.
  EXPECT_EQ(BasculeMarqueSymbole(staff, 0, &m, false), 0);
  std::strcpy(m.zone.texte, "dim.");
  EXPECT_EQ(BasculeMarqueSymbole(staff, 0, &m, false), 1);
  EXPECT_EQ(NbMarquesTypeSymbole(staff, 0, 99), 2);
  EXPECT_STREQ(GetMarqueListe(GetObjetSymbole(staff, 0)->marques, 1)->zone.texte, "dim.");
  EXPECT_EQ(BasculeMarqueSymbole(staff, 0, &m, false), -1);
  ASSERT_EQ(NbMarquesTypeSymbole(staff, 0, 99), 1);
  EXPECT_STREQ(GetMarqueListe(GetObjetSymbole(staff, 0)->marques, 0)->zone.texte, "cresc.");
}

TEST_F(ObjectSlots, ToggleWithApplyHidesTheMarkOnChordMembersButTheCarrier) {
  PorteeHandle staff = Accord({67, 64, 60});
  MarqueRecord m{};
  m.Type = 94;
  // The mark is toggled on all three members with apply on, so the slots all hold it and just the
  // display differs.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(BasculeMarqueSymbole(staff, i, &m, true), 0);
  // Stems up: the last chord member carries the chord's marks.
  EXPECT_EQ(+GetMarqueListe(GetObjetSymbole(staff, 0)->marques, 0)->IsInvisible, 1);
  EXPECT_EQ(+GetMarqueListe(GetObjetSymbole(staff, 1)->marques, 0)->IsInvisible, 1);
  EXPECT_EQ(+GetMarqueListe(GetObjetSymbole(staff, 2)->marques, 0)->IsInvisible, 0);
}

TEST_F(ObjectSlots, CopiesOwnTheirMarkLists) {
  PorteeHandle staff = Accord({60, 64});
  ASSERT_EQ(AjouteMarqueEvenement(staff, 0, 60, 0, 0, 0, false), 0);
  ASSERT_EQ(AjouteMarqueEvenement(staff, 1, 110, 0, 0, 0, false), 0);
  // This pointer leads into the event's mark list, so it is used before anything changes that
  // list.
  const MarqueRecord* glisse = GetMarqueListe(GetObjetSymbole(staff, 1)->marques, 0);
  EXPECT_EQ(glisse->XOffset, 0);  // given by the caller
  EXPECT_EQ(+glisse->zone.p.SlideThickness, 16);
  EXPECT_EQ(+glisse->zone.p.paire[0], 6);

  Handle copie = DupliqueObjetsPortee(staff);
  ASSERT_NE(copie, nullptr);
  ObjetPortee* c = reinterpret_cast<ObjetPortee*>(*copie);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(c[i].marques != nullptr);
    // The handles differ while the contents compare equal, which means equality looks into the
    // mark lists and not at their handles.
    EXPECT_NE(+c[i].marques, +GetSlotPortee(staff, i)->marques);
    EXPECT_EQ(EgaliteObjetsPortee(c + i, GetSlotPortee(staff, i)), 1);
  }
  // The copied table is released together with the lists its two slots own; the staff keeps its
  // own.
  LibereTableObjets(copie, 2);

  ObjetPortee lu;
  EXPECT_EQ(GetObjetPortee(staff, 0, &lu), 1);
  EXPECT_NE(+lu.marques, +GetSlotPortee(staff, 0)->marques);
  // Changing the copy must make it differ from the slot it was read from, not change both.
  lu.arpegePas = 30;
  EXPECT_EQ(EgaliteObjetsPortee(&lu, GetSlotPortee(staff, 0)), 0);
  LibereObjetData(&lu);
  // Index 9 does not exist: the read returns 0, and the 30 written above is replaced by 20.
  EXPECT_EQ(GetObjetPortee(staff, 9, &lu), 0);
  EXPECT_EQ(+lu.arpegePas, 20);
}

TEST_F(ObjectSlots, GraceNotesAndTagAreMadeOnFirstWriteAndOwnedByEachCopy) {
  PorteeHandle staff = Accord({60, 64, 67});
  ASSERT_EQ(AjouteMarqueEvenement(staff, 0, 60, 0, 0, 0, false), 0);
  ASSERT_EQ(AjouteMarqueEvenement(staff, 2, 60, 0, 0, 0, false), 0);
  const ObjetPortee* marque = GetObjetSymbole(staff, 0);
  // A slot with just a mark has no extra block. Reading its tag or grace notes gives defaults, 2
  // and -1 here, and the check further down shows that reading has not created the block.
  EXPECT_EQ(marque->suite, nullptr);
  EXPECT_STREQ(TagObjet(marque), "");
  EXPECT_EQ(+AppogiaturesLues(marque)[15].Accidental, 2);
  EXPECT_EQ(+AppogiaturesLues(marque)[15].Velocity, -1);
  EXPECT_EQ(marque->suite, nullptr);

  ASSERT_GE(GetOuCreeObjetSymbole(staff, 1), 0);
  AppogiaturesEcrites(GetObjetSymbole(staff, 1))[0] = Appogiature{1, 0, 2, 1, 0, -1, 0, 0};
  std::strcpy(TagObjetEcrit(GetObjetSymbole(staff, 2)), "tag");

  Handle copie = DupliqueObjetsPortee(staff);
  ASSERT_NE(copie, nullptr);
  ObjetPortee* c = reinterpret_cast<ObjetPortee*>(*copie);
  // Event 2 received its slot before event 1, so slot order differs from event order and the
  // indexes are read from the events.
  const int16_t s1 = Ev(staff, 1).objectSlot, s2 = Ev(staff, 2).objectSlot;
  ASSERT_NE(c[s1].suite, nullptr);
  EXPECT_NE(c[s1].suite, GetSlotPortee(staff, s1)->suite);
  // The 5 goes into the duplicated table, and the staff's slot must still hold 2.
  AppogiaturesEcrites(&c[s1])[0].PitchOffset = 5;
  EXPECT_EQ(+AppogiaturesLues(GetSlotPortee(staff, s1))[0].PitchOffset, 2);
  EXPECT_STREQ(TagObjet(&c[s2]), "tag");
  LibereTableObjets(copie, (*staff)->objectSlotCount);

  // A read copy written back to another slot leaves each its own entries.
  ObjetPortee lu;
  ASSERT_EQ(GetObjetPortee(staff, s1, &lu), 1);
  EXPECT_NE(lu.suite, GetSlotPortee(staff, s1)->suite);
  // Writing replaces the whole target: the "tag" text disappears, and the grace notes arrive in a
  // block separate from the one lu owns.
  SetObjetPortee(staff, s2, &lu);
  EXPECT_NE(GetSlotPortee(staff, s2)->suite, lu.suite);
  EXPECT_STREQ(TagObjet(GetSlotPortee(staff, s2)), "");
  EXPECT_EQ(+AppogiaturesLues(GetSlotPortee(staff, s2))[0].used, 1);
  LibereObjetData(&lu);

  // Cleared grace notes free the slot; compaction moves the others with their entries.
  AppogiaturesEcrites(GetSlotPortee(staff, s1))[0].used = 0;
  // This slot held nothing besides its grace note, so it counts as empty once the entry is unused.
  // The event is detached next, before compaction drops the slot.
  EXPECT_EQ(LibereObjetSiVide(staff, s1), 1);
  Ev(staff, 1).objectSlot = -1;
  CompacteObjetsPortee(staff);
  EXPECT_EQ(+AppogiaturesLues(GetObjetSymbole(staff, 2))[0].PitchOffset, 2);
  EXPECT_EQ(GetObjetSymbole(staff, 0)->suite, nullptr);
}

TEST_F(ObjectSlots, MergingAppendsMarksOrGivesANewSlot) {
  PorteeHandle staff = Accord({60, 64});
  ObjetPortee o;
  InitObjetPortee(staff, &o);
  AjouteMarqueSlot(&o, 31);
  // With no slot on the event yet, the merge creates one and copies the mark list into it; the
  // second merge appends, which gives two marks of kind 31.
  FusionneObjetSymbole(staff, 0, &o);
  ASSERT_NE(GetObjetSymbole(staff, 0), nullptr);
  EXPECT_NE(+GetObjetSymbole(staff, 0)->marques, +o.marques);
  FusionneObjetSymbole(staff, 0, &o);
  EXPECT_EQ(NbMarquesTypeSymbole(staff, 0, 31), 2);
  EXPECT_EQ(+GetObjetSymbole(staff, 0)->trille, 1);
  // Merging leaves o as the owner of its own list, so it is still released here.
  LibereObjetData(&o);
}

TEST_F(ObjectSlots, OwnedSlotsGoWithTheirEvents) {
  PorteeHandle staff = Accord({60, 64});
  ASSERT_EQ(AjouteMarqueEvenement(staff, 0, 60, 0, 0, 0, false), 0);
  // This slot comes after the event's slot 0. The tag written next is what keeps it in use,
  // although no event refers to it.
  int16_t libre = AjouteObjetPortee(staff);  // a slot no event owns
  std::strcpy(TagObjetEcrit(GetSlotPortee(staff, libre)), "keep");
  // Slot 0 is freed, but the count stays at 2 because the tagged slot behind it is kept.
  LibereObjetsPossedes(staff);
  ASSERT_EQ(+(*staff)->objectSlotCount, 2);
  EXPECT_EQ(+GetSlotPortee(staff, 0)->libre, 1);
  EXPECT_TRUE(GetSlotPortee(staff, 0)->marques == nullptr);
  // Emptying the tag leaves nothing in use, so the second call drops the whole table and its
  // handle.
  TagObjetEcrit(GetSlotPortee(staff, libre))[0] = 0;
  LibereObjetsPossedes(staff);
  EXPECT_EQ(+(*staff)->objectSlotCount, 0);
  EXPECT_EQ((*staff)->objectSlots, nullptr);
}

TEST_F(ObjectSlots, OldMicrotonalKinds) {
  const int16_t v[] = {0, 25, -20, -80, 120, 180, -175, 0};
  // The table starts at kind 76, so kind 78 reads entry 2, which is -20.
  for (int k = 76; k <= 83; ++k) EXPECT_EQ(ValeurMicrotonaleAncienne(k), v[k - 76]) << k;
}

}  // namespace

namespace {

// A reader appends one slot per event up to the 16-bit ceiling: each new slot comes after the
// last with its defaults, the earlier ones stay as they were, and past the ceiling none is given.
TEST(ObjectSlotTable, AppendsUpToTheCeilingKeepingEarlierSlots) {
  // The table starts as a null handle with a count of 0; the first append has to create it.
  Handle table = nullptr;
  int16_t count = 0;
  for (int32_t i = 0; i < INT16_MAX; ++i) {
    const int16_t k = AjouteSlotObjetFin(&table, &count);
    ASSERT_EQ(k, i);
    // The pointer is fetched again on each turn because growing the table can move its block.
    auto* slots = reinterpret_cast<ObjetPortee*>(*table);
    ASSERT_EQ(slots[k].GraceNoteStdPlayDuration, 32) << i;
    slots[k].libre = 0;
    // The slot's own index is stored in it, so a slot lost or shifted by a later growth shows up
    // in the final pass.
    slots[k].proprietaire = i;
  }
  // The valid indexes run from 0 to 32766. One more slot would push the 16-bit count past its
  // maximum, so the call returns -1 and leaves the count alone.
  EXPECT_EQ(AjouteSlotObjetFin(&table, &count), -1);
  EXPECT_EQ(count, INT16_MAX);
  const auto* slots = reinterpret_cast<const ObjetPortee*>(*table);
  // One slot in 997 is sampled, which spreads the check over the table without reading all of it.
  for (int32_t i = 0; i < INT16_MAX; i += 997) EXPECT_EQ(slots[i].proprietaire, i);
  IxelDisposeHandle(table);
}

}  // namespace

// Freed slots are handed out again lowest first before the table grows; the search goes on
// from the last slot given, so giving n slots does not walk the table n times.
TEST_F(ObjectSlots, FreedSlotsAreGivenAgainBeforeTheTableGrows) {
  MakeScore(1);
  PorteeHandle s = AddStaff();
  for (int16_t k = 0; k < 5; ++k) ASSERT_EQ(AjouteObjetPortee(s), k);
  // Slot 4 is freed before slot 2, yet 2 is given first, so the order of freeing does not matter.
  // Once both are taken again, the next request appends slot 5.
  MarqueObjetLibre(s, 4);
  MarqueObjetLibre(s, 2);
  EXPECT_EQ(AjouteObjetPortee(s), 2);
  EXPECT_EQ(AjouteObjetPortee(s), 4);
  EXPECT_EQ(AjouteObjetPortee(s), 5);
  EXPECT_EQ((*s)->objectSlotCount, 6);
}
