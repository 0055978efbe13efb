#include "engine/devices/Recording.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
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
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "toolkit/events/IxelBackEndServices.h"

bool InstalleEntreeMidi(PiloteEntree* pilote) { return InitPiloteMidi(pilote); }

bool InstalleEntreeAudio(PiloteEntree* pilote) { return InitPiloteAudio(pilote); }

namespace {

// What the transport last sent to the through device: the refresh of every selection change
// sends only a change of instrument, so that a drag does not repeat program changes.
struct EnvoiThru {
  bool envoye = false;
  char adresse[256] = "";
  int16_t canal = 0, programme = 0, banque = 0;
  uint8_t avecBanque = 0;
};

struct CompteurTransport {
  int32_t nbTransport = 0;
  EnvoiThru dernier{};
};
CompteurTransport gCompteurTransport;
void ResetCompteurTransport() { gCompteurTransport = CompteurTransport{}; }
[[maybe_unused]] const bool kCompteurTransportReset =
    RegisterStateReset(StateLayer::kEngine, ResetCompteurTransport);

// The instrument of the first selected staff that has one in use, or none.
const InstrumentRecord* InstrumentSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return nullptr;
  const int32_t premiere = std::max((*score)->firstSelectedStaff, 0);
  const int32_t fin = std::min<int32_t>((*score)->lastSelectedStaff + 1, (*score)->staffCount);
  for (int32_t i = premiere; i < fin; ++i) {
    PorteeHandle s = (*score)->staves[i];
    const int16_t n = (*s)->instrumentIndex;
    if (n < 0 || n >= (*score)->instrumentCount) continue;
    const InstrumentRecord& inst = (*score)->instruments[n];
    if (inst.enService) return &inst;
  }
  return nullptr;
}

EnvoiThru Envoi(const InstrumentRecord& inst) {
  EnvoiThru e{};
  e.envoye = true;
  SlotPeripherique thru{};
  PeripheriquesConfiguration(2, &thru);
  std::snprintf(e.adresse, sizeof e.adresse, "%s", thru.internalName);
  e.canal = inst.canal;
  e.programme = inst.programme;
  e.avecBanque = inst.IsMidiBankChange;
  e.banque = inst.IsMidiBankChange ? inst.MidiBankChange : 0;
  return e;
}

bool Pareils(const EnvoiThru& a, const EnvoiThru& b) {
  return a.envoye && b.envoye && std::strcmp(a.adresse, b.adresse) == 0 && a.canal == b.canal &&
         a.programme == b.programme && a.avecBanque == b.avecBanque && a.banque == b.banque;
}
}  // namespace

void ActualiseInstrumentThru(PartitionHandle score) {
  const InstrumentRecord* inst = InstrumentSelection(score);
  if (inst == nullptr) return;
  EnvoieProgrammeThru(inst);
  if (IsThruDefini()) gCompteurTransport.dernier = Envoi(*inst);
}

// Outside playback the through device takes the instrument of the selection.
void ActualiseTransportEnregistrement(PartitionHandle score) {
  if (score == nullptr) return;
  gCompteurTransport.nbTransport++;
  const InstrumentRecord* inst = InstrumentSelection(score);
  if (inst == nullptr || !IsThruDefini() || Pareils(Envoi(*inst), gCompteurTransport.dernier)) return;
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
