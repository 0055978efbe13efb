// The play-position counter in the top strip of a score window: the bar played out of the
// bar count, with the elapsed time, or the elapsed and total times; a click cycles the modes.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Draws the counter of the score's document (own port: in the document's port).
void AfficheCompteurLecture(PartitionHandle score, int16_t bar, int32_t seconds, bool ownPort);
// The playback idle task's refresh.
void IdleCompteurLecture();
// Forgets what is shown so that the next refresh redraws; returns -1.
int32_t OublieSuiviLecture();
bool PointDansCompteurLecture(DocumentPartition* doc, Point where);
void CliqueCompteurLecture(DocumentPartition* doc);
// The counter's box in the document's window (one line high).
void GetRectCompteurLecture(DocumentPartition* doc, Rect* out);
// Display mode: 0 bar, 1 bar and time, 2 time and total time.
int32_t GetModeCompteurLecture();
// The text last drawn and how often the counter was drawn (since the reset).
const char* GetTexteCompteurLecture();
int32_t GetNbAffichagesCompteurLecture();
void ResetCompteurLecture();
