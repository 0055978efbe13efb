/*
 * Checks how a score's content is copied, moved and freed under a content mask. ScoreComplete
 * fills a score so that the links listed in kParts have something behind them, and the tests walk
 * that table to compare source and result. The number of live handles is read before and after, so
 * a block left behind shows as a changed count. Allocation failures are forced one after another
 * to run the cleanup paths of DupliquePartition.
 */
#include <gtest/gtest.h>

#include "engine/chords/Chords.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/text/OSTTEXT.h"
#include "engine/links/OstLois.h"
#include "engine/score/PorteeList.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ScoreHelpers.h"
#include "toolkit/collections/IxelCollections.h"

namespace {

// One part of a score's content: its mask bit and the link that holds it.
struct Part {
  // Several rows may share a bit: the chord grids, the measure tables and the tempo maps each have
  // two links under one bit. Tests must therefore match rows by bit and not by row.
  uint32_t bit;
  const char* name;
  void* (*link)(PartitionRecord*);
};

// The lambda captures nothing, so it converts to the plain function pointer in Part. The
// expression is evaluated at the call, on the record passed in, and the cast to void* leaves only
// an address to compare.
#define LINK(expr) [](PartitionRecord* p) -> void* { return reinterpret_cast<void*>(expr); }

// tempoTable, engraverData, staffGroups and jumpTargets have no row here; the tests that care
// about them check them by name.
const Part kParts[] = {
    {ContenuActionsMesure, "bar actions", LINK(p->barActions)},
    {ContenuAccompagnements, "accompaniments", LINK(p->accompaniments)},
    {ContenuPlages0, "range list 0", LINK(p->rangeList0)},
    {ContenuInstruments, "instruments", LINK(p->instruments)},
    {ContenuGrilleAccords, "chord grid", LINK(p->chordGrid)},
    {ContenuGrilleAccords, "chord grid 2", LINK(p->chordGrid2)},
    {ContenuMatriceRythmes, "rhythm matrix", LINK(p->rhythmMatrix)},
    {ContenuPlages1, "range list 1", LINK(p->rangeList1)},
    {ContenuOrdreLecture, "play order", LINK(p->playOrder)},
    {ContenuPortees, "staves", LINK(p->staves)},
    {ContenuMesures, "measure table", LINK(p->measureTables[0])},
    {ContenuMesures, "layout table 3", LINK(p->measureTables[3])},
    {ContenuPages, "page list", LINK(p->pageList)},
    {ContenuCartesTempo, "tempo map played", LINK(p->tempoMapPlayed)},
    {ContenuCartesTempo, "tempo map", LINK(p->tempoMap)},
    {ContenuObjetsGraphiques, "graphic objects", LINK(p->graphicObjects)},
    {ContenuCollections, "properties", LINK(p->properties[0])},
};

// A score in a document with something in every part of its content.
PartitionHandle ScoreComplete(DocumentPartition* doc) {
  PartitionHandle s = NouvellePartition(doc);
  // The record is dereferenced once and p stays in use across all the allocations below, which
  // relies on the score's block staying where it is.
  PartitionRecord* p = *s;
  p->barActions = Bloc(16);
  p->barActionCount = 1;
  p->accompaniments = Bloc(2 * sizeof(AccompagnementRecord), "\0");
  p->accompanimentCount = 2;
  Entree<AccompagnementRecord>(p->accompaniments, 0)->pattern =
      reinterpret_cast<MotifAccompagnement*>(IxelNewPtrClear(sizeof(MotifAccompagnement), FourCC("T260")));
  Entree<AccompagnementRecord>(p->accompaniments, 1)->staff = 1;
  reinterpret_cast<ListePlages*>(*p->rangeList0)->effects = Bloc(12);
  p->instruments[0].son = Bloc(32);
  p->chordGrid = Bloc(20);
  p->chordGridCount = 2;
  p->chordGrid2 = Bloc(6);
  p->rhythmMatrix = Bloc(2 * sizeof(MotifRythme), "\0");
  p->rhythmCount = 2;
  // Entry 1 holds a block that holds a block: matrix, variants, events. The duplicate test follows
  // this chain to its end, where a copy that stopped at the first level would still share the
  // events.
  Entree<MotifRythme>(p->rhythmMatrix, 1)->variants = Bloc(sizeof(VarianteMotif), "\0");
  Entree<MotifRythme>(p->rhythmMatrix, 1)->variantCount = 1;
  Entree<VarianteMotif>(Entree<MotifRythme>(p->rhythmMatrix, 1)->variants)->events = Bloc(sizeof(EvenementRecord));
  Entree<VarianteMotif>(Entree<MotifRythme>(p->rhythmMatrix, 1)->variants)->eventCount = 1;
  p->playOrder = Bloc(32);
  p->playOrderCount = 2;
  p->engraverData = Bloc(8);
  p->measureTables[0] = Bloc(64);
  p->measureTables[3] = Bloc(64);
  p->measureTableCount = 1;
  p->pageList = Bloc(40);
  p->tempoMapPlayed = Bloc(24);
  p->tempoMap = Bloc(24);
  p->tempoTable = Bloc(24);
  p->graphicObjects = Bloc(sizeof(ObjetGraphiquePage), "\0");
  Entree<ObjetGraphiquePage>(p->graphicObjects)->data = Bloc(3);
  p->properties[0] = NewCollection();
  p->staffGroups = Bloc(50);
  p->jumpTargets = Bloc(260);
  PorteeHandle a = CreePortee(s, 0);
  // Index 9 lies past the only staff there is. The duplicate test expects two staves numbered 0
  // and 1, so the staff is appended rather than placed at 9.
  CreePortee(s, 9);
  (*a)->textBlocks = Bloc(sizeof(BlocTexte), "\0");
  (*a)->textBlockCount = 1;
  Entree<BlocTexte>((*a)->textBlocks)->texte = Bloc(5);
  (*a)->rules = Bloc(sizeof(LoiRecord), "\0");
  (*a)->ruleCount = 1;
  return s;
}

TEST(Partition, DuplicateCopiesEveryPartAndFreesBackToTheStart) {
  int32_t before = HandlesVivantes();
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle src = ScoreComplete(doc);
  // Every row must be filled in the copy and differ from the source's link, since a shared handle
  // would be freed twice once both scores go.
  PartitionHandle copy = DupliquePartition(src, ContenuTout);
  ASSERT_NE(copy, nullptr);
  for (const Part& part : kParts) {
    void* own = part.link(*copy);
    EXPECT_NE(own, nullptr) << part.name;
    EXPECT_NE(own, part.link(*src)) << part.name;
  }
  PartitionRecord* c = *copy;
  EXPECT_NE(c->staffGroups, nullptr);
  EXPECT_NE(c->staffGroups, (*src)->staffGroups);
  EXPECT_NE(c->jumpTargets, (*src)->jumpTargets);
  // The source has both of these blocks, yet even the full mask leaves them out of the copy.
  EXPECT_EQ(c->tempoTable, nullptr);
  EXPECT_EQ(c->engraverData, nullptr);
  EXPECT_EQ(c->staffCount, 2);
  EXPECT_EQ(c->document, doc);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(c->staves[i], (*src)->staves[i]);
    // A staff points back at its score, so a copied staff has to name the copy and not the score
    // it was copied from.
    EXPECT_EQ((*c->staves[i])->score, copy);
    EXPECT_EQ((*c->staves[i])->index, i);
  }
  EXPECT_NE(Entree<AccompagnementRecord>(c->accompaniments)->pattern,
            Entree<AccompagnementRecord>((*src)->accompaniments)->pattern);
  EXPECT_NE(Entree<VarianteMotif>(Entree<MotifRythme>(c->rhythmMatrix, 1)->variants)->events,
            Entree<VarianteMotif>(Entree<MotifRythme>((*src)->rhythmMatrix, 1)->variants)->events);
  // The instrument array is copied, but the sound block that the source's first instrument holds
  // is not.
  EXPECT_EQ(c->instruments[0].son, nullptr);

  LiberePartition(copy);
  SupprimePartitionDuDocument(doc, src);
  EXPECT_EQ(MemError(), noErr);
  // The count is compared while doc still exists: doc is a pointer block, released by
  // IxelDisposePtr, and is not part of the handle count.
  EXPECT_EQ(HandlesVivantes(), before);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

TEST(Partition, DuplicateWithOneBitCopiesThatPartOnly) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle src = ScoreComplete(doc);
  // Taken after the source is built, so each copy must bring the count back to this value by
  // itself.
  int32_t before = HandlesVivantes();
  for (const Part& wanted : kParts) {
    PartitionHandle copy = DupliquePartition(src, wanted.bit);
    ASSERT_NE(copy, nullptr) << wanted.name;
    for (const Part& part : kParts) {
      void* own = part.link(*copy);
      // Present exactly when the bits agree. With the chord grid bit, for example, both chord grid
      // rows must be set and the other rows must be null.
      EXPECT_EQ(own != nullptr, part.bit == wanted.bit) << wanted.name << ": " << part.name;
    }
    LiberePartition(copy);
    EXPECT_EQ(HandlesVivantes(), before) << wanted.name;
  }
  PartitionHandle copy = DupliquePartition(src, ContenuToutSansInstruments);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ((*copy)->instruments, nullptr);
  EXPECT_NE((*copy)->staves, nullptr);
  LiberePartition(copy);
  EXPECT_EQ(HandlesVivantes(), before);
  EXPECT_NE((*src)->instruments[0].son, nullptr);
  SupprimePartitionDuDocument(doc, src);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

TEST(Partition, FailedDuplicateFreesWhatItMadeAndNothingElse) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle src = ScoreComplete(doc);
  int32_t before = HandlesVivantes();
  PartitionHandle copy = nullptr;
  int32_t nth = 1;
  // Pass nth makes the nth allocation fail, and the loop ends at the first copy that comes through
  // whole. The limit of 400 keeps a copy that never succeeds from looping forever.
  for (; copy == nullptr && nth < 400; ++nth) {
    SetAllocationFailure(nth, 2);  // the retry fails too
    copy = DupliquePartition(src, ContenuTout);
    // Switched off before anything else allocates, so that only DupliquePartition meets the
    // failure.
    SetAllocationFailure(0);
    if (copy == nullptr) {
      EXPECT_EQ(HandlesVivantes(), before) << nth;
    }
  }
  ASSERT_NE(copy, nullptr);
  // The ++nth also runs after the successful pass, so nth ends one past the number that let the
  // copy through; that number must be at least 30.
  EXPECT_GT(nth, 30);  // every allocation of the copy failed once
  LiberePartition(copy);
  EXPECT_EQ(HandlesVivantes(), before);
  SupprimePartitionDuDocument(doc, src);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

TEST(Partition, MovingContentClearsTheSourceButLeavesTheTempoMaps) {
  int32_t before = HandlesVivantes();
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle src = ScoreComplete(doc);
  (*src)->tempo = 90;
  (*src)->accompanimentChanged = 1;
  PartitionHandle dst = NouvellePartition(nullptr);
  // A new score already has an instrument array, as ScoreComplete shows by writing into one. The
  // target's own is released before the source's moves in.
  LibereInstrumentsSon(dst);
  Handle maps = (*src)->tempoMap;
  // Kept to prove that the very same staff handle changes owner instead of being copied.
  PorteeHandle staff0 = (*src)->staves[0];
  TransfereContenuPartition(src, dst, ContenuTout);
  for (const Part& part : kParts) {
    if (part.bit == ContenuCartesTempo) continue;
    EXPECT_EQ(part.link(*src), nullptr) << part.name;
    EXPECT_NE(part.link(*dst), nullptr) << part.name;
  }
  EXPECT_EQ((*src)->tempoMap, maps);
  EXPECT_EQ((*dst)->tempoMap, nullptr);
  EXPECT_EQ((*dst)->staves[0], staff0);
  EXPECT_EQ((*staff0)->score, dst);
  EXPECT_EQ((*dst)->tempo, 90);
  EXPECT_EQ((*dst)->document, doc);
  // The source's flag was 1: tempo and document travel with the content, this pending change does
  // not.
  EXPECT_EQ((*dst)->accompanimentChanged, 0);
  LiberePartition(dst);
  SupprimePartitionDuDocument(doc, src);
  EXPECT_EQ(HandlesVivantes(), before);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

TEST(Partition, FreeingNothingStillFreesTablesGroupsAndTargets) {
  PartitionHandle s = NouvellePartition(nullptr);
  (*s)->tempoTable = Bloc(4);
  (*s)->staffGroups = Bloc(4);
  (*s)->jumpTargets = Bloc(4);
  (*s)->barActions = Bloc(4);
  (*s)->recalcPending = 7;
  int32_t before = HandlesVivantes();
  // Mask 0 selects no part, but the three blocks without a mask bit go anyway, hence three handles
  // fewer. barActions has a bit of its own and stays.
  LibereContenuPartition(s, 0);
  EXPECT_EQ(HandlesVivantes(), before - 3);
  EXPECT_EQ((*s)->tempoTable, nullptr);
  EXPECT_EQ((*s)->staffGroups, nullptr);
  EXPECT_EQ((*s)->jumpTargets, nullptr);
  EXPECT_NE((*s)->barActions, nullptr);
  EXPECT_EQ((*s)->recalcPending, 0);
  EXPECT_EQ((*s)->recalcCounter, 0);
  // A null score must be accepted without effect.
  LibereContenuPartition(nullptr, ContenuTout);
  LiberePartition(s);
}

}  // namespace
