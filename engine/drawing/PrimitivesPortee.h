// Score drawing primitives: graphic objects by id,
// pitches of written notes, the accidentals in force and measure boxes.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "engine/score/Armure.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

// Deletes the staff graphic object with that id; nothing for 0 or no match.
void SupprimeObjetGraphiqueId(PorteeHandle staff, int32_t id);

// MIDI pitch of the note written on diatonic step `step` (7 per octave, step 0
// is C of octave 0) with accidental kind 0 natural, 1 sharp, 2 in force,
// 3 flat, 4 double sharp, 5 double flat.
int32_t HauteurMidiDegre(PorteeHandle staff, int32_t step, int32_t option, int32_t accidental,
                         const ArmureRecord* key, AlterationsCourantes* out);

// Older form of the spelling call (GetAlterationsCourantes, engine/drawing/Epellation.h):
// returns the step, the displayed kind in *kind and the kinds in force in the note's
// octave in *out.
int32_t GetAlterationsOctave(PorteeHandle staff, const EvenementRecord* ev,
                             AlterationsCourantes* out, uint8_t* kind, int32_t n,
                             int32_t time);

// 32-bit box of a measure pass on a staff (left, right, top, bottom).
struct BoiteMesure {
  int32_t left, right, top, bottom;
};
bool GetRectMesurePassage(PartitionHandle score, PorteeHandle staff, int32_t measure,
                          int32_t pass, BoiteMesure* out);
bool GetRectMesurePassageFenetre(PartitionHandle score, PorteeHandle staff, int32_t measure,
                                 int32_t pass, Rect* out, int32_t leftOffset);

// Sounding pitch of note n again from its accidental byte, its written step, the
// key of its measure and the accidentals in force.
void RecalculeHauteurSymbole(PorteeHandle staff, int32_t n);
