// Bar positions of the page layout and the score views, time-to-x conversions and anchors.
#pragma once

#include <cstdint>

#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeOps.h"

// Time geometry over the score's own bar table (TabEltMesure), in view units at the score's
// zoom; bars past the last record are extrapolated. A score without records gives 0.
int32_t TimeToPixel(PartitionHandle score, int32_t t);
// The same for a time whose measure the caller has found (GetMesureAtTemps, at least 0).
int32_t TimeToPixelDansMesure(PartitionHandle score, int32_t t, int32_t mesure);
// A point in the left half of a bar's header gives the bar's start time minus 2.
int32_t PixelToTime(PartitionHandle score, int32_t x);
int32_t PixelToBarIndex(PartitionHandle score, int32_t x);
int32_t BarStartX(PartitionHandle score, int32_t bar);
int32_t BarContentStartX(PartitionHandle score, int32_t bar);
int32_t BarTotalWidth(PartitionHandle score, int32_t bar);
// Header width less its second part; 16 points at the zoom for a bar without record.
int32_t DefaultBarWidth(PartitionHandle score, int32_t bar);
// The notes offset (header width) and the start-area width (second header part) of a
// record, 0 without one.
int32_t BarNotesOffset(PartitionHandle score, int32_t bar);
int32_t BarHeaderWidth(PartitionHandle score, int32_t bar);
// Record fields as 16-bit values; defaults without record: stretch setting 1000, else 0.
uint16_t BarContentWidth(PartitionHandle score, int32_t bar);
uint16_t GetBarStretchSetting(PartitionHandle score, int32_t bar);
uint16_t GetBarHeaderWidth(PartitionHandle score, int32_t bar);
uint16_t GetBarSecondHeaderPart(PartitionHandle score, int32_t bar);
uint16_t GetBarTrailingWidth(PartitionHandle score, int32_t bar);
uint16_t GetBarTrailingWidthLaid(PartitionHandle score, int32_t bar);
int32_t BarHeaderWidthOrDefault(PartitionHandle score, int32_t bar);

// x of the score's own bar table to the current view's page layout table and back; x
// itself in view mode 0.
int32_t ScoreXToPageX(PartitionHandle score, int32_t x);
int32_t PageModeX(PartitionHandle score, int32_t x);
// In view mode 1, a length of the page table's notes area scaled to the score's own.
int32_t ScalePageContentLength(PartitionHandle score, int32_t bar, int32_t length);

// Engraved layout: negative when it has no answer.
int32_t EngraverTimeToX(PartitionHandle score, int32_t t);
int32_t EngraverXToTime(PartitionHandle score, int32_t x);
int32_t EngraverTimeToWindowX(PartitionHandle score, int32_t t);

// Whether the staff headers of the score view leave the wide icon strip ("IsIconeZoomPortee").
bool IsIconeZoomAffichee();
void SetIconeZoomAffichee(bool on);

// Anchors that keep a staff object's position across bar edits. `libre`: a free horizontal
// position in 1/32 points, else a time in ticks. By event: the id of an event of the staff
// with the rest in *offset (view units or ticks from its start). By bar (free positions only):
// bar x 10000 + the position in the bar in 1/10000 of its width. -1 when there is none.
int32_t PositionVersAncrage(PartitionHandle score, PorteeHandle staff, bool libre, int32_t position,
                            bool parEvenement, int32_t* offset);
// The position of an anchor back into *position; untouched for a negative anchor, an id no
// event has, or a bar anchor of a time.
void AncrageVersPosition(PartitionHandle score, PorteeHandle staff, bool libre, bool parEvenement,
                         int32_t anchor, int32_t offset, int32_t* position);
