// The staves' sound output back ends: the nine slots of `SortieSonOps`, the installers,
// and the MIDI back end's hook table.
#pragma once

#include <cstdint>

#include "engine/score/Portee.h"
#include "engine/score/PorteeOps.h"
#include "engine/hooks/ServicesLecture.h"
#include "toolkit/core/IxelTypes.h"

// The three installers; each fills the slots and answers true, except the synthesizer's.
// The MIDI back end plays the instrument's channel on its port (0 to 11).
bool InstalleSortieMidi(PorteeRecord* bloc);
// All notes off (CC 123) once on every port and channel a staff of the score plays on MIDI.
void CoupeNotesMidi(PartitionHandle score);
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
  // Before a note-on goes: the note's event (null for a note of no event) and its key.
  void (*note)(PorteeHandle staff, const EvenementRecord* evenement, int16_t note);
  void (*finReglagesCanal)(PorteeHandle staff);
  // The number of controller updates to run this step.
  int32_t (*rythmeControleurs)(PorteeHandle staff);
  // The offline play starts or restarts at a clock position (score ticks).
  void (*origineTemps)(int32_t horloge);
};
CrochetsSortieMidi& GetCrochetsSortieMidi();
// The hooks as at start.
void ReinitCrochetsSortieMidi();

// Clears the MIDI back end's state-sent-this-step bytes (end of every sequencer step).
void ReinitControleursMidi();
// The port sends MIDI timing clock and song position (off by default).
void SetHorlogeMidiPort(int16_t port, bool envoie);
bool GetHorlogeMidiPort(int16_t port);
