/*
 * Keeps one process-wide refresh flag and one run counter, and passes each staff of a score to
 * ActualiseVoixPortee; the engine-layer state reset puts both back to their defaults.
 */
#include "engine/links/Voix.h"

#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/score/Partition.h"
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

bool GetActualisationVoix() { return gDemandeVoix.demande; }
void SetActualisationVoix(bool on) { gDemandeVoix.demande = on; }
void ActualiseVoixPartition(PartitionHandle score, int16_t flag) {
  if (score == nullptr || *score == nullptr) return;
  // Counts whole-score runs, whatever the number of staves; a null score has already returned and
  // leaves it as it was.
  gDemandeVoix.nb++;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) ActualiseVoixPortee((*score)->staves[s], flag);
}
int32_t GetNbActualisationsVoix() { return gDemandeVoix.nb; }
