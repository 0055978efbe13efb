// Microtonal accidentals drawn from music characters and pen strokes, and their widths
// measured once by drawing them.
#pragma once

#include <cstdint>

// Draws the kind at the pen, every length in points times size, at the current zoom; the
// pen ends past the figure. Mirrored drawing starts the figure its width further left. A kind
// outside the list draws nothing.
void DessineAlteration(int32_t kind, float size);
// The kind's advance at size 1, in points, measured by drawing it in the scratch port;
// 0 for a kind outside the list.
float MesureLargeurAlteration(int32_t kind);
