// Bar positions of the page layout and the score views, time-to-x conversions and anchors.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Measure-table geometry, extrapolated past the last measure.
int32_t BarStartX(PartitionHandle score, int32_t n);
int32_t BarContentStartX(PartitionHandle score, int32_t n);
int32_t BarNotesOffset(PartitionHandle score, int32_t n);
int32_t BarHeaderWidth(PartitionHandle score, int32_t n);
int16_t BarTotalWidth(PartitionHandle score, int32_t n);
int32_t DefaultBarWidth(PartitionHandle score, int32_t n);

// Staff-view conversions between time and x.
int32_t TimeToPixel(PartitionHandle score, int32_t t);
int32_t PixelToBarIndex(PartitionHandle score, int32_t x);

// Engraved layout: negative when it has no answer.
int32_t EngraverTimeToX(PartitionHandle score, int32_t t);
int32_t EngraverXToTime(PartitionHandle score, int32_t x);
int32_t EngraverTimeToWindowX(PartitionHandle score, int32_t t);

// View mode of a document's current score; view lengths from points.
bool IsDocVueMode1(DocumentPartition* doc);
// A non-zero length gives at least 1 in size while the never-zero rounding is on (the
// default); off, it may give 0.
int32_t PointsToViewUnits(PartitionHandle score, int32_t points);
int32_t ViewUnitsToPoints(PartitionHandle score, int32_t units);
// Switches the never-zero rounding of the two above; the previous setting.
bool SetNonZeroRounding(bool on);

// Whether the score view shows its zoom icon.
bool IsIconeZoomAffichee();
void SetIconeZoomAffichee(bool on);

// Anchor of a tick on a staff, kept across bar edits: with `parEvenement` the id of the
// staff's event that starts at or before the tick, the rest in *offset; -1 for none.
int32_t PositionVersAncrage(PartitionHandle score, PorteeHandle staff, bool vue, int32_t tick,
                            bool parEvenement, int32_t* offset);
// The tick of an anchor back into *position; nothing for a negative anchor, or without
// the event flag and the view flag.
void AncrageVersPosition(PartitionHandle score, PorteeHandle staff, bool vue, bool parEvenement,
                         int32_t anchor, int32_t offset, int32_t* position);
