// A fresh score document for the entry points that load files, freed whole with
// everything a load put into it. The undo-history readers are installed as the program
// installs them, so a native file's embedded history is read rather than refused.
#pragma once

#include "workspace/Workspace.h"
#include "app/shell/HistoriqueFichiers.h"
#include "engine/files/DocumentFichier.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/layout/Vues.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

namespace fuzzsupport {

[[maybe_unused]] inline const bool kHistoriqueInstalle = (InstalleRappelsHistoriqueFichiers(), true);

inline DocumentPartition* NewDocument() {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  FUZZ_CHECK(doc != nullptr);
  FUZZ_CHECK(NouvellePartition(doc) != nullptr);
  return doc;
}

// Checks the counts a load leaves, then frees the document.
inline void FreeDocument(DocumentPartition* doc, bool loaded) {
  FUZZ_CHECK(doc->scoreCount >= 0);
  if (loaded) FUZZ_CHECK(doc->scoreCount >= 1 && doc->currentScore != nullptr);
  for (int16_t i = 0; i < doc->scoreCount; ++i) FUZZ_CHECK((*doc->scores[i])->staffCount >= 0);
  ClearUndoHistory(doc);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  LibereVuesDocument(doc);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  SetLectureEndommagee(false);
}

}  // namespace fuzzsupport
