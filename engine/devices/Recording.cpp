#include "engine/devices/Recording.h"

#include <algorithm>

#include "engine/score/Score.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

void LibereEnregistrementPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->recordedData = IxelDisposeHandle((*staff)->recordedData);
  (*staff)->recordedLength = 0;
  (*staff)->recordedFlag = 0;
}

#include "engine/devices/EntreeAudio.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "engine/devices/PiloteMidi.h"
#include "toolkit/events/IxelBackEndServices.h"

bool InstalleEntreeMidi(PiloteEntree* pilote) { return InitPiloteMidi(pilote); }

bool InstalleEntreeAudio(PiloteEntree* pilote) { return InitPiloteAudio(pilote); }

namespace {

struct CompteurTransport {
  int32_t nbTransport = 0;
};
CompteurTransport gCompteurTransport;
void ResetCompteurTransport() { gCompteurTransport = CompteurTransport{}; }
[[maybe_unused]] const bool kCompteurTransportReset =
    RegisterStateReset(StateLayer::kEngine, ResetCompteurTransport);
}

void ActualiseInstrumentThru(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  const int32_t premiere = std::max((*score)->firstSelectedStaff, 0);
  const int32_t fin = std::min<int32_t>((*score)->lastSelectedStaff + 1, (*score)->staffCount);
  for (int32_t i = premiere; i < fin; ++i) {
    PorteeHandle s = (*score)->staves[i];
    const int16_t n = (*s)->instrumentIndex;
    if (n < 0 || n >= (*score)->instrumentCount) continue;
    const InstrumentRecord& inst = (*score)->instruments[n];
    if (!inst.enService) continue;
    EnvoieProgrammeThru(&inst);
    return;
  }
}

// Outside playback the through device takes the instrument of the selection.
void ActualiseTransportEnregistrement(PartitionHandle score) {
  if (score == nullptr) return;
  gCompteurTransport.nbTransport++;
  ActualiseInstrumentThru(score);
}

int32_t GetNbActualisationsTransport() { return gCompteurTransport.nbTransport; }

namespace {

struct EnregistrementMidi {
  EtatEnregistrementMidi etat{};
};
EnregistrementMidi gEnregistrementMidi;
// The track file's slot goes with the temporary files' own reset.
void ResetEnregistrementMidi() { gEnregistrementMidi = EnregistrementMidi{}; }
[[maybe_unused]] const bool kEnregistrementMidiReset =
    RegisterStateReset(StateLayer::kEngine, ResetEnregistrementMidi);

// Stays across resets: installed by the sequencer back end or a test.
SourceEnregistrementMidi gSourceEnregistrement = nullptr;
}  // namespace

bool IsMidiRecording() { return gEnregistrementMidi.etat.enregistre != 0; }

EtatEnregistrementMidi* GetEtatEnregistrementMidi() { return &gEnregistrementMidi.etat; }

void SetSourceEnregistrementMidi(SourceEnregistrementMidi source) { gSourceEnregistrement = source; }

// The events of the source installed with SetSourceEnregistrementMidi (tests), else those of
// the MIDI input through the sequencer, timed against the score.
bool ReadMidiRecordEvent(DocumentPartition* doc, int32_t* length, uint8_t* bytes, uint32_t* delta) {
  if (length == nullptr || bytes == nullptr || delta == nullptr) return false;
  if (gSourceEnregistrement == nullptr) {
    int32_t d = 0;
    if (!LitEvenementEnregistrementMidi(doc != nullptr ? doc->currentScore : nullptr, length, bytes, &d)) return false;
    // A delta that goes back (an event before the previous one) is written as 0.
    *delta = d > 0 ? static_cast<uint32_t>(d) : 0;
    return true;
  }
  EvenementEnregistre ev{};
  if (!gSourceEnregistrement(doc, &ev)) return false;
  const uint8_t n = ev.nbOctets > 3 ? 3 : ev.nbOctets;
  for (uint8_t i = 0; i < n; ++i) bytes[i] = ev.octets[i];
  *length = n;
  *delta = ev.delta;
  return true;
}

uint8_t GetSourceEnregistrement() { return 1; }

bool IsMidiThruActif() { return IsThruDefini(); }
