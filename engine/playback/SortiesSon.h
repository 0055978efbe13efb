// The staves' sound output back ends: the nine slots of `SortieSonOps`, the installers,
// and the MIDI back end's hook table.
#pragma once

#include <cstdint>

#include "engine/score/Portee.h"
#include "engine/score/PorteeOps.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/playback/EcouteNotes.h"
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
// The sound description of an instrument: the instrument record itself.
InstrumentRecord* GetSonInstrument(InstrumentRecord* instrument);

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

// The MIDI messages of the script MIDI object, each on a port (0 to 11) and channel (0 to 15):
// bank select (CC 0 and CC 32), program change, note on and off, the controllers (chorus CC 93,
// reverb CC 91, pedal CC 64 from a percentage, modulation CC 1, volume CC 7, pan CC 10) and
// the pitch bend (-8192 to 8191). A value above 255 is left out of its message.
void MidiBanque(PorteeHandle staff, int16_t port, int16_t channel, int32_t value);
void MidiProgramme(PorteeHandle staff, int16_t port, int16_t channel, int32_t value);
void MidiNoteOn(PorteeHandle staff, int16_t port, int16_t channel, int32_t note, int32_t velocity);
void MidiNoteOff(PorteeHandle staff, int16_t port, int16_t channel, int32_t note, int32_t velocity);
void MidiChorus(PorteeHandle staff, int16_t port, int16_t channel, int32_t value);
void MidiReverb(PorteeHandle staff, int16_t port, int16_t channel, int32_t value);
void MidiPedale(PorteeHandle staff, int16_t port, int16_t channel, int32_t percent);
void MidiModulation(PorteeHandle staff, int16_t port, int16_t channel, int32_t value);
void MidiVolume(PorteeHandle staff, int16_t port, int16_t channel, int32_t value);
void MidiPan(PorteeHandle staff, int16_t port, int16_t channel, int32_t value);
void MidiBend(PorteeHandle staff, int16_t port, int16_t channel, int32_t value);
// A preview's output on the MIDI port of an instrument of a MIDI source: its program at the
// start, then each note on and off on its channel; false for another source.
bool AttacheEcouteMidi(const InstrumentRecord* instrument, SortieEcoute* out);
// An instrument slot set up: no program, bank or bank select.
void EffaceProgrammeMidi(InstrumentRecord* instrument);
// The through output takes the instrument's program, and its channel becomes the through
// channel (-1 none, forgotten by OublieCanalThruMidi).
void SetCanalThruMidi(const InstrumentRecord* instrument);
void OublieCanalThruMidi();
int32_t GetCanalThruMidi();
// The hook of a MIDI file export that says how many controller updates run a step (null: one).
void SetCrochetEnveloppesMidi(int32_t (*hook)(PorteeHandle staff));

// Clears the MIDI back end's state-sent-this-step bytes (end of every sequencer step).
void ReinitControleursMidi();
// The port sends MIDI timing clock and song position (off by default).
void SetHorlogeMidiPort(int16_t port, bool envoie);
bool GetHorlogeMidiPort(int16_t port);
