// The audio selection: a time interval (1/100000 s from the start of the played order) over
// the audio-track staves of the selected staff range, its rectangle and its drawing.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Stores the interval and the range selection's ticks of its ends (one tick apart at least).
void SetAudioSelection(PartitionHandle score, int32_t start, int32_t end);
// On: the audio selection collapses onto its start (never below 0).
void SetAudioSelectionMode(DocumentPartition* pane, bool on);
// The window rectangle the audio selection covers; false (empty) outside audio mode.
bool GetAudioSelectionRect(DocumentPartition* pane, Rect* out);
// Inverted on staves with a background colour, else tinted; never in the page view.
void DrawAudioSelection(DocumentPartition* pane);
