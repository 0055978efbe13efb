#include "engine/links/Voix.h"

namespace {
bool gDemande = false;
int32_t gNb = 0;
}  // namespace

// Least form: the request flag; voices are not refreshed.
bool GetActualisationVoix() { return gDemande; }
// Least form: the request flag; voices are not refreshed.
void SetActualisationVoix(bool on) { gDemande = on; }
// Least form: the request flag; voices are not refreshed.
void ActualiseVoixPartition(PartitionHandle score, int16_t) {
  if (score != nullptr) gNb++;
}
int32_t GetNbActualisationsVoix() { return gNb; }
