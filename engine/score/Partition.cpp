/*
 * Creates, copies, moves and frees score records and the lists they own. Creation fills a cleared
 * record with defaults and, when a document is given, appends it to that document's list.
 * Duplication copies the record's bytes, drops the links that still belong to the source, then
 * rebuilds the content selected by a mask; transfer hands the lists over instead and empties the
 * source. The same mask bits drive copying, moving and freeing, and the observers take part in
 * copying and freeing for lists kept elsewhere in the engine.
 */
#include "engine/score/Partition.h"

#include <cstring>

#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/ListesPlages.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TablesMesures.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Band height and colours of a new score's range list (grid 248, frame 254, row height 14).
void ReglePlages(Handle list, int16_t band, int16_t background, int16_t text, int16_t fill) {
  ListePlages* l = reinterpret_cast<ListePlages*>(*list);
  l->bandHeight = band;
  l->rowHeight = 14;
  l->backgroundColour = background;
  l->gridColour = 248;
  l->frameColour = 254;
  l->textColour = text;
  l->fillColour = fill;
}

PartitionHandle NouvelleHandlePartition(OSType tag) {
  // The record starts zeroed, so its links are null and its counts 0 before any default is set; a
  // half-built score can therefore go through LiberePartition.
  return reinterpret_cast<PartitionHandle>(IxelNewHandleClear(sizeof(PartitionRecord), tag));
}

// Copy of a handle with a tag of its own; true when the source is null or the copy was made.
bool CopieHandle(Handle src, Handle* dst, OSType tag) {
  *dst = nullptr;
  if (src == nullptr) return true;
  *dst = IxelHandToHand(src, tag);
  return *dst != nullptr;
}

// Steps shared by both constructors: defaults a file reader keeps, and the document list.
PartitionHandle CreeEnregistrement(DocumentPartition* doc) {
  PartitionHandle h = NouvelleHandlePartition(FourCC("T064"));
  if (h == nullptr) return nullptr;
  PartitionRecord* p = *h;
  p->resolutionH = 72;
  p->resolutionV = 72;
  p->resolution = 72.0f;
  p->viewScale = 1.0f;
  p->scrollZoom = 72;
  p->scrollScale = 1.0f;
  p->instrumentClic = -1;
  p->instrumentCloche = -1;
  p->engraverSettings = *ReglagesGraveurDefaut();
  p->engraverSettings.actif = 0;
  InitReglagesGraphiques(&p->tieSlurSettings);
  CopieReglagesGraphiques(&p->graphicSetup);
  InitReglagesNomsAccords(h);
  InitReglagesMarques(h);
  InitChampsFichierPartition(&(*h)->fichier);
  // A score without a document stops here, with both range lists still null.
  if (doc == nullptr) return h;

  // Everything that can fail is allocated before the document is touched. Each step runs only if
  // the previous one succeeded, so a null plages1 stands for a failure of any of the three, and
  // the document keeps its old list.
  int16_t count = doc->scoreCount;
  auto* list = reinterpret_cast<PartitionHandle*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(PartitionHandle) * (count + 1)),
                      FourCC("T065")));
  Handle plages0 = list ? Observateurs().nouvelleMatriceAccompagnements(h) : nullptr;
  Handle plages1 = plages0 ? NouvelleListePlages(1) : nullptr;
  if (plages1 == nullptr) {
    LibereListePlages(&plages0);
    IxelDisposePtr(reinterpret_cast<Ptr>(list));
    LiberePartition(h);
    return nullptr;
  }
  if (doc->scores != nullptr) {
    // The old entries keep their places and the new score goes last: with 2 scores, the new block
    // has 3 slots and h lands in list[2].
    std::memcpy(list, doc->scores, sizeof(PartitionHandle) * static_cast<size_t>(count));
    IxelDisposePtr(reinterpret_cast<Ptr>(doc->scores));
  }
  ReglePlages(plages1, 14, 37, 231, 36);
  // The record is reached through its handle again, so nothing depends on a pointer taken before
  // the allocations above.
  p = *h;
  p->document = doc;
  doc->scores = list;
  list[count] = h;
  p->rangeList0 = plages0;
  p->rangeList1 = plages1;
  doc->scoreCount = count + 1;
  // Only currentScore changes; currentIndex is left as it was.
  doc->currentScore = h;
  return h;
}

// Forgets links without freeing them, for a record whose blocks belong to another one. Each count
// is cleared along with its pointer, so no loop runs over a missing list. tempoMap, tempoMapPlayed
// and chordGrid2 are not touched here.
void DetacheLiens(PartitionRecord* p) {
  p->barActionCount = 0;
  p->barActions = nullptr;
  p->accompanimentCount = 0;
  p->accompaniments = nullptr;
  p->rangeList0 = nullptr;
  p->rangeList1 = nullptr;
  p->instrumentCount = 0;
  p->instruments = nullptr;
  p->chordGridCount = 0;
  p->chordGrid = nullptr;
  p->rhythmCount = 0;
  p->rhythmMatrix = nullptr;
  p->measureTableCount = 0;
  for (Handle& t : p->measureTables) t = nullptr;
  p->engraverDataCount = 0;
  p->engraverData = nullptr;
  p->playOrderCount = 0;
  p->playOrder = nullptr;
  p->playOrderLink = nullptr;
  p->etatsMesures = nullptr;
  p->nbEtatsMesures = 0;
  p->staffCount = 0;
  p->staves = nullptr;
  p->properties[0] = nullptr;
  p->properties[1] = nullptr;
  p->tempoTable = nullptr;
  p->graphicObjects = nullptr;
  p->pageList = nullptr;
  p->staffGroups = nullptr;
  p->jumpTargets = nullptr;
}

InstrumentRecord* EntreeInstrument(PartitionRecord* p, int16_t index) {
  // Valid indexes run from 0 to instrumentCount - 1; others give null instead of an address
  // outside the block.
  if (p->instruments == nullptr || index < 0 || index >= p->instrumentCount) return nullptr;
  return &p->instruments[index];
}

bool CopiePortees(PartitionHandle src, PartitionHandle dst) {
  int16_t count = (*src)->staffCount;
  // Having no staves counts as success, so callers read false as a failed copy.
  if ((*src)->staves == nullptr || count <= 0) return true;
  auto* list = reinterpret_cast<PorteeHandle*>(IxelNewPtrClear(
      static_cast<int32_t>(sizeof(PorteeHandle) * count), FourCC("T066")));
  if (list == nullptr) return false;
  (*dst)->staves = list;
  (*dst)->staffCount = 0;
  // staffCount grows only once a copy is in its slot, so the target never counts a staff it does
  // not have yet.
  for (int16_t i = 0; i < count; ++i) {
    PorteeHandle copy = DupliquePortee(dst, (*src)->staves[i], 1);
    if (copy == nullptr) {
      // If the copy at index 2 fails, staves 1 and 0 are removed in that order; going down keeps
      // the remaining indexes valid during removal.
      for (int16_t j = static_cast<int16_t>(i - 1); j >= 0; --j) SupprimePortee(dst, j, 0);
      (*dst)->staffCount = 0;
      (*dst)->staves = reinterpret_cast<PorteeHandle*>(
          IxelDisposePtr(reinterpret_cast<Ptr>((*dst)->staves)));
      return false;
    }
    (*dst)->staves[i] = copy;
    (*dst)->staffCount = static_cast<int16_t>(i + 1);
  }
  return true;
}

}  // namespace

// Stops after the shared defaults: the tempo is not set, the observers are not told and no
// recalculation is requested, which leaves those values to the reader of the file.
PartitionHandle NouvellePartitionChargement(DocumentPartition* doc) {
  return CreeEnregistrement(doc);
}

PartitionHandle NouvellePartition(DocumentPartition* doc) {
  // Must be read before CreeEnregistrement, which makes the new score the current one.
  PartitionHandle oldCurrent = doc ? doc->currentScore : nullptr;
  PartitionHandle h = CreeEnregistrement(doc);
  if (h == nullptr) return nullptr;
  // Calculations stay suspended until the observers have finished with the new score. Both
  // outcomes below call ReprendCalculs once, which keeps the suspension balanced.
  SuspendCalculs(h);
  PartitionRecord* p = *h;
  p->playStartMeasure = -1;
  p->playStartPass = -1;
  p->tempo = kTempoNouvellePartition;
  p->document = doc;
  p->selectionShown = 0;
  (*h)->viewScale = 1.0f;
  if (!Observateurs().partitionCreee(h)) {
    ReprendCalculs(h);
    if (doc != nullptr) {
      // The index is saved around the removal so that a refused creation leaves the document with
      // the same current score and index as before the call.
      int16_t index = doc->currentIndex;
      SupprimePartitionDuDocument(doc, h);
      doc->currentScore = oldCurrent;
      doc->currentIndex = index;
    } else {
      LiberePartition(h);
    }
    return nullptr;
  }
  ReprendCalculs(h);
  RecalculePortees(h);
  InvalideCalculsPartition(h, RecalculHorizontal);
  return h;
}

bool DetacheContenuPartition(PartitionHandle score) {
  // The blocks are not freed, so something else must already hold them. A null score also returns
  // true.
  if (score != nullptr) DetacheLiens(*score);
  return true;
}

PartitionHandle DupliquePartition(PartitionHandle score, uint32_t mask) {
  if (score == nullptr) return nullptr;
  PartitionHandle copy = NouvelleHandlePartition(FourCC("T067"));
  if (copy == nullptr) return nullptr;
  // Brings over every plain setting at once, but also the source's pointers; these must be dropped
  // before anything can free the copy. The document pointer stays, though the copy is not entered
  // in the document's list here.
  std::memcpy(*copy, *score, sizeof(PartitionRecord));
  PartitionRecord* c = *copy;
  DetacheLiens(c);
  // These three are outside DetacheLiens and would otherwise still point at the source's blocks.
  c->tempoMapPlayed = nullptr;
  c->tempoMap = nullptr;
  c->chordGrid2 = nullptr;
  if (!DupliqueChampsFichierPartition(&c->fichier) || !CopieContenuPartition(score, copy, mask)) {
    // The links cleared above are by now either null or the copy's own, so a partly filled copy
    // can be freed without taking the source's lists with it.
    LiberePartition(copy);
    return nullptr;
  }
  return copy;
}

// Copies plain values only, no handles, so both scores can be freed independently afterwards.
// measureCount is among them, even though the measure tables themselves are not.
void CopieReglagesPartition(PartitionHandle src, PartitionHandle dst) {
  if (src == nullptr || dst == nullptr) return;
  PartitionRecord* s = *src;
  PartitionRecord* d = *dst;
  d->selectionShown = s->selectionShown;
  d->audioSelectionPos[0] = s->audioSelectionPos[0];
  d->audioSelectionPos[1] = s->audioSelectionPos[1];
  d->selectionStart = s->selectionStart;
  d->selectionEnd = s->selectionEnd;
  d->firstSelectedStaff = s->firstSelectedStaff;
  d->lastSelectedStaff = s->lastSelectedStaff;
  d->selectionKind = s->selectionKind;
  d->selectionFullHeight = s->selectionFullHeight;
  d->tempo = s->tempo;
  d->widestHeader = s->widestHeader;
  d->measureCount = s->measureCount;
  d->playStartMeasure = s->playStartMeasure;
  d->playStartPass = s->playStartPass;
  d->generationOption = s->generationOption;
  std::memcpy(d->playbackValues, s->playbackValues, sizeof d->playbackValues);
  std::memcpy(d->playbackOptions, s->playbackOptions, sizeof d->playbackOptions);
  std::memcpy(d->settingsA, s->settingsA, sizeof d->settingsA);
  std::memcpy(d->settingsB, s->settingsB, sizeof d->settingsB);
  std::memcpy(d->settingsC, s->settingsC, sizeof d->settingsC);
}

// The target's links must be empty on entry, since they are overwritten without being freed. A
// list the source lacks is skipped and is no error. On false the target keeps what was copied so
// far, and the caller has to free it, as DupliquePartition does.
bool CopieContenuPartition(PartitionHandle src, PartitionHandle dst, uint32_t mask) {
  if (src == nullptr || dst == nullptr) return false;
  // The lists other parts of the engine keep first: the staves' copies point into the
  // copied instruments.
  if (!Observateurs().copieContenuPartition(src, dst, mask)) return false;
  Handle h;
  if ((mask & ContenuPlages0) && (*src)->rangeList0) {
    h = DupliquePlages((*src)->rangeList0);
    if (h == nullptr) return false;
    (*dst)->rangeList0 = h;
  }
  if ((mask & ContenuPlages1) && (*src)->rangeList1) {
    h = DupliquePlages((*src)->rangeList1);
    if (h == nullptr) return false;
    (*dst)->rangeList1 = h;
  }
  if ((mask & ContenuActionsMesure) && (*src)->barActions) {
    if (!CopieHandle((*src)->barActions, &h, FourCC("cpP1"))) return false;
    (*dst)->barActions = h;
    (*dst)->barActionCount = (*src)->barActionCount;
    (*dst)->barActionLastMeasure = (*src)->barActionLastMeasure;
  }
  if ((mask & ContenuGrilleAccords) && (*src)->chordGrid) {
    if (!CopieHandle((*src)->chordGrid, &h, FourCC("dga1"))) return false;
    (*dst)->chordGrid = h;
    (*dst)->chordGridCount = (*src)->chordGridCount;
    (*dst)->chordGridValue = (*src)->chordGridValue;
    (*dst)->chordGridValue2 = (*src)->chordGridValue2;
    // The second grid may be missing: CopieHandle then gives null and still returns true. It is
    // considered only when the first grid exists.
    if (!CopieHandle((*src)->chordGrid2, &h, FourCC("cpP2"))) return false;
    (*dst)->chordGrid2 = h;
  }
  if ((mask & ContenuMesures) && (*src)->measureTables[0]) {
    if (!CopieTablesMesures(src, dst)) return false;
  }
  if ((mask & ContenuOrdreLecture) && (*src)->playOrder) {
    if (!CopieHandle((*src)->playOrder, &h, FourCC("cpP3"))) return false;
    (*dst)->playOrder = h;
    (*dst)->playOrderValue = (*src)->playOrderValue;
    (*dst)->playOrderCount = (*src)->playOrderCount;
  }
  if ((mask & ContenuPortees) && (*src)->staves) {
    if (!CopiePortees(src, dst)) return false;
  }
  if (mask & ContenuCartesTempo) {
    if ((*src)->tempoMapPlayed) {
      if (!CopieHandle((*src)->tempoMapPlayed, &h, FourCC("cpP4"))) return false;
      (*dst)->tempoMapPlayed = h;
    }
    if ((*src)->tempoMap) {
      if (!CopieHandle((*src)->tempoMap, &h, FourCC("cpP5"))) return false;
      (*dst)->tempoMap = h;
    }
  }
  if (mask & ContenuCollections) {
    for (int i = 0; i < 2; ++i) {
      if ((*src)->properties[i] == nullptr) continue;
      // The new collection is stored in the target before it is filled, so if CopyCollection fails
      // the caller's cleanup still finds it. CopyCollection returns its destination on success.
      Collection c = NewCollection();
      if (c == nullptr) return false;
      (*dst)->properties[i] = c;
      if (CopyCollection((*src)->properties[i], c) != c) return false;
    }
  }
  // Copied whatever the mask says.
  if ((*src)->jumpTargets) {
    (*dst)->jumpTargets = CopieCibles(src);
    if ((*dst)->jumpTargets == nullptr) return false;
  }
  return true;
}

namespace {

template <typename T>
void Deplace(T& from, T& to) {
  // The old value of the destination is overwritten, not freed. Resetting the source to null or 0
  // leaves each block with a single owner.
  to = from;
  from = T{};
}

// A staff points straight into the instrument block, so the pointer goes stale when either side
// moves. It is recomputed from the index: instrumentIndex 2 becomes &instruments[2], and an index
// out of range becomes null. Staves without an instrument stay without one.
void RepointeInstruments(PartitionHandle dst) {
  PartitionRecord* d = *dst;
  for (int16_t i = 0; d->staves && i < d->staffCount; ++i) {
    PorteeRecord* s = *d->staves[i];
    if (s->instrument != nullptr) s->instrument = EntreeInstrument(d, s->instrumentIndex);
  }
}

}  // namespace

// Moves the selected content without allocating, so it cannot run out of memory halfway. The
// target's own lists must have been freed beforehand. The plain settings, document, rebeam flag,
// staff groups and jump targets go over whatever the mask.
void TransfereContenuPartition(PartitionHandle src, PartitionHandle dst, uint32_t mask) {
  if (src == nullptr || dst == nullptr) return;
  CopieReglagesPartition(src, dst);
  PartitionRecord* s = *src;
  PartitionRecord* d = *dst;
  d->document = s->document;
  d->rebeam = s->rebeam;
  if (mask & ContenuActionsMesure) {
    Deplace(s->barActions, d->barActions);
    Deplace(s->barActionCount, d->barActionCount);
    Deplace(s->barActionLastMeasure, d->barActionLastMeasure);
  }
  if (mask & ContenuAccompagnements) {
    Deplace(s->accompaniments, d->accompaniments);
    Deplace(s->accompanimentCount, d->accompanimentCount);
    d->accompanimentChanged = 0;
  }
  if (mask & ContenuPlages0) {
    Deplace(s->rangeList0, d->rangeList0);
    d->accompanimentChanged = 0;
  }
  if (mask & ContenuInstruments) {
    Deplace(s->instruments, d->instruments);
    Deplace(s->instrumentCount, d->instrumentCount);
    // Instruments and staves can each be moved without the other, so both branches update the
    // pointers.
    RepointeInstruments(dst);
  }
  if (mask & ContenuGrilleAccords) {
    Deplace(s->chordGrid, d->chordGrid);
    Deplace(s->chordGridCount, d->chordGridCount);
    Deplace(s->chordGridValue, d->chordGridValue);
    Deplace(s->chordGridValue2, d->chordGridValue2);
    Deplace(s->chordGrid2, d->chordGrid2);
  }
  if (mask & ContenuMatriceRythmes) {
    Deplace(s->rhythmMatrix, d->rhythmMatrix);
    Deplace(s->rhythmCount, d->rhythmCount);
    d->rhythmChanged = 0;
  }
  if (mask & ContenuPlages1) {
    Deplace(s->rangeList1, d->rangeList1);
    d->rhythmChanged = 0;
  }
  if (mask & ContenuMesures) {
    for (int i = 0; i < 4; ++i) Deplace(s->measureTables[i], d->measureTables[i]);
    Deplace(s->measureTableCount, d->measureTableCount);
    // The view kind travels with the tables because entries 1 to 3 are the layouts of view kinds 1
    // to 3.
    d->viewKind = s->viewKind;
    d->engraverSettings = s->engraverSettings;
  }
  if (mask & ContenuOrdreLecture) {
    Deplace(s->playOrder, d->playOrder);
    Deplace(s->playOrderCount, d->playOrderCount);
    Deplace(s->playOrderValue, d->playOrderValue);
    Deplace(s->playOrderLink, d->playOrderLink);
  }
  if (mask & ContenuPages) Deplace(s->pageList, d->pageList);
  if (mask & ContenuPortees) {
    Deplace(s->staves, d->staves);
    Deplace(s->staffCount, d->staffCount);
    // Each staff names its score; without this the moved staves would still refer to the source.
    for (int16_t i = 0; d->staves && i < d->staffCount; ++i) (*d->staves[i])->score = dst;
    RepointeInstruments(dst);
    d->mixerChanged = 0;
    d->mixerValue = 0;
  }
  if (mask & ContenuObjetsGraphiques) Deplace(s->graphicObjects, d->graphicObjects);
  if (mask & ContenuCollections) {
    Deplace(s->properties[0], d->properties[0]);
    Deplace(s->properties[1], d->properties[1]);
  }
  Deplace(s->staffGroups, d->staffGroups);
  Deplace(s->jumpTargets, d->jumpTargets);
}

void LibereContenuPartition(PartitionHandle score, uint32_t mask) {
  OublieSuiviMiseEnPage(score);
  if (score == nullptr) return;
  // Keeps recalculation from running on a score whose lists are partly gone; the matching
  // ReprendCalculs comes after the observers have freed theirs.
  SuspendCalculs(score);
  // Staves go first because they point into the instruments, which have no branch of their own
  // here.
  if (mask & ContenuPortees) {
    SupprimeToutesPortees(score);
    (*score)->staves = reinterpret_cast<PorteeHandle*>(
        IxelDisposePtr(reinterpret_cast<Ptr>((*score)->staves)));
    (*score)->staffCount = 0;
  }
  if (mask & ContenuActionsMesure) {
    (*score)->barActions = IxelDisposeHandle((*score)->barActions);
    (*score)->barActionCount = 0;
  }
  if (mask & ContenuPlages0) LibereListePlages(&(*score)->rangeList0);
  if (mask & ContenuPlages1) LibereListePlages(&(*score)->rangeList1);
  if (mask & ContenuGrilleAccords) {
    (*score)->chordGrid = IxelDisposeHandle((*score)->chordGrid);
    (*score)->chordGridCount = 0;
    (*score)->chordGrid2 = IxelDisposeHandle((*score)->chordGrid2);
  }
  if (mask & ContenuMesures) LibereTablesMesures(score);
  // The saved staff positions in etatsMesures have no mask bit of their own and go with the play
  // order.
  if (mask & ContenuOrdreLecture) {
    (*score)->playOrder = IxelDisposeHandle((*score)->playOrder);
    (*score)->playOrderCount = 0;
    (*score)->etatsMesures = IxelDisposeHandle((*score)->etatsMesures);
    (*score)->nbEtatsMesures = 0;
  }
  if (mask & ContenuCollections) {
    // Taken by reference so that the field itself becomes null and a second call does not dispose
    // of the same collection again.
    for (Collection& c : (*score)->properties) {
      DisposeCollection(c);
      c = nullptr;
    }
  }
  // Bits without a branch above, such as ContenuInstruments and ContenuMatriceRythmes, reach the
  // observers through the same mask.
  Observateurs().libereContenuPartition(score, mask);
  ReprendCalculs(score);
  Observateurs().partitionVidee(score);
  // Jump targets are freed for any mask. Clearing recalcPending comes last, so requests raised by
  // the calls above are dropped too.
  LibereCibles(score);
  (*score)->recalcPending = 0;
}

void LiberePartition(PartitionHandle score) {
  if (score == nullptr) return;
  OublieSuiviMiseEnPage(score);
  // This mask also includes 0x40000, which ContenuTout leaves out. The record is released last
  // because the steps before it still read it. The document's score list is not updated here, so a
  // listed score has to be taken out of it separately.
  LibereContenuPartition(score, 0xFFFFFFFFu);
  LibereChampsFichierPartition(&(*score)->fichier);
  IxelDisposeHandle(reinterpret_cast<Handle>(score));
}
