// Horizontal geometry of measures, times and events on the current view's layout.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

int32_t GetDecalageNotesMesure(PartitionHandle score, int32_t n);
int32_t GetDecalageNotesApresEntete(PartitionHandle score, int32_t n);
