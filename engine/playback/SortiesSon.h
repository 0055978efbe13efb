// The staves' sound output back ends: the nine slots of `SortieSonOps`, the installers,
// and the MIDI back end's hook table.
#pragma once

#include <cstdint>

#include "engine/score/Portee.h"
#include "engine/score/PorteeOps.h"
#include "engine/hooks/ServicesLecture.h"
#include "toolkit/core/IxelTypes.h"

// The block argument is the staff's record, whose playback block the back end uses.
typedef bool (*SlotOuvreSortie)(PorteeHandle staff, PorteeRecord* bloc, EvenementRecord* evenements,
                                int32_t nbEvenements);
// Pitch and velocity with bit 15 set take the event's own.
typedef void (*SlotJoueNote)(PorteeHandle staff, PorteeRecord* bloc, EvenementRecord* evenement, int32_t cle,
                             int16_t hauteur, int16_t velocite, uint8_t nouvelleNote, int32_t dureeMs);
typedef void (*SlotArreteNote)(PorteeHandle staff, PorteeRecord* bloc, EvenementRecord* evenement,
                               int32_t cle, uint8_t force, int32_t heureFin);
typedef bool (*SlotFinPas)(PorteeHandle staff, PorteeRecord* bloc);
typedef bool (*SlotFermeSortie)(PorteeHandle staff, PorteeRecord* bloc);
typedef void (*SlotParPas)(PorteeHandle staff, PorteeRecord* bloc, int32_t positionPartition);
typedef void (*SlotPedale)(PorteeHandle staff, PorteeRecord* bloc, int16_t pourcent);
typedef void (*SlotReserve)(PorteeHandle staff, PorteeRecord* bloc);

enum : int {
  kSlotOuvre = 0,
  kSlotJoueNote = 1,
  kSlotArreteNote = 2,
  kSlotFinPas = 3,
  kSlotFerme = 4,
  kSlotParPas = 5,
  kSlotPedale = 6,
};

// The staff's slot n as its type; null when the slot is empty.
template <typename T>
T SlotSortie(const PorteeRecord* bloc, int n) {
  return bloc == nullptr ? nullptr : reinterpret_cast<T>(bloc->sortieSon.ops[n]);
}
template <typename T>
void SetSlotSortie(PorteeRecord* bloc, int n, T proc) {
  bloc->sortieSon.ops[n] = reinterpret_cast<void (*)(void)>(proc);
}

// The three installers; each fills the slots and answers true, except the synthesizer's.
// The MIDI back end plays the instrument's channel on its port (0 to 11).
bool InstalleSortieMidi(PorteeRecord* bloc);
bool OuvreSortieSynthe(PorteeRecord* bloc);
bool InstalleSortieMuette(PorteeRecord* bloc);

// major = n / 100 + 1, minor = (n mod 100) / 10, in 16-bit arithmetic.
void DecoupeNumeroSon(int16_t n, int16_t* majeur, int16_t* mineur);

// The hook slots of the MIDI back end. The message hook gets every whole message the back end
// plays; by default the MIDI driver's senders take it and open the port.
struct CrochetsSortieMidi {
  void (*message)(PorteeHandle staff, int16_t port, int32_t nbOctets, const uint8_t* octets);
  // The port's output opens; false fails the staff's open.
  bool (*ouverture)(PorteeHandle staff, int16_t port);
  void (*note)(PorteeHandle staff, int16_t note);
  void (*finReglagesCanal)(PorteeHandle staff);
  // The number of controller updates to run this step.
  int32_t (*rythmeControleurs)(PorteeHandle staff);
};
CrochetsSortieMidi& GetCrochetsSortieMidi();
// The hooks as at start.
void ReinitCrochetsSortieMidi();

// Clears the MIDI back end's state-sent-this-step bytes (end of every sequencer step).
void ReinitControleursMidi();
// The port sends MIDI timing clock and song position (off by default).
void SetHorlogeMidiPort(int16_t port, bool envoie);
