// Finishing a score just read from a MIDI file: staves ordered, drums converted, durations
// quantized, clefs chosen, dynamics, heights and widths fitted, tuplets marked, a final bar.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// The staves in import-key order (tempo staves last), then the finishing passes; false when
// quantizing or the per-staff pass was cancelled.
bool FinaliseImportMidi(DocumentPartition* doc, bool separePiano, bool ornements);
// Some event of some staff has a duration that is not a 512th times a power of two, plain,
// dotted or double-dotted, up to one tuplet factor.
bool DureesIrregulieres(PartitionHandle score);
// Makes the staff a percussion staff (kind 8) whose events follow drum rules; true.
bool ConvertitPorteeBatterieStandard(PartitionHandle score, PorteeHandle staff);
// Bass or treble clef from the notes of a plain staff; a drum instrument playing one pitch
// makes it a drum staff.
void ChoisitClefPortee(PorteeHandle staff);

// The tuplet a duration's missing factors 3, 3, 5 and 7 call for: TupletMult (four bits), or
// 0 when the duration needs none.
int32_t NoletDepuisDuree(int32_t duration);
// Quantizes the selected range of the document's score with the current settings; false
// when cancelled or failed.
bool QuantifieSelection(DocumentPartition* doc);
// The selected notes of every selected staff play as written again: played length 100 % and no
// start delay. The count of notes changed.
int32_t RemetDureesJoueesSelection(PartitionHandle score);
// A staff split into an upper staff that keeps its name and a lower one named "<name>-2", in
// its place: by hand (RepartitDeuxMains' result; nothing changes when a hand would be empty,
// the staff's other objects stay on the upper staff), or at a pitch (the notes below it go
// down; a negative pitch sends the stems down; the objects go to the lower staff; 0).
// Outside a piano-roll group the lower staff takes the bass clef.
constexpr int16_t kLibelleScissionHauteur = 104, kLibelleScissionHampes = 132;
int16_t ScindePorteeAuto(DocumentPartition* doc, PorteeHandle staff);
int16_t ScindePorteeAutoAnnulable(DocumentPartition* doc, PorteeHandle staff);
int16_t ScindePortee(DocumentPartition* doc, PorteeHandle staff, int16_t pitch);
void SeparePortee(DocumentPartition* doc, PorteeHandle staff);
// The staff commands over ScindePortee with their undo steps: by the stems; at a pitch asked in
// the note dialog (the last pitch offered again). The voices of a staff parted at a pitch
// asked the same way (SepareVoixAuPitch with an undo step, the document redrawn).
constexpr int16_t kLibelleSeparationVoix = 105;
int16_t ScindePorteeParHampes(DocumentPartition* doc, PorteeHandle staff);
int16_t ScindePorteeParHauteur(DocumentPartition* doc, PorteeHandle staff);
void SepareVoixParHauteur(DocumentPartition* doc, PorteeHandle staff);
// Recognises ornaments over the whole score.
void CalculeOrnementsPartition(PartitionHandle score);
