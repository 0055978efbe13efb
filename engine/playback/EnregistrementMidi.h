// MIDI recording: the record button's start, the buffer the played events go into, the end at
// the stop of play, and the through instrument.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/PorteeOps.h"

// MIDI recording into a standard MIDI file of division 192 in the temporary file "Midi":
// started from the record button (playing the score when it does not play yet), the input
// drained into it from the idle task, ended by the stop of play and handed to the import.
bool DemarreEnregistrementMidi(DocumentPartition* doc, bool fromInput, bool through);
// The count-in of a recording started from stop: the clock held at its start while the
// metronome staves alone play the count-in measures (the setting's, at least the first measure).
void DecompteMetronome(PartitionHandle score);
void TermineEnregistrementMidi();
void VideEntreeMidiEnregistrement();
// A delta as a variable-length number (negative: 0; above 0x0FFFFFFF: that); the bytes written.
int32_t EcritNombreVariable(int64_t value, uint8_t* out);
// One event at the end of the recording buffer; false when no recording runs.
bool EcritEvenementEnregistrementMidi(int64_t delta, const uint8_t* bytes, int32_t count);
// The transport's abandon option for the end of this recording.
void SetAbandonEnregistrement(bool on);
bool GetAbandonEnregistrement();
// The note-entry MIDI input closed while recording and opened again after (the shell's).
typedef void (*RappelSaisieEnregistrement)();
void InstalleRappelsSaisieEnregistrement(RappelSaisieEnregistrement ferme, RappelSaisieEnregistrement ouvre);
// The import of the recorded stream (slot and event count); until one is installed the stream
// is kept as read for GetDernierEnregistrementMidi.
typedef bool (*ImportEnregistrementMidi)(DocumentPartition* doc, int16_t slot, int32_t events);
void SetImportEnregistrementMidi(ImportEnregistrementMidi import);
// What finishes a document that had no staff once the recording went in (the file layer's).
typedef void (*FinaliseDocumentEnregistre)(DocumentPartition* doc);
void SetFinaliseDocumentEnregistre(FinaliseDocumentEnregistre finalise);
const std::vector<uint8_t>& GetDernierEnregistrementMidi();
int32_t GetNbImportsEnregistrementMidi();
// The score time (ticks) the current or last recording started at.
int32_t GetDebutEnregistrementMidi();
// The bars (from 1; 0 leaves that side open) the next recording keeps: a note that starts outside
// them is not recorded, the other events are. Taken by the next start.
void SetMesuresEnregistrementMidi(int32_t first, int32_t last);
