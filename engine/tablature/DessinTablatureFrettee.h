// The drawing operations of a fretted tablature: its header, string lines, bar lines and
// the labels of its events.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/Tablature.h"

// Slots 0, 2, 3 and 4 of the fretted operation table.
void InstalleDessinTablatureFrettee(OpTablature* slots);
// Width of an event's label in the figures' style, drawing units or view units.
float LargeurLibelleTab(PorteeHandle staff, const EvenementRecord* ev, bool view);
// The size of the fret figures in points (the record's text size, 12 when it is 0).
int16_t TailleChiffresTab(TablatureRecord** record);
