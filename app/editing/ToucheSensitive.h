// The sensitive keyboard: note lengths taken from how long keys are held.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// A held key ('sens' block entry).
struct ToucheTenue {
  DocumentPartition* document;
  int32_t staff;        // staff id
  int32_t time;         // insertion time
  int32_t pressedAt;    // tick count of the press
  int16_t pitch;        // -1 a rest
  int16_t velocity;
  int16_t accidental;
  int16_t feedback[4];  // top, left, bottom, right of the drawn feedback; empty when none
};
static_assert(sizeof(ToucheTenue) == 40);

// A key went down at `time` on the staff: its timing starts; following key presses of notes
// with modifiers already queued join it.
void EnfonceToucheSensitive(DocumentPartition* doc, PorteeHandle staff, int16_t pitch, int16_t velocity,
                            int32_t time, bool listen);
// The key of `pitch` went up at tick count `ticks`: its note goes in with the held length.
void RelacheToucheSensitive(DocumentPartition* doc, uint32_t ticks, int16_t pitch);
// One note of `duration` at `time` on the staff, a new event or added to the run's chord; the
// new event's index or a negative value (refused, or the document is protected).
int32_t InsereNoteTenue(PorteeHandle staff, int32_t duration, int16_t pitch, int16_t velocity, int16_t accidental,
                        int32_t time);
// The growing notes of the held keys, drawn in their score.
void DessineNotesTenues();
// With the sensitive keyboard on: the held keys and the run forgotten, for `doc` when it owns
// them, or always for null.
void RazClavierSensitif(DocumentPartition* doc);
void LibereTouchesTenues();

// A held length in ticks rounded to a plain or dotted value.
int32_t ArrondiDureeTenue(int32_t ticks);
// The note values the feedback draws for a held length, tied one after the other (a piano-roll
// staff takes the raw length).
std::vector<int32_t> ValeursNotesTenues(int32_t ticks, bool pianoRoll);
int32_t NbTouchesTenues();
// Tests time the presses with their own tick clock; null restores TickCount.
void SetHorlogeToucheSensitive(uint32_t (*ticks)());
void ResetToucheSensitive();
