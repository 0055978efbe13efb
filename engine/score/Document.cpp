/*
 * Creates the record of a score document, keeps its list of scores with the current one, and
 * copies its stored settings to another document. The current score is held twice, as an index and
 * as a handle, so selecting or removing a listed score sets both together. Scores are found in the
 * list by comparing handles, not contents.
 */
#include "engine/score/Document.h"

#include <cstring>

#include "engine/score/ChampsFichier.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/score/Observateurs.h"

DocumentPartition* NouvelEnregistrementDocument() {
  auto* doc = reinterpret_cast<DocumentPartition*>(
      IxelNewPtrClear(sizeof(DocumentPartition), FourCC("T068")));
  if (doc == nullptr) return nullptr;
  // The block comes back zeroed, so what follows sets just the fields whose default is not zero.
  doc->backgroundRefresh = 1;
  doc->metriquesPages.echellePage = 1.0f;
  doc->metriquesPages.echelleDefilement = 1.0f;
  doc->currentView = -1;
  doc->rememberedView = -1;
  doc->documentScale = 1.0f;
  doc->rectPanneau = RectPanneau{0, 100000, 0, 100000};
  InitChampsFichierDocument(&doc->fichier);
  return doc;
}

void NoteDocumentSauve(DocumentPartition* doc) {
  if (doc == nullptr) return;
  doc->saved = 1;
  ++doc->saveGeneration;
}

int16_t GetIndexPartitionDocument(DocumentPartition* doc, PartitionHandle score) {
  if (doc == nullptr || doc->scores == nullptr) return -1;
  for (int16_t i = 0; i < doc->scoreCount; ++i)
    if (doc->scores[i] == score) return i;
  return -1;
}

PartitionHandle SelectPartitionDocument(DocumentPartition* doc, int16_t n) {
  // A bad index is reported and leaves the current selection as it was.
  if (doc == nullptr || doc->scores == nullptr || n < 0 || n >= doc->scoreCount) {
    Observateurs().erreurInterne("OSTPOBJ", 125);
    return nullptr;
  }
  doc->currentIndex = n;
  doc->currentScore = doc->scores[n];
  return doc->currentScore;
}

void SupprimePartitionDuDocument(DocumentPartition* doc, PartitionHandle score) {
  if (doc == nullptr) return;
  int16_t i = GetIndexPartitionDocument(doc, score);
  if (i < 0) {
    doc->currentScore = nullptr;
    return;
  }
  LiberePartition(score);
  int16_t count = doc->scoreCount;
  // Closes the gap: with 3 scores and i = 1, one handle moves down from slot 2 to slot 1.
  std::memmove(&doc->scores[i], &doc->scores[i + 1],
               sizeof(PartitionHandle) * static_cast<size_t>(count - i - 1));
  doc->scoreCount = --count;
  if (count == 0) {
    doc->scores = reinterpret_cast<PartitionHandle*>(
        IxelDisposePtr(reinterpret_cast<Ptr>(doc->scores)));
    doc->currentScore = nullptr;
    doc->currentIndex = 0;
    return;
  }
  doc->scores[count] = nullptr;
  // The score that slid into the slot becomes current, or the new last one when the last was
  // removed: 3 scores, i = 2 gives i = 1.
  if (i >= count) i = count - 1;
  doc->currentIndex = i;
  doc->currentScore = doc->scores[i];
}

void CopieReglagesDocument(DocumentPartition* dst, const DocumentPartition* src) {
  // Goes first, because the assignment below overwrites the handles dst holds. It also means dst
  // and src must be different records.
  LibereChampsFichierDocument(&dst->fichier);
  dst->fichier = src->fichier;
  // The assignment copied src's handles, so each one is replaced by a duplicate; otherwise both
  // documents would own the same block.
  dst->fichier.pageSetups = src->fichier.pageSetups ? IxelHandToHand(src->fichier.pageSetups, FourCC("pgst")) : nullptr;
  dst->fichier.pageSetupsCopy = src->fichier.pageSetupsCopy ? IxelHandToHand(src->fichier.pageSetupsCopy, FourCC("pgst")) : nullptr;
  dst->fichier.backgroundPicture =
      src->fichier.backgroundPicture ? IxelHandToHand(src->fichier.backgroundPicture, FourCC("bgpi")) : nullptr;
  // The views as read belong to the document the file is saved from.
  dst->fichier.viewRecords = nullptr;
}

DocumentPartition* GetDialogPortee(PorteeHandle staff) {
  PartitionHandle score = staff ? (*staff)->score : nullptr;
  DocumentPartition* doc = score ? (*score)->document : nullptr;
  if (doc == nullptr) {
    Observateurs().incoherence("GetDialogPortee");
    return nullptr;
  }
  return doc;
}

int32_t NouvelIdDocument(DocumentPartition* doc) {
  if (doc == nullptr) return 0;
  // Incremented before use, so a new record's first id is 1 and 0 stays the answer for no
  // document.
  return ++doc->idCounter;
}
