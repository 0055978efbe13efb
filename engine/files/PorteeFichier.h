// The staff record of the native score file: every field of a staff and its attached
// lists, in one sequence walked alike by the writer and the reader under the file version.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Writes the staff at the stream's position with the write version; the audio mode goes
// to the audio-track writer of a kind-10 staff. False only when that writer failed.
bool WritePortee(PorteeHandle staff, int32_t audioMode);

// Reads one staff with the read version: inside the score when given, else a free staff
// owned by the caller. readGraphics: the staff's graphic objects are present. The
// reference duration (ticks) converts the chord frequency of old files. Null on failure.
PorteeHandle ReadPortee(PartitionHandle score, bool readGraphics, int32_t referenceDuration);
