// Helpers shared by the score-model tests.
#pragma once

#include <cstring>

#include "engine/instruments/Instruments.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "support/ModelObservers.h"
#include "toolkit/memory/IxelMemory.h"

// Building blocks that model tests set up by hand: raw memory blocks, typed access to their
// contents, and two scope-bound objects that acquire in the constructor and release in the
// destructor. The count of handles in use can be read before and after a piece of work to compare
// the two.
inline int32_t HandlesVivantes() {
  int32_t tables = 0, inUse = 0;
  CountMemoryHandles(&tables, &inUse);
  return inUse;
}

// Only the first character of `fill` is used, so "ab" fills with 'a'. A failed allocation comes
// back as null, and a size of 0 skips the fill.
inline Handle Bloc(int32_t size, const char* fill = "x") {
  Handle h = IxelNewHandleClear(size, FourCC("test"));
  if (h && size > 0) std::memset(*h, fill[0], static_cast<size_t>(size));
  return h;
}

// `i` counts elements of T, not bytes: with int32_t, i = 3 lands 12 bytes in. The pointer goes
// stale if the block later moves.
template <typename T>
inline T* Entree(Handle h, int i = 0) {
  return reinterpret_cast<T*>(*h) + i;
}

#include <string>
#include "support/TestEnvironment.h"
#include "toolkit/resources/IxelResources.h"

// Opens the application's resources (message lists) for the test's duration.
struct RessourcesApplication {
  int16_t ref;
  RessourcesApplication() {
    std::string path = testsupport::BinaryDir() + "/resources/Tessaro.rsr";
    ref = OpenResFile(path.c_str());
  }
  ~RessourcesApplication() {
    if (ref > 0) CloseResFile(ref);
  }
};

#include "engine/score/ChampsFichier.h"
#include "engine/score/PorteeList.h"

// A document record with one score, freed with its scores at the end of the test.
struct DocumentUnePartition {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle score = nullptr;
  DocumentUnePartition() {
    // When the record could not be made, `score` stays null too, so tests can check either.
    if (doc == nullptr) return;
    score = NouvellePartition(doc);
    doc->currentScore = score;
  }
  ~DocumentUnePartition() {
    if (doc == nullptr) return;
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    // What the record's fields hold is released before the record itself, since `doc` is needed to
    // reach them.
    IxelDisposeHandle(doc->views);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  // A copy would hold the same `doc` and free it a second time.
  DocumentUnePartition(const DocumentUnePartition&) = delete;
  DocumentUnePartition& operator=(const DocumentUnePartition&) = delete;
};
