#include "engine/layout/MiseEnPage.h"

#include "engine/score/Partition.h"

bool IsEngraverActif(PartitionHandle score, PorteeHandle) {
  return score != nullptr && *score != nullptr && (*score)->engraverSettings.actif != 0;
}

void RecalculeEspacementGraveur(DocumentPartition*) {}
void RecalculeMetriquesPortees(PartitionHandle) {}
void CalculePagination(DocumentPartition*) {}
float GetEchelleDocument(DocumentPartition*) { return 1.0f; }
float EchelonneMiseEnPage(PartitionHandle, Handle, float facteur) { return facteur; }
void CalculeCadresPages(DocumentPartition*) {}
void ActualisePageVue(DocumentPartition*, int32_t) {}
const void* GetFormatPageDocument(DocumentPartition*) { return nullptr; }

