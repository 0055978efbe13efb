// The diatonic accordion part: its defaults, and the left-hand (bass) buttons matched against
// the notes that sound.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/Tablature.h"

// A part record made an accordion part with its defaults (kind 3000, one line per row, lines
// drawn, the bellows turning after a quarter, chords stacked, the right hand following the
// left, the first chord symbol at or after a note).
void InitPartieAccordeon(TablatureRecord* part);

// The notes of a left-hand button's text ("G B D", "SOL SI RE": the naming told by the text
// itself) into at most 6 pitches followed by -1; their count.
int32_t ParseNotesBouton(const char* text, int16_t values[7]);
// Whether the time falls on a bass beat: with a beat grouping of 2 or 3 only the first beat of
// the measure, else every even beat.
bool EstTempsBasse(PartitionHandle score, int32_t time);
// How well a button's notes fit the sounding pitches (compared by pitch class); 0 when the
// button does not apply (one note off the bass beat, two or more on it).
int32_t ScoreBoutonBasse(const int16_t* pitches, int32_t count, const char* text, bool bassBeat);
// The name of the definition's left-hand button side that fits best (strictly above 0), push
// before pull for one button; empty when none (name: 12 bytes).
void ChoisitBoutonBasseDefinition(const DefinitionAccordeon* definition, bool bassBeat, const int16_t* pitches,
                                  int32_t count, bool pullAllowed, bool pushAllowed, char* name);
// The same for the staff's accordion part at a time of the score.
void ChoisitBoutonBasse(PartitionHandle score, PorteeHandle staff, int32_t time, const int16_t* pitches,
                        int32_t count, bool pullAllowed, bool pushAllowed, char* name);
// The notes of the first left-hand button whose push or pull name is the text (that side's
// notes); their count, 0 with values[0] = -1 for an empty name or no match.
int32_t NotesBoutonBasseDefinition(const DefinitionAccordeon* definition, const char* name, int16_t values[7]);
int32_t NotesBoutonBasse(PorteeHandle staff, const char* name, int16_t values[7]);
