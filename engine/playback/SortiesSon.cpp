/*
 * Gives a staff a silent output whose slots do nothing, those that return a value answering true,
 * and keeps the table of hooks that MIDI output goes through. The default message hook passes each
 * message to the driver's main sender and then to the further senders that are set. The default
 * open hook asks the driver to open the port. Both read the sender table at each call, so a change
 * of sender takes effect with the next message.
 */
#include "engine/playback/SortiesSon.h"

#include "engine/devices/PiloteMidi.h"
#include "toolkit/core/StateResets.h"

namespace {
bool VraiOuvre(PorteeHandle, PorteeRecord*, EvenementRecord*, int32_t) { return true; }
bool VraiPas(PorteeHandle, PorteeRecord*) { return true; }
void RienNote(PorteeHandle, PorteeRecord*, EvenementRecord*, int32_t, int16_t, int16_t, uint8_t, int32_t) {}
void RienArret(PorteeHandle, PorteeRecord*, EvenementRecord*, int32_t, uint8_t, int32_t) {}
void RienReserve(PorteeHandle, PorteeRecord*) {}

void MessageVersEnvoi(PorteeHandle staff, int16_t port, int32_t nbOctets, const uint8_t* octets) {
  const EnvoisMidi* e = GetEnvoisMidi();
  if (e->envoie != nullptr) e->envoie(staff, port, nbOctets, octets);
  for (EnvoiMidiSortieProc autre : e->autres)
    if (autre != nullptr) autre(staff, port, nbOctets, octets);
}
bool OuvreVersPilote(PorteeHandle, int16_t port) {
  const EnvoisMidi* e = GetEnvoisMidi();
  // With no open function set, the port counts as open and the staff does not fail.
  return e->ouvre == nullptr || e->ouvre(port);
}
CrochetsSortieMidi gCrochets{&MessageVersEnvoi, &OuvreVersPilote, nullptr, nullptr, nullptr, nullptr};

[[maybe_unused]] const bool kSortiesReset = RegisterStateReset(StateLayer::kEngine, ReinitCrochetsSortieMidi);

}  // namespace

bool InstalleSortieMuette(PorteeRecord* bloc) {
  if (bloc == nullptr) return false;
  SetSlotSortie(bloc, kSlotOuvre, &VraiOuvre);
  SetSlotSortie(bloc, kSlotJoueNote, &RienNote);
  SetSlotSortie(bloc, kSlotArreteNote, &RienArret);
  SetSlotSortie(bloc, kSlotFinPas, &VraiPas);
  SetSlotSortie(bloc, kSlotFerme, &VraiPas);
  bloc->sortieSon.ops[kSlotParPas] = nullptr;
  SetSlotSortie(bloc, 7, &RienReserve);
  SetSlotSortie(bloc, 8, &RienReserve);
  return true;
}

void DecoupeNumeroSon(int16_t n, int16_t* majeur, int16_t* mineur) {
  // Both parts truncate: 237 gives major 3 (2 + 1) and minor 3 (37 / 10).
  const int16_t a = static_cast<int16_t>(n / 100 + 1);
  const int16_t b = static_cast<int16_t>((n % 100) / 10);
  if (majeur != nullptr) *majeur = a;
  if (mineur != nullptr) *mineur = b;
}

InstrumentRecord* GetSonInstrument(InstrumentRecord* instrument) { return instrument; }

CrochetsSortieMidi& GetCrochetsSortieMidi() { return gCrochets; }

void ReinitCrochetsSortieMidi() {
  // A fresh table nulls the hooks that have no default; the two defaults are then put back.
  gCrochets = CrochetsSortieMidi{};
  gCrochets.message = &MessageVersEnvoi;
  gCrochets.ouverture = &OuvreVersPilote;
}
