#include "engine/links/Voix.h"

#include "toolkit/core/StateResets.h"

namespace {

struct DemandeVoix {
  bool demande = false;
  int32_t nb = 0;
};
DemandeVoix gDemandeVoix;
void ResetDemandeVoix() { gDemandeVoix = DemandeVoix{}; }
[[maybe_unused]] const bool kDemandeVoixReset =
    RegisterStateReset(StateLayer::kEngine, ResetDemandeVoix);

}  // namespace

// Least form: the request flag; voices are not refreshed.
bool GetActualisationVoix() { return gDemandeVoix.demande; }
// Least form: the request flag; voices are not refreshed.
void SetActualisationVoix(bool on) { gDemandeVoix.demande = on; }
// Least form: the request flag; voices are not refreshed.
void ActualiseVoixPartition(PartitionHandle score, int16_t) {
  if (score != nullptr) gDemandeVoix.nb++;
}
int32_t GetNbActualisationsVoix() { return gDemandeVoix.nb; }
