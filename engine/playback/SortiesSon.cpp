#include "engine/playback/SortiesSon.h"

#include "toolkit/core/StateResets.h"

namespace {
bool VraiOuvre(PorteeHandle, PorteeRecord*, EvenementRecord*, int32_t) { return true; }
bool VraiPas(PorteeHandle, PorteeRecord*) { return true; }
void RienNote(PorteeHandle, PorteeRecord*, EvenementRecord*, int32_t, int16_t, int16_t, uint8_t, int32_t) {}
void RienArret(PorteeHandle, PorteeRecord*, EvenementRecord*, int32_t, uint8_t, int32_t) {}
void RienReserve(PorteeHandle, PorteeRecord*) {}

void MessageVersEnvoi(PorteeHandle, int16_t port, int32_t nbOctets, const uint8_t* octets) {
  EnvoiMidiSortie(port, nbOctets, octets);
}

struct Envois {
  EnvoiMidiProc envoi = nullptr;
  void* contexte = nullptr;
  EnvoiMidiProc premier = nullptr, second = nullptr;
};
Envois gEnvois;
CrochetsSortieMidi gCrochets{&MessageVersEnvoi, nullptr, nullptr, nullptr, nullptr};

void ResetSorties() {
  gEnvois = Envois{};
  ReinitCrochetsSortieMidi();
}
[[maybe_unused]] const bool kSortiesReset = RegisterStateReset(StateLayer::kEngine, ResetSorties);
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

// Least form: installs the silent output until the MIDI back end is written.
bool InstalleSortieMidi(PorteeRecord* bloc) { return InstalleSortieMuette(bloc); }

// Least form: installs the silent output; the synthesizer back end is missing.
bool OuvreSortieSynthe(PorteeRecord* bloc) { return InstalleSortieMuette(bloc); }

void DecoupeNumeroSon(int16_t n, int16_t* majeur, int16_t* mineur) {
  const int16_t a = static_cast<int16_t>(n / 100 + 1);
  const int16_t b = static_cast<int16_t>((n % 100) / 10);
  if (majeur != nullptr) *majeur = a;
  if (mineur != nullptr) *mineur = b;
}

CrochetsSortieMidi& GetCrochetsSortieMidi() { return gCrochets; }

void ReinitCrochetsSortieMidi() {
  gCrochets = CrochetsSortieMidi{};
  gCrochets.message = &MessageVersEnvoi;
}

void SetEnvoiMidiSortie(EnvoiMidiProc envoi, void* contexte) {
  gEnvois.envoi = envoi;
  gEnvois.contexte = contexte;
}

void SetEnvoisMidiAnnexes(EnvoiMidiProc premier, EnvoiMidiProc second) {
  gEnvois.premier = premier;
  gEnvois.second = second;
}

void EnvoiMidiSortie(int16_t port, int32_t nbOctets, const uint8_t* octets) {
  if (octets == nullptr || nbOctets <= 0) return;
  if (gEnvois.envoi != nullptr) gEnvois.envoi(gEnvois.contexte, port, nbOctets, octets);
  if (gEnvois.premier != nullptr) gEnvois.premier(gEnvois.contexte, port, nbOctets, octets);
  if (gEnvois.second != nullptr) gEnvois.second(gEnvois.contexte, port, nbOctets, octets);
}
