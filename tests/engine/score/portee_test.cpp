/*
 * Creates staves in a throwaway score, then duplicates and frees them, checking the records field
 * by field and the memory by counting live handles. RemplitPortee fills a staff's owned lists and
 * BlocsPossedes lists the resulting handles in a fixed order, so that a source and its copy can be
 * compared index by index. The ownership tests take a handle count after the source is filled and
 * expect the same count once the copy is freed or has failed. Several tests change global
 * settings, namely the style preferences and ChantActif, and put them back before they end.
 */
#include <gtest/gtest.h>

#include "engine/drawing/Offscreens.h"
#include "engine/audio/Flux.h"
#include "engine/chords/Chords.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stream/Courbes.h"
#include "engine/text/OSTTEXT.h"
#include "engine/links/OstLois.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/StylesTexte.h"
#include "support/ScoreHelpers.h"
#include "toolkit/collections/IxelCollections.h"
#include "engine/score/ParamVoix.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// One row of expected defaults. The visible staff lines run from 0 to lastLine inclusive, so 4
// means five lines and 3 means four.
struct KindCase {
  int32_t kind;
  const char* name;
  int lastLine;
  uint8_t hidden;
  int16_t height;
};

// All four staves go into one score, so the number in each expected name is the creation rank:
// kind 9 comes second and is "Staff 2". Reordering the rows changes the names that must be
// expected.
TEST(Portee, CreationDefaultsByKind) {
  RessourcesApplication res;
  const KindCase cases[] = {
      {0, "Staff 1", 4, 0, 72},
      {9, "Staff 2", 3, 0, 72},
      {10, "Audio track 3", 4, 1, 72},
      {11, "Staff 4", 4, 0, 200},
  };
  PartitionHandle score = NouvellePartition(nullptr);
  for (const KindCase& k : cases) {
    PorteeHandle staff = CreePortee(score, k.kind);
    ASSERT_NE(staff, nullptr) << k.kind;
    PorteeRecord* s = *staff;
    EXPECT_STREQ(s->name, k.name);
    EXPECT_EQ(s->signature, 0x1234);
    EXPECT_EQ(s->kind, k.kind);
    EXPECT_EQ(s->score, score);
    EXPECT_EQ(s->hidden, k.hidden);
    EXPECT_EQ(s->staffHeight, k.height);
    EXPECT_EQ(s->sourceIndex, -1);
    EXPECT_EQ(s->pan, 64);
    EXPECT_EQ(s->volume, 127);
    EXPECT_EQ(s->webValue, 1);
    // Index 1023 stands far into the array of played notes, so this shows that the -1 defaults
    // reach beyond its first entries.
    EXPECT_EQ(s->notesJouees[1023].evenement, -1);
    EXPECT_EQ(s->notesJouees[1023].code, -1);
    EXPECT_EQ(s->notesJouees[1023].fin, 0);
    EXPECT_NE(s->events, nullptr);
    EXPECT_NE(s->ops.calculeMetriques, nullptr);
    EXPECT_EQ(s->ops.hookPianoRoll != nullptr, k.kind == 11);
    for (int line = -5; line <= 10; ++line)
      EXPECT_EQ(s->lineVisible[line + 5], line >= 0 && line <= k.lastLine) << k.kind << " " << line;
    ASSERT_EQ(s->settingsCount, 1);
    auto* d = reinterpret_cast<PorteeDescription*>(*s->settings);
    // Copies the fields to locals because the gtest comparison macros take their arguments by
    // reference, and these locals can be bound without referring into the description record.
    int32_t measure = d->measure, flags = d->flags, parameter = d->parameter,
            slot = d->objectSlot, clef = d->clef.type, mode = d->key.mode;
    EXPECT_EQ(measure, 0);
    EXPECT_EQ(flags, 7);
    EXPECT_EQ(parameter, 0);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(clef, 1);
    EXPECT_EQ(mode, 1);
  }
  EXPECT_EQ((*score)->staffCount, 4);
  LiberePartition(score);
}

// A new staff's names, full and short, take the staff names' style preference, as its text
// lines do: a staff added to a score names itself as the model's staves do.
TEST(Portee, ANewStaffsNamesTakeTheStaffNamesStyle) {
  RessourcesApplication res;
  StyleTexte nom{};
  // Starts from the current preference and changes only size, face and red, so the font compared
  // below is whatever the preference already held.
  GetStylePref(2, &nom);
  nom.size = 17;
  nom.face = 2;
  nom.red = 0x4000;
  ForceStylePref(2, &nom);
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle staff = CreePortee(score, 0);
  ASSERT_NE(staff, nullptr);
  for (const TextStyleRecord& t : {(*staff)->fichier.titleStyle, (*staff)->fichier.shortTitleStyle}) {
    EXPECT_EQ(t.font, nom.font);
    EXPECT_EQ(t.size, 17);
    EXPECT_EQ(t.face, 2);
    EXPECT_EQ(t.red, 0x4000);
  }
  LiberePartition(score);
  // The forced style does not belong to the score, so freeing the score leaves it in place;
  // initialising the preferences again keeps size 17 out of later tests.
  InitStylesPref();
}

// Gives the staff one block in every owned list.
void RemplitPortee(PorteeHandle staff) {
  PorteeRecord* s = *staff;
  s->collection = NewCollection();
  s->staffChords = Bloc(10);
  s->chordCache = Bloc(104);
  s->staffEventsIndex = Bloc(10);
  // The events handle already exists from creation, so it is resized rather than replaced; a new
  // block here would leave the first one without an owner.
  IxelSetHandleSize(s->events, 102);
  s->eventCount = 1;
  s = *staff;
  s->partRecord = Bloc(64);
  s->textBlocks = Bloc(sizeof(BlocTexte), "\0");
  s->textBlockCount = 1;
  Entree<BlocTexte>(s->textBlocks)->texte = Bloc(3);
  s->graphicObjects = Bloc(sizeof(ObjetGraphique), "\0");
  s->graphicObjectCount = 1;
  Entree<ObjetGraphique>(s->graphicObjects)->donnees = Bloc(7);
  Entree<ObjetGraphique>(s->graphicObjects)->dessinCache = NouvelOffscreen(4, 4, 32);  // owned by the record
  s->chordDiagrams = Bloc(128);
  s->dynamics = Bloc(8);
  s->effects = Bloc(2656);
  s->rules = Bloc(sizeof(LoiRecord), "\0");
  s->ruleCount = 1;
  s->markers = Bloc(8);
  s->recordedData = Bloc(16);
  s->objectSlots = Bloc(sizeof(ObjetPortee), "\0");
  s->objectSlotCount = 1;
  s->voiceParams = Bloc(sizeof(ParamVoixRecord), "\0");
  // Voice parameters nest three deep: the record holds a fragment list, and each fragment holds
  // its own sample block. The fragment count must be 1 for the list to match what is allocated.
  Entree<ParamVoixRecord>(s->voiceParams)->nbFragments = 1;
  Entree<ParamVoixRecord>(s->voiceParams)->fragments = Bloc(sizeof(FragmentVoix), "\0");
  Entree<FragmentVoix>(Entree<ParamVoixRecord>(s->voiceParams)->fragments)->echantillons =
      Bloc(20);
  s->effectCurves = Bloc(sizeof(ParamEffetRecord), "\0");
  s->timeCache = Bloc(24);
  s->streamNumber = CreeFlux("t", 0, 2, 22050, 8);
}

// Needs a staff filled by RemplitPortee or a copy of one, since it follows the nested handles
// without testing them for null. The collection, the drawing cache and the time cache are left
// out: a copy gets its own collection and starts with no caches, which the duplicate test checks
// separately.
std::vector<Handle> BlocsPossedes(PorteeHandle staff) {
  PorteeRecord* s = *staff;
  auto* vp = reinterpret_cast<ParamVoixRecord*>(*s->voiceParams);
  return {s->staffChords, s->chordCache, s->staffEventsIndex, s->events, s->partRecord,
          s->textBlocks, Entree<BlocTexte>(s->textBlocks)->texte, s->graphicObjects,
          Entree<ObjetGraphique>(s->graphicObjects)->donnees, s->chordDiagrams, s->dynamics,
          s->effects, s->rules, s->settings, s->markers, s->recordedData, s->objectSlots,
          s->voiceParams, vp->fragments, Entree<FragmentVoix>(vp->fragments)->echantillons,
          s->effectCurves};
}

TEST(Portee, DuplicateSharesNoBlockWithItsSource) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle staff = CreePortee(score, 0);
  RemplitPortee(staff);
  // Counted once the source is full, so freeing the copy must return exactly here. A nested block
  // left behind, such as a fragment's samples, would show as a higher number.
  int32_t before = HandlesVivantes();
  PorteeHandle copy = DupliquePortee(score, staff, 1);
  ASSERT_NE(copy, nullptr);
  std::vector<Handle> src = BlocsPossedes(staff), dup = BlocsPossedes(copy);
  for (size_t i = 0; i < src.size(); ++i) {
    EXPECT_NE(dup[i], nullptr) << i;
    EXPECT_NE(dup[i], src[i]) << i;
    // Compares with every source block, not just the one at the same index, so a copied field that
    // points to a different list of the source is caught too.
    for (Handle h : src) EXPECT_NE(dup[i], h) << i;
  }
  EXPECT_NE((*copy)->collection, (*staff)->collection);
  EXPECT_EQ((*copy)->timeCache, nullptr);
  EXPECT_EQ(Entree<ObjetGraphique>((*copy)->graphicObjects)->dessinCache, nullptr);
  EXPECT_NE((*copy)->streamNumber, (*staff)->streamNumber);
  EXPECT_EQ((*copy)->sampleRate, 22050);
  EXPECT_EQ((*copy)->sampleBits, 8);
  // The copy keeps its source's index and is not entered in the score's list, which is why it is
  // freed by hand before the score.
  EXPECT_EQ((*copy)->index, (*staff)->index);
  EXPECT_EQ((*copy)->settingsCount, 1);
  EXPECT_EQ((*copy)->eventCount, 1);
  LiberePortee(copy);
  EXPECT_EQ(HandlesVivantes(), before);
  LiberePartition(score);
}

// With ChantActif on, the copy of a sung staff drops the source's 22050 Hz, 8-bit format for 44100
// Hz, 16-bit and is marked as needing synthesis again. With it off, the format and the up-to-date
// mark are carried over.
TEST(Portee, SungCopyGetsAnEmptyStreamWhileSingingIsOn) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle staff = CreePortee(score, 0);
  (*staff)->streamNumber = CreeFlux("t", 0, 2, 22050, 8);
  (*staff)->sung = 1;
  (*staff)->synthesisUpToDate = 1;
  for (uint8_t on : {uint8_t(1), uint8_t(0)}) {
    ChantActif = on;
    PorteeHandle copy = DupliquePortee(score, staff, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ((*copy)->sampleRate, on ? 44100 : 22050);
    EXPECT_EQ((*copy)->sampleBits, on ? 16 : 8);
    EXPECT_EQ((*copy)->synthesisUpToDate, on ? 0 : 1);
    LiberePortee(copy);
  }
  ChantActif = 0;
  LiberePartition(score);
}

// Moves a forced allocation failure one step further on each pass until a duplicate succeeds, so
// each stage of the copy gets its turn to fail.
TEST(Portee, FailedDuplicateLeavesTheSourceWhole) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle staff = CreePortee(score, 0);
  RemplitPortee(staff);
  std::vector<Handle> src = BlocsPossedes(staff);
  std::vector<int32_t> sizes;
  for (Handle h : src) sizes.push_back(IxelGetHandleSize(h));
  int32_t before = HandlesVivantes();
  PorteeHandle copy = nullptr;
  int32_t nth = 1;
  // The bound of 200 ends the loop if no copy ever succeeds, and the assertion after it then
  // reports that.
  for (; copy == nullptr && nth < 200; ++nth) {
    SetAllocationFailure(nth, 2);
    copy = DupliquePortee(score, staff, 1);
    // Disarmed before the checks, so that the forced failure cannot hit an allocation outside the
    // duplication.
    SetAllocationFailure(0);
    if (copy == nullptr) {
      EXPECT_EQ(HandlesVivantes(), before) << nth;
    }
  }
  ASSERT_NE(copy, nullptr);
  // The loop adds one more to nth after the successful pass, so a value above 20 means that at
  // least 19 separate failures were exercised.
  EXPECT_GT(nth, 20);
  // The same handles in the same order show that no failed attempt replaced or moved a list out of
  // the source; the sizes checked next show that none was emptied or cut.
  EXPECT_EQ(BlocsPossedes(staff), src);
  for (size_t i = 0; i < src.size(); ++i) EXPECT_EQ(IxelGetHandleSize(src[i]), sizes[i]) << i;
  LiberePortee(copy);
  EXPECT_EQ(HandlesVivantes(), before);
  LiberePartition(score);
}

// Both ends of the list give null instead of wrapping round, and a null staff is accepted by the
// next-staff lookup and by the modified mark.
TEST(Portee, NeighboursStopAtTheEnds) {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle a = CreePortee(score, 0);
  PorteeHandle b = CreePortee(score, 0);
  EXPECT_EQ(GetPorteeSuivante(a), b);
  EXPECT_EQ(GetPorteeSuivante(b), nullptr);
  EXPECT_EQ(GetPorteePrecedente(b), a);
  EXPECT_EQ(GetPorteePrecedente(a), nullptr);
  EXPECT_EQ(GetPorteeSuivante(nullptr), nullptr);
  MarquePorteeModifiee(b);
  MarquePorteeModifiee(nullptr);
  EXPECT_EQ((*b)->modified, 1);
  LiberePartition(score);
}

}  // namespace
