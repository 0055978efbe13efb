// Shared by the benchmarks that save and load the large score: a document of one score with
// 40 staves x 2000 measures x 8 eighth notes a measure (640000 events).
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "toolkit/memory/IxelMemory.h"

namespace benchscore {

constexpr int kPortees = 40;
constexpr int kMesures = 2000;
constexpr int kParMesure = 8;
constexpr int32_t kCroche = kTicksRonde / kParMesure;

inline DocumentPartition* NouveauDocument() {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(doc);
  // Paired with ReprendCalculs after the last staff; a return between the two would leave the
  // score suspended.
  SuspendCalculs(score);
  AjouteMesuresFin(score, kMesures);
  (*score)->measureCount = kMesures;
  for (int s = 0; s < kPortees; s++) {
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    for (int32_t i = 0; i < kMesures * kParMesure; i++) {
      // The count before insertion is the new event's index, so notes append in order. A failed
      // insertion leaves this staff short and moves on to the next.
      int32_t n = (*staff)->eventCount;
      if (!InsereEvenement(staff, n)) break;
      // The events pointer is read again after each insertion, which may move the block. Pitches
      // cycle from 60 to 71: i = 13 gives 61.
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, static_cast<int8_t>(60 + i % 12),
                  kCroche);
    }
  }
  ReprendCalculs(score);
  return doc;
}

// Needs a non-null doc, which is invalid afterwards. Scores go first, always from index 0, until
// the count reaches zero; the record itself goes last.
inline void LibereDocument(DocumentPartition* doc) {
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

}  // namespace benchscore
