#include "engine/stafftypes/TempoPortee.h"

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"

float GetTempoEvenement(const EvenementRecord* e) {
  if (e == nullptr) return 0.0f;
  return e->playedLength + e->startDelay / 32000.0f;
}

// Least form: sets the shown flag of every tempo staff and the document's flag; the window is
//   neither laid out again nor redrawn.
void AffichePorteeTempo(DocumentPartition* doc, bool shown) {
  if (doc == nullptr) return;
  doc->fichier.tempoStaffShown = shown ? 1 : 0;
  for (int16_t i = 0; doc->scores && i < doc->scoreCount; ++i) {
    PartitionHandle score = doc->scores[i];
    for (int16_t s = 0; score && (*score)->staves && s < (*score)->staffCount; ++s) {
      PorteeHandle p = (*score)->staves[s];
      if (p != nullptr && (*p)->kind == TypePorteeTempo) (*p)->shown = shown ? 1 : 0;
    }
  }
}
