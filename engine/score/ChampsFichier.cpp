/*
 * Fills in the starting values of score and document settings, frees the blocks they own, and
 * gives a copied score record its own blocks. Freeing and duplicating a score walk the same handle
 * table; its collection is handled apart.
 */
#include "engine/score/ChampsFichier.h"

#include "engine/score/Observateurs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Null past the last entry ends the callers' loops, so a handle added here needs the bound raised
// too.
Handle* BlocsPartition(ChampsFichierPartition* f, int i) {
  Handle* blocs[] = {&f->forcedList, &f->chordDiagrams};
  return i >= 0 && i < 2 ? blocs[i] : nullptr;
}

}  // namespace


// Writes only these fields; the others keep what the caller left in them.
void InitChampsFichierPartition(ChampsFichierPartition* f) {
  f->dpi = 72;
  f->displayScale = 72;
  f->chordGridStyle.size = 12;
  f->TargetCaptionsTextStyle.size = 12;
  f->TargetCaptionsMode = 'N';
}

void InitChampsFichierDocument(ChampsFichierDocument* f) {
  for (TitreDocument& t : f->titles) t.style.size = 12;
  for (int32_t& v : f->values) v = -1;  // no classification
  f->soundBank = -1;
  f->clavierPremiereOctave = 3;
  f->clavierCible = -1;
  f->openCount = 1;
  f->viewIndex = -1;
  f->postTraitement = ReglagesPostTraitementUtilisateur();
}

void LibereChampsFichierPartition(ChampsFichierPartition* f) {
  if (f == nullptr) return;
  for (int i = 0; Handle* h = BlocsPartition(f, i); ++i) *h = IxelDisposeHandle(*h);
  if (f->StorageArea != nullptr) DisposeCollection(f->StorageArea);
  f->StorageArea = nullptr;
}

bool DupliqueChampsFichierPartition(ChampsFichierPartition* copy) {
  bool ok = true;
  for (int i = 0; Handle* h = BlocsPartition(copy, i); ++i) {
    if (*h == nullptr) continue;
    // Still the source's block, so the field is cleared first. After a failure the loop keeps
    // clearing: if forcedList fails, chordDiagrams also becomes null, and the cleanup cannot free
    // the source's block.
    Handle source = *h;
    *h = nullptr;
    if (ok && (*h = IxelHandToHand(source, IxelGetHandleTag(source))) == nullptr) ok = false;
  }
  copy->StorageArea = copy->StorageArea ? CopyCollection(copy->StorageArea, nullptr) : nullptr;
  if (!ok) LibereChampsFichierPartition(copy);
  return ok;
}

void LibereChampsFichierDocument(ChampsFichierDocument* f) {
  if (f == nullptr) return;
  f->backgroundPicture = IxelDisposeHandle(f->backgroundPicture);
  f->pageSetups = IxelDisposeHandle(f->pageSetups);
  f->pageSetupsCopy = IxelDisposeHandle(f->pageSetupsCopy);
  Observateurs().libereVuesFichier(f->viewRecords);
  f->viewRecords = nullptr;
}
