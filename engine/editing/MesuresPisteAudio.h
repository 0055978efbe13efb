// Audio tracks and the audio selection kept in step with bars inserted or deleted.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// The smallest bar of the actions with a heavy-light barline and an action; -1 when none.
int32_t MesureMarqueurDebutLecture(PartitionHandle score);
// Room for n bars at the first pass of bar b (0-based); nothing before the start marker.
void InsertBarsInAudioTrack(PorteeHandle staff, int32_t bar, int32_t count);
// The sound of n bars from the first pass of bar b, less the bars before the start marker.
void DeleteBarsFromAudioTrack(PorteeHandle staff, int32_t bar, int32_t count);
// Ends of the audio selection after the start of bar b move by length (a negative length:
// the bars' own length).
void ShiftAudioSelectionForInsert(PartitionHandle score, int32_t bar, int32_t count, int32_t length);
// Ends inside the deleted bars go to their start; ends after them move earlier.
void ShiftAudioSelectionForDelete(PartitionHandle score, int32_t bar, int32_t count);
