// A document at the native format's limits, for the load and layout benchmark and the tests
// that keep its cost about linear: the most measures a score holds, thousands of bar actions,
// staves whose every event has an object slot, and page objects shown on every page.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/editing/ActionsMesure.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "toolkit/memory/IxelMemory.h"

namespace testsupport {

struct Limites {
  int staves = 2;
  int measures = kMaxMesuresPartition;
  int notesPerMeasure = 4;  // every note has an object slot
  int barActions = 4000;    // barlines spread over the measures
  int pageObjects = 100;    // texts shown on every page
};

// A document of one score as `l` says; free it with LibereDocumentLimites.
inline DocumentPartition* GenereDocumentLimites(const Limites& l) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  if (doc == nullptr) return nullptr;
  PartitionHandle score = NouvellePartition(doc);
  if (score == nullptr) return doc;
  SuspendCalculs(score);
  const int16_t mesures = static_cast<int16_t>(l.measures);
  AjouteMesuresFin(score, static_cast<int16_t>(mesures - (*score)->measureCount));
  (*score)->measureCount = mesures;
  const int32_t duree = kTicksRonde / l.notesPerMeasure;
  for (int s = 0; s < l.staves; ++s) {
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    if (staff == nullptr) break;
    for (int32_t i = 0; i < l.measures * l.notesPerMeasure; ++i) {
      const int32_t n = (*staff)->eventCount;
      if (!InsereEvenement(staff, n)) break;
      InitSymbole(&reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n], 60 + i % 12, duree);
      // Appended as a reader fills the table: no look for a free slot per note.
      Handle table = (*staff)->objectSlots;
      int16_t count = (*staff)->objectSlotCount;
      const int16_t k = AjouteSlotObjetFin(&table, &count);
      (*staff)->objectSlots = table;
      (*staff)->objectSlotCount = count;
      if (k < 0) break;
      reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n].objectSlot = k;
      GetSlotPortee(staff, k)->libre = 0;
      GetSlotPortee(staff, k)->proprietaire = n;
    }
  }
  for (int i = 0; i < l.barActions; ++i) {
    const int32_t k = AjouteActionMesure(score);
    if (k < 0) break;
    ActionMesure* a = reinterpret_cast<ActionMesure*>(*(*score)->barActions) + k;
    a->Bar = static_cast<int16_t>(1 + static_cast<int64_t>(i) * (l.measures - 1) / l.barActions);
    a->Type = 1 + i % 3;
    std::snprintf(a->Text, sizeof a->Text, "A%d", i);
  }
  for (int i = 0; i < l.pageObjects; ++i) {
    const int32_t k = AjouteObjetGraphique(doc, ObjetTexte);
    if (k < 0) break;
    ObjetGraphiquePage* o = GetObjetGraphique(score, k);
    o->pageMode = 2;
    o->behindMusic = static_cast<uint8_t>(i % 2);
    o->frame = Rect{static_cast<int16_t>(10 + i % 50), 10, static_cast<int16_t>(20 + i % 50), 60};
  }
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return doc;
}

inline void LibereDocumentLimites(DocumentPartition* doc) {
  if (doc == nullptr) return;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

}  // namespace testsupport
