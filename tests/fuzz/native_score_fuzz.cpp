// Fuzz entry point of the native score file: the bytes are read as a whole file into a
// fresh document (no alerts, no questions). No read may crash or read out of bounds, and
// the document's counts stay within their records.
#include <cstddef>
#include <cstdint>

#include "engine/files/Chargement.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/FluxMemoire.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  FUZZ_CHECK(doc != nullptr);
  FUZZ_CHECK(NouvellePartition(doc) != nullptr);
  const int32_t before = SetReadVersion(0);
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  const bool ok = LitFichierPartition(doc, true, false, false);
  RestaureFlux();
  FUZZ_CHECK(doc->scoreCount >= 0);
  if (ok) FUZZ_CHECK(doc->scoreCount >= 1 && doc->currentScore != nullptr);
  for (int16_t i = 0; i < doc->scoreCount; ++i) FUZZ_CHECK((*doc->scores[i])->staffCount >= 0);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposeHandle(doc->views);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  SetLectureEndommagee(false);
  SetReadVersion(before);
  return 0;
}
