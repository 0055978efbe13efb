// Diatonic pitch arithmetic: a note's scale degree, offset and octave in a key, and back.
#pragma once

#include <cstdint>

#include "engine/score/Armure.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

// Semitones of an accidental code (bits 0-2 of the accidental byte): 0 for codes 0, 2 and
// any unknown code.
int16_t AlterationDeCode(uint8_t code);
// The accidental code of an alteration of -2 to +2 semitones; 2 (plain) for anything else.
uint8_t CodeDAlteration(int16_t alteration);

// Degree (0 tonic to 6), offset in semitones from it and octave of a note in the key; false
// for a rest or another non-note.
bool DegreDiatonique(const EvenementRecord* note, const ArmureRecord* key, int16_t* degree,
                     int16_t* offset, int16_t* octave);
// The pitch and accidental code of the note from a degree, an offset and an octave, held in
// 0 to 127; true.
bool SetDegreDiatonique(EvenementRecord* note, const ArmureRecord* key, int16_t degree,
                        int16_t offset, int16_t octave);
// Moves the note by n scale degrees up or down, keeping its offset from the scale; a
// non-note is left unchanged.
void AjouteDegres(EvenementRecord* note, const ArmureRecord* key, bool up, int16_t n);

// The same for symbol index of a staff, with the key in force at its time.
bool GetDegreSymbole(PorteeHandle staff, int32_t index, int16_t* degree, int16_t* offset,
                     int16_t* octave);
// Clears the symbol's display flag after the change; false only for a bad index.
bool SetDegreSymbole(PorteeHandle staff, int32_t index, int16_t degree, int16_t offset,
                     int16_t octave);
