// Writing a test document as a native score file, for tests and benchmarks alike.
#pragma once

#include <string>

#include "engine/files/EcritureNative.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"

namespace testsupport {

// Writes the document to path as a native score file and frees it; false when it did not write.
inline bool EcritEtLibereDocument(const std::string& path, DocumentPartition* d) {
  bool ok = OuvreFichier(path.c_str(), "wb");
  if (ok) {
    ok = WriteNativeScore(d, false, 0, 0, false, false);
    CloseFile();
  }
  while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
  LibereChampsFichierDocument(&d->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
  return ok;
}

}  // namespace testsupport
