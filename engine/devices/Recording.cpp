#include "engine/devices/Recording.h"

#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

void LibereEnregistrementPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->recordedData = IxelDisposeHandle((*staff)->recordedData);
  (*staff)->recordedLength = 0;
  (*staff)->recordedFlag = 0;
}

#include "engine/devices/EntreesEnregistrement.h"

namespace {
bool gOuvertureReussit = true;
int32_t gNbOuvertures = 0;
int32_t gNbFermetures = 0;

bool OuvreEntree(PiloteEntree*) {
  gNbOuvertures++;
  return gOuvertureReussit;
}

bool FermeEntree(PiloteEntree*) {
  gNbFermetures++;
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

void SetOuvertureEntreesReussit(bool succeeds) { gOuvertureReussit = succeeds; }
int32_t GetNbOuverturesEntrees() { return gNbOuvertures; }
int32_t GetNbFermeturesEntrees() { return gNbFermetures; }

namespace {
int32_t gNbTransport = 0;
}

// Least form: the drivers' open and close only count their calls; operations 3 to 12 are missing.
void ActualiseTransportEnregistrement(PartitionHandle score) {
  if (score != nullptr) gNbTransport++;
}

int32_t GetNbActualisationsTransport() { return gNbTransport; }

// Least form: no MIDI recording; never recording.
bool IsMidiRecording() { return false; }

// Least form: no MIDI output devices; no MIDI-through.
bool IsMidiThruActif() { return false; }
