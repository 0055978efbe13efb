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

// Right-hand positions: a button byte (BaseNum + column 0..15, 255 none) and a row byte (row 0..2
// in the low four bits, 0x10 for the pull, 255 none). Directions: 1 push, 2 pull (0 none).

// The number of the first column as positions use it: kept within 0..239, so that every button
// byte (base + column 0..15) is a number and never 255 (none).
int16_t BaseAccordeon(const DefinitionAccordeon* definition);
// The best position for a pitch among the rows in use: a preferred direction first (preferred 0
// prefers both), then the lowest row, then the lowest column. allowed: 0 both, 1 push only, 2
// pull only, 3 none. False and -1, -1, 0 when no button gives the pitch.
bool ChercheBouton(const DefinitionAccordeon* definition, int16_t pitch, int32_t allowed, int32_t preferred,
                   int16_t* column, int16_t* row, int16_t* direction);
// The pitch a position gives; -1 out of the definition or for a button without that note.
int16_t NoteDePositionDefinition(const DefinitionAccordeon* definition, uint8_t rowByte, uint8_t button);
// The first position in cycle order (column, then row, push before pull) that gives the pitch,
// column 0 row 0 push tested last; the pitch, or -1 and both bytes 255 when none gives it.
int16_t PremierePositionDefinition(const DefinitionAccordeon* definition, int16_t pitch, uint8_t* rowByte,
                                   uint8_t* button);
// The next position after the given one, in cycle order, that gives the pitch; 1. When no other
// position gives it: 0 without change for a start at row 0 on the push, else 1 with the start
// kept. A position that is none or before the first column: 1 without change.
int32_t PositionSuivanteDefinition(const DefinitionAccordeon* definition, int16_t pitch, uint8_t* rowByte,
                                   uint8_t* button);
// The same with only positions of one direction matching (0 push, 1 pull, negative either); a
// start at row 0 on the push gives 0 without change once the walk is back at it. Without a
// match the start is kept.
int32_t PositionSuivanteSensDefinition(const DefinitionAccordeon* definition, int16_t pitch, int32_t direction,
                                       uint8_t* rowByte, uint8_t* button);

// ---- Accordion definition files: tagged text sections "DebutAccordeon" ... "FinAccordeon".

// Every section of the file in turn into a cleared record (a later section overrides the keys
// it carries), then copied out; false, the record unchanged, when the file does not open.
// Indexes outside the record (rows above 2, right-hand lines above 15, left-hand lines above
// 7) are skipped.
bool LitFichierAccordeon(const char* path, DefinitionAccordeon* out);
// The definition as one section; false when the file cannot be written.
bool EcritFichierAccordeon(const char* path, const DefinitionAccordeon* definition);
// "Accordeon.def" of the installation's Accordions folder, the current folder kept.
bool LitAccordeonDef(DefinitionAccordeon* out);
