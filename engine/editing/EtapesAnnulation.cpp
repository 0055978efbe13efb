/*
 * Records the parts of a document that a command is about to change and later puts them back.
 * CaptureEtapeAnnulation fills a slot with copies before the command runs, and
 * LimiteEtapeAnnulation may then narrow the ticks it touched. RestaureEtapeAnnulation moves those
 * copies into the document and, if the preferences ask for redo, leaves the state it replaced in
 * the same slot. The slot owns its copies until they are handed over or VideEtapeAnnulation frees
 * them. Playback, views and alerts are reached only through the gRappels table.
 */
#include "engine/editing/EtapesAnnulation.h"

#include <algorithm>
#include <cstring>

#include "engine/files/ScoreFiles.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kMessageMemoire = 403;
constexpr int16_t kVueVide = -3;

struct EtatAnnulation {
  ReglagesAnnulation reglages{false, 1, false};
};
EtatAnnulation gEtatAnnulation;
void ResetEtatAnnulation() { gEtatAnnulation = EtatAnnulation{}; }
[[maybe_unused]] const bool kEtatAnnulationReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatAnnulation);

// With these defaults a score counts as neither playing nor singing and the other calls do
// nothing, so undo works before a shell has installed its own table.
const RappelsAnnulation kDefauts = {
    .joue = [](DocumentPartition*) { return false; },
    .chante = [](PartitionHandle) { return false; },
    .oublieSymbolesScript = [](PartitionHandle) {},
    .alerte = [](int16_t) {},
    .prepare = [](DocumentPartition*) {},
    .stoppeLecture = [] {},
    .marqueModifie = [](DocumentPartition*, bool) {},
    .choisitVue = [](DocumentPartition*, int16_t) {},
    .vuesChangees = [](DocumentPartition*) {},
    .relacheSons = [](PartitionHandle) {},
    .termine = [](DocumentPartition*, int32_t) {},
};
// Stays across resets: installed once by the shell.
RappelsAnnulation gRappels = kDefauts;

bool Joue(DocumentPartition* doc) { return gRappels.joue(doc); }
bool Chante(PartitionHandle score) { return gRappels.chante(score); }

// A handle holding a copy of the bytes; null when memory runs out.
Handle CopieOctets(const void* data, int32_t size, OSType tag) {
  Handle h = IxelNewHandle(size, tag);
  if (h != nullptr) std::memcpy(*h, data, static_cast<size_t>(size));
  return h;
}

constexpr uint16_t kMise = RecalculHorizontal | RecalculPages;

// Tick from which restoring the step changes the score's layout, 0 for all of it: its command's
// own start, when both the score's layout now and the copy's were up to date, in the same
// view, and the measures before that tick are laid out alike in both.
int32_t DebutRestauration(PartitionHandle score, const EtapeAnnulation& slot) {
  // A result of 0 is the cautious answer: each doubt below gives up the partial layout and has the
  // whole score laid out again.
  const PartitionHandle copie = slot.scoreCopy;
  constexpr uint32_t kTables = ContenuMesures | ContenuPages | ContenuPortees;
  if (slot.changedFrom <= 0 || !slot.laidOut || copie == nullptr || (slot.flags & kTables) != kTables) return 0;
  const PartitionRecord* p = *score;
  const PartitionRecord* c = *copie;
  if ((p->recalcPending & kMise) || p->recalcCounter != 0 || p->viewKind != c->viewKind || p->staffCount != c->staffCount ||
      p->measureTables[0] == nullptr || c->measureTables[0] == nullptr ||
      (p->viewKind != 0 && (p->pageList == nullptr || p->measureTables[3] == nullptr)))
    return 0;
  const int32_t m = GetMesureAtTemps(score, slot.changedFrom);
  // Size of the records of the measures before the one holding changedFrom. With m = 4, records 0
  // to 3 must be identical byte for byte in both tables; with m = 0 nothing precedes the change
  // and there is nothing to keep.
  const int32_t avant = static_cast<int32_t>(sizeof(MesureRecord)) * m;
  if (m <= 0 || IxelGetHandleSize(p->measureTables[0]) < avant || IxelGetHandleSize(c->measureTables[0]) < avant ||
      std::memcmp(*p->measureTables[0], *c->measureTables[0], static_cast<size_t>(avant)) != 0)
    return 0;
  return slot.changedFrom;
}

}  // namespace

void SetReglagesAnnulation(const ReglagesAnnulation& r) { gEtatAnnulation.reglages = r; }
void InstalleRappelsAnnulation(const RappelsAnnulation& table) { InstalleTableHooks(gRappels, table, kDefauts); }
TableHooks TableRappelsAnnulation() { return {"RappelsAnnulation", &gRappels, &kDefauts, sizeof(RappelsAnnulation)}; }

// Capture leaves changedFrom at 0, meaning anywhere, so a command that skips this call gets a full
// layout on undo. It has to come after the capture, since it ignores a slot without a score copy.
// A negative time becomes 0.
void LimiteEtapeAnnulation(EtapeAnnulation* slot, int32_t time) {
  if (slot != nullptr && slot->state == EtapeAnnuler && slot->scoreCopy != nullptr) slot->changedFrom = std::max(time, 0);
}

// The handles are released before the memset, which would otherwise lose them. The view index is
// then set apart, because the 0 left by the memset would pass the restore's test for a recorded
// view (-2 and up).
void VideEtapeAnnulation(EtapeAnnulation* slot) {
  if (slot == nullptr) return;
  if (slot->scoreCopy) LiberePartition(slot->scoreCopy);
  if (slot->staffCopy) LiberePortee(slot->staffCopy);
  LibereListeVues(slot->viewsCopy);
  IxelDisposeHandle(slot->settingsA);
  IxelDisposeHandle(slot->settingsB);
  std::memset(slot, 0, sizeof *slot);
  slot->viewIndex = kVueVide;
}

void OublieSurfacesPartition(PartitionHandle score) { gRappels.oublieSymbolesScript(score); }

// Least form: the built-in default view is not copied (the document record has none).
bool CaptureEtapeAnnulation(DocumentPartition* doc, uint32_t flags, int16_t nameNumber, bool forget,
                            EtapeAnnulation* slot) {
  // These refusals leave the slot untouched and raise no alert, unlike a failed score copy.
  if (doc == nullptr || slot == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  if (forget) OublieSurfacesPartition(score);
  // Clears without freeing: copies the slot still owns must have been released beforehand with
  // VideEtapeAnnulation.
  std::memset(slot, 0, sizeof *slot);
  slot->viewIndex = kVueVide;
  uint32_t date = 0;
  GetDateTime(&date);
  slot->date = date;
  slot->played = Joue(doc);
  slot->modified = !doc->saved;
  slot->saveGeneration = doc->saveGeneration;
  slot->sung = Chante(score);
  // Noted for DebutRestauration, which trusts the copy's measure table only if no layout was
  // pending when it was taken.
  slot->laidOut = ((*score)->recalcPending & (RecalculHorizontal | RecalculPages)) == 0 ? 1 : 0;
  slot->scoreCopy = DupliquePartition(score, flags);
  // On failure the state is still EtapeVide, no copy is held and the ring has not advanced.
  if (slot->scoreCopy == nullptr) {
    gRappels.alerte(kMessageMemoire);
    return false;
  }
  slot->flags = flags;
  slot->state = EtapeAnnuler;
  slot->nameNumber = nameNumber;
  // Block A: the main page setup; block B: the three title records.
  if (flags & AnnulationReglagesA) {
    // From here on a copy that fails only leaves a null handle and the step still counts as
    // recorded. The restore then leaves that block of settings as it stands.
    const ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
    if (pages != nullptr) slot->settingsA = CopieOctets(pages, sizeof *pages, FourCC("tume"));
  }
  if (flags & AnnulationReglagesB)
    slot->settingsB = CopieOctets(doc->fichier.titles, sizeof doc->fichier.titles, FourCC("prco"));
  if ((flags & AnnulationVues) && doc->views) slot->viewsCopy = CopieListeVues(doc->views);
  slot->viewIndex = doc->currentView;
  CompteTempsUtilisation(doc);
  // The ring advances only once the step is complete. With 10 slots, position 9 goes on to (9 + 1)
  // % 10 = 0.
  if (gEtatAnnulation.reglages.multiples && gEtatAnnulation.reglages.nombre > 0)
    doc->undoSlot = static_cast<int16_t>((doc->undoSlot + 1) % gEtatAnnulation.reglages.nombre);
  return true;
}

// Least form: the built-in default view is not copied (the document record has none).
void RestaureEtapeAnnulation(DocumentPartition* doc, int16_t n) {
  if (doc == nullptr || doc->undoSlots == nullptr || n < 0 || n >= doc->undoSlotCount ||
      doc->currentScore == nullptr)
    return;
  EtapeAnnulation* slot = &doc->undoSlots[n];
  PartitionHandle score = doc->currentScore;
  gRappels.prepare(doc);
  // Read before playback may be stopped, because the release of sounds further down depends on
  // whether the score was playing on entry.
  const bool joueMaintenant = Joue(doc);
  // Playback stops if it was not running when the step was recorded, or if the step may change
  // sung staves and the score sang then or sings now.
  if ((joueMaintenant && !slot->played) || ((slot->flags & AnnulationChant) && (slot->sung || Chante(score))))
    gRappels.stoppeLecture();

  EtapeAnnulation* refaire = nullptr;
  // The present state has to be captured before anything is put back, with the step's own flags so
  // that redo covers the same parts. If this fails the undo still goes ahead, and the slot ends up
  // empty.
  if (gEtatAnnulation.reglages.refaire) {
    refaire = reinterpret_cast<EtapeAnnulation*>(IxelNewPtrClear(sizeof(EtapeAnnulation), FourCC("unpr")));
    const int16_t courant = doc->undoSlot;
    if (refaire && CaptureEtapeAnnulation(doc, slot->flags, slot->nameNumber, true, refaire)) {
      std::memcpy(refaire->name, slot->name, sizeof refaire->name);
    } else if (refaire) {
      refaire = reinterpret_cast<EtapeAnnulation*>(IxelDisposePtr(reinterpret_cast<Ptr>(refaire)));
    }
    // The nested capture may have advanced the ring, which an undo must not do.
    doc->undoSlot = courant;
  }

  // Saved only when the step was recorded unmodified since the latest save: undoing past a
  // later save leaves the document modified (the flag alone would lose those changes).
  const bool sauve = !slot->modified && slot->saveGeneration == doc->saveGeneration;
  // A step recorded unmodified at generation 4 marks the document saved if the generation is still
  // 4, but not if it has become 5. The hook is told only when the flag really flips.
  if ((doc->saved != 0) != sauve) {
    doc->saved = sauve ? 1 : 0;
    gRappels.marqueModifie(doc, !sauve);
  }
  // Without a copied view list the index refers to the present list and can be chosen at once.
  // Otherwise the choice waits until the list has been replaced, below.
  if (slot->viewsCopy == nullptr && slot->viewIndex >= -2 && slot->viewIndex != doc->currentView)
    gRappels.choisitVue(doc, slot->viewIndex);

  // Worked out while both measure tables still exist, since the release below destroys the score's
  // own. Redo crosses the same change in the other direction, so it starts from the same tick.
  const int32_t depuis = DebutRestauration(score, *slot);
  if (refaire) refaire->changedFrom = depuis;
  if (slot->scoreCopy) {
    // Laid out again from `depuis` only: the pages the score has now are its layout's start.
    Handle pages = nullptr, table = nullptr;
    const bool enPages = depuis > 0 && (*score)->viewKind != 0;
    if (enPages) {
      // Taking both handles out of the score, with nulls left in their place, keeps the release of
      // its contents from freeing them.
      std::swap(pages, (*score)->pageList);
      std::swap(table, (*score)->measureTables[3]);
    }
    LibereContenuPartition(score, slot->flags);
    TransfereContenuPartition(slot->scoreCopy, score, slot->flags);
    (*score)->document = doc;
    LiberePartition(slot->scoreCopy);
    // The contents now belong to the score and the emptied copy is gone; the null stops
    // VideEtapeAnnulation from freeing it a second time.
    slot->scoreCopy = nullptr;
    if (enPages) {
      // Drops the page layout that came over with the copy before the kept pages take its place.
      LibereMiseEnPage(score);
      (*score)->pageList = pages;
      (*score)->measureTables[3] = table;
    }
    if (slot->played && !joueMaintenant) gRappels.relacheSons(score);
  } else if (slot->staffCopy) {
    // A single staff replaces the one at its recorded index and then belongs to the score. If that
    // index no longer exists, the copy stays in the slot and is freed with it.
    const int16_t i = (*slot->staffCopy)->index;
    if (i >= 0 && i < (*score)->staffCount) {
      LiberePortee((*score)->staves[i]);
      (*score)->staves[i] = slot->staffCopy;
      (*slot->staffCopy)->score = score;
      slot->staffCopy = nullptr;
    }
  }
  // The size test keeps a block of another length from being compared or copied as a page setup.
  if (slot->settingsA != nullptr && IxelGetHandleSize(slot->settingsA) == static_cast<int32_t>(sizeof(ReglagesPageDocument))) {
    // The pages are laid out again only when their setup changed.
    ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
    if (pages == nullptr || std::memcmp(pages, *slot->settingsA, sizeof *pages) != 0) {
      if (pages != nullptr) std::memcpy(pages, *slot->settingsA, sizeof *pages);
      InvalideCalculsPartition(score, RecalculPages);
    }
  }
  if (slot->settingsB != nullptr && IxelGetHandleSize(slot->settingsB) == static_cast<int32_t>(sizeof doc->fichier.titles) &&
      std::memcmp(doc->fichier.titles, *slot->settingsB, sizeof doc->fichier.titles) != 0) {
    std::memcpy(doc->fichier.titles, *slot->settingsB, sizeof doc->fichier.titles);
    InvalideCalculsPartition(score, RecalculPages);
  }
  if (slot->flags & AnnulationVues) {
    LibereListeVues(doc->views);
    // The list changes owner, so the slot's pointer is cleared. A null copy is put back too: the
    // document had no list when the step was recorded.
    doc->views = slot->viewsCopy;
    slot->viewsCopy = nullptr;
    if (slot->viewIndex >= -2) gRappels.choisitVue(doc, slot->viewIndex);
    gRappels.vuesChangees(doc);
  }
  CompteTempsUtilisation(doc);
  // Frees what was not handed over, and must come before the redo step is written into the same
  // slot.
  VideEtapeAnnulation(slot);
  if (refaire) {
    *slot = *refaire;
    // Only the block itself is released: the assignment has passed its handles to the slot.
    // Restoring slot n again therefore brings back the state just undone.
    IxelDisposePtr(reinterpret_cast<Ptr>(refaire));
  }
  doc->undoSlot = n;
  gRappels.termine(doc, depuis);
}
