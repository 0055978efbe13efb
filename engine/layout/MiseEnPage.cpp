#include "engine/layout/MiseEnPage.h"

#include "engine/score/Partition.h"

// Least form: reads the score's engraver-on byte only; whether the document's engraver applies to
//   the staff is missing.
bool IsEngraverActif(PartitionHandle score, PorteeHandle) {
  return score != nullptr && *score != nullptr && (*score)->engraverSettings.actif != 0;
}

// Least form: do nothing.
void RecalculeEspacementGraveur(DocumentPartition*) {}
// Least form: do nothing.
void RecalculeMetriquesPortees(PartitionHandle) {}
// Least form: do nothing.
void CalculePagination(DocumentPartition*) {}
// Least form: returns the factor, scales nothing.
float EchelonneMiseEnPage(PartitionHandle, Handle, float facteur) { return facteur; }
// Least form: do nothing.
void CalculeCadresPages(DocumentPartition*) {}
// Least form: do nothing.
void ActualisePageVue(DocumentPartition*, int32_t) {}
// Least form: always null (the document has no page-format record yet).
const void* GetFormatPageDocument(DocumentPartition*) { return nullptr; }

