// Swing and random timing of the selected notes: each event's timing offset (1/256 of a quarter)
// and played length (percent) change, the written values stay; and the dialog that sets them.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// The value SwingEvenement takes: the score, the swing in 1/256 of a quarter (swing percent of
// an eighth x 128 / 100) and the random spread in the same unit.
struct ValeurSwing {
  PartitionHandle score;
  int32_t swing;
  int32_t ecart;
};

// One event swung: an event on the second eighth of a beat is delayed by the swing, plus a
// random part within the spread; the played length keeps the written end, or reaches the next
// delayed eighth. Staves of kinds 3, 4 and 10 are left alone. Clears the flag when given; 0.
int32_t SwingEvenement(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
// The event plays as written again: played length 100, offset 0; clears the flag. 0.
int32_t AnnuleSwingEvenement(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
// AnnuleSwingEvenement on every selected event inside a deferred-update block, then the score
// area redrawn. 1.
int32_t CommandeSansSwing(PartitionHandle score);
// The event's start tick less the start of its measure.
int32_t GetDecalageMesure(PartitionHandle score, PorteeHandle staff, int32_t n);
// Applies SwingEvenement (swing percent x 128 / 100, spread) to every selected event inside a
// deferred-update block; no redraw. 1.
int32_t HumaniseSelectionScore(PartitionHandle score, int32_t swingPercent, int32_t spread);

// Dialog 1097: the swing knob with its presets and the spread knob. On OK both values go to the
// out values and are kept for the next opening; true for OK.
bool DialogueSwing(int16_t* swing, int16_t* spread);
// The last values confirmed (0 before any).
int16_t GetSwingMemorise();
int16_t GetEcartSwingMemorise();
