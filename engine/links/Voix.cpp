#include "engine/links/Voix.h"

namespace {
bool gDemande = false;
int32_t gNb = 0;
}  // namespace

bool GetActualisationVoix() { return gDemande; }
void SetActualisationVoix(bool on) { gDemande = on; }
void ActualiseVoixPartition(PartitionHandle score, int16_t) {
  if (score != nullptr) gNb++;
}
int32_t GetNbActualisationsVoix() { return gNb; }
