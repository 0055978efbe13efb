#include "engine/devices/Recording.h"

#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

void LibereEnregistrementPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->recordedData = IxelDisposeHandle((*staff)->recordedData);
  (*staff)->recordedLength = 0;
  (*staff)->recordedFlag = 0;
}

#include "engine/devices/EntreesEnregistrement.h"

namespace {

struct CompteursEnregistrement {
  bool ouvertureReussit = true;
  int32_t nbOuvertures = 0;
  int32_t nbFermetures = 0;
};
CompteursEnregistrement gCompteurs;
void ResetCompteursEnregistrement() { gCompteurs = CompteursEnregistrement{}; }
[[maybe_unused]] const bool kCompteursEnregistrementReset =
    RegisterStateReset(StateLayer::kEngine, ResetCompteursEnregistrement);

bool OuvreEntree(PiloteEntree*) {
  gCompteurs.nbOuvertures++;
  return gCompteurs.ouvertureReussit;
}

bool FermeEntree(PiloteEntree*) {
  gCompteurs.nbFermetures++;
  return true;
}
}  // namespace

// Least form: the drivers' open and close only count their calls; operations 3 to 12 are missing.
bool InstalleEntreeMidi(PiloteEntree* pilote) {
  if (pilote == nullptr) return false;
  pilote->operations[0] = OuvreEntree;
  pilote->operations[1] = FermeEntree;
  return true;
}

// Least form: the drivers' open and close only count their calls; operations 3 to 12 are missing.
bool InstalleEntreeAudio(PiloteEntree* pilote) { return InstalleEntreeMidi(pilote); }

void SetOuvertureEntreesReussit(bool succeeds) { gCompteurs.ouvertureReussit = succeeds; }
int32_t GetNbOuverturesEntrees() { return gCompteurs.nbOuvertures; }
int32_t GetNbFermeturesEntrees() { return gCompteurs.nbFermetures; }

namespace {

struct CompteurTransport {
  int32_t nbTransport = 0;
};
CompteurTransport gCompteurTransport;
void ResetCompteurTransport() { gCompteurTransport = CompteurTransport{}; }
[[maybe_unused]] const bool kCompteurTransportReset =
    RegisterStateReset(StateLayer::kEngine, ResetCompteurTransport);
}

// Least form: the drivers' open and close only count their calls; operations 3 to 12 are missing.
void ActualiseTransportEnregistrement(PartitionHandle score) {
  if (score != nullptr) gCompteurTransport.nbTransport++;
}

int32_t GetNbActualisationsTransport() { return gCompteurTransport.nbTransport; }

// Least form: no MIDI recording; never recording.
bool IsMidiRecording() { return false; }

// Least form: no MIDI output devices; no MIDI-through.
bool IsMidiThruActif() { return false; }
