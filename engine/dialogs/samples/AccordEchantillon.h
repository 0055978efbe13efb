// The sample tuning dialog (1158): the pitch a sample has beside the note it is recorded as, as
// periods, frequencies and note names with hundredths, and the resampling that makes it sound at
// its note.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

// Frequencies and note numbers (note 0 at 8.1758 Hz, twelve to the octave).
double FrequenceDeNote(double note);
double NoteDeFrequence(double hertz);
// At or below this a frequency counts as no pitch.
constexpr double kFrequenceMinimale = 8.17579891564132;

// The note number as its name with hundredths ("A4+12%"); empty for a negative number.
std::string TexteNoteCentiemes(double note);
// A note name with optional "+c" or "-c" hundredths; -1 plus or minus the hundredths when the
// name cannot be read.
float ParseNoteCentiemes(const char* text);
// The detected frequency brought up by whole multiples to at least 0.75 of the recorded one
// (the recorded one when nothing was detected).
double FrequenceProposee(double detected, double recorded);

// The sample's pitch in hertz near the middle of [start, end), measured on a 16-bit 44100 Hz
// copy; 0 when it cannot be measured.
double FrequenceEchantillon(Handle sample, int32_t start, int32_t end);
// Resamples the plain sample by detected / recorded (longer when it sounds higher than its
// note); the loop follows. False, the sample whole, when memory is short or a frequency is 0.
bool ReechantillonneAccord(Handle sample, double detected, double recorded);

// Dialog 1158 for the sample; true when confirmed (whether or not the sample changed).
bool DialogueAccordEchantillon(Handle sample, int32_t selectionStart, int32_t selectionEnd);
