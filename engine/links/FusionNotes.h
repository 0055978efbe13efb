// Runs of notes of one pitch written one after the other, merged into one longer note;
// a chord keeps its length through a placeholder event (pitch -1) that does not sound.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

// The event is in a chord: it or the event before it does not advance time.
bool EstDansAccord(const EvenementRecord* ev, int32_t i);
// Merges the notes of the chord at a with the following notes of the same pitch that
// start within their duration, up to b; then the score is recomputed and relinked.
void FusionneNotesLiees(PorteeHandle staff, int32_t a, int32_t b);
// One merge of the note at i with the next note of its pitch; true when it merged.
// `premier` receives the first index of the chord, `count` the new event count. With a
// status: 2 when a note of another pitch was passed, 1 when the search stopped at a
// measure rest, 0 after a merge.
bool FusionneNoteSuivante(PorteeHandle staff, int32_t i, int32_t* premier, int32_t* count,
                          int16_t* status);
