// Staves under a vertical position of a score view, visible staves, and the
// vertical positions of events.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// Staff under y; -1 for y < 0 or a score without staves.
int16_t GetIndexPorteeAtY(PartitionHandle score, int32_t y);
// Staff under the point on the document's current score; with `mode` set the
// point may select a neighbour. `packed` (may be null) is asked of the page layout.
int16_t GetIndexPorteeAtPoint(DocumentPartition* doc, const Point* packed, int32_t x, int32_t y,
                              bool mode);
PorteeHandle GetPorteeAtPointMode(DocumentPartition* doc, const Point* packed, int32_t x,
                                  int32_t y, bool mode);
// As above with the mode taken from the Shift state.
PorteeHandle GetPorteeAtPoint(DocumentPartition* doc, const Point* packed, int32_t x, int32_t y);
// The staff under a window point of the document's pane: in the page view the staff of the
// layout line under it (null off every line), elsewhere as GetPorteeAtPoint.
PorteeHandle GetPorteeAtWindowPoint(DocumentPartition* doc, Point local);
// First shown staff whose area bottom is below y.
int16_t GetIndexPorteeSousY(DocumentPartition* doc, int32_t x, int32_t y);
// First shown staff that takes room in the view; 0 when none.
int16_t GetIndexPremierePorteeVisible(PartitionHandle score);
// Last shown staff; -1 when none.
int16_t GetIndexDernierePorteeAffichee(DocumentPartition* doc);
// First staff from the first visible one whose rectangle runs past the window's
// bottom; the last shown one when all fit.
int16_t GetIndexPorteeDebordante(DocumentPartition* doc);
int32_t GetHautPorteeOuVoisine(DocumentPartition* doc, int16_t n);
// Top of staff n's rectangle, not above the top of the score area.
int32_t GetHautVisiblePortee(DocumentPartition* doc, int16_t n, int32_t option);
// Vertical position of event n in view units and in points (0 for an invalid index).
int32_t GetYSymboleEcran(PorteeHandle staff, int32_t n);
int32_t GetYSymbolePoints(PorteeHandle staff, int32_t n);
// The highest and lowest points, in points from the base line (down positive), of the heads
// and stems of the staff's events met by the time range; both 0 when none.
void EtendueNotesEntre(PorteeHandle staff, int32_t debut, int32_t fin, int32_t* haut, int32_t* bas);
