// Lookups in a score's page layout: the page, item and staff line under a window point, the
// system that holds a measure or a staff, the staff icons and group heads at the left of the
// systems. Points are packed window points (h in the high 16 bits, v in the low 16 bits);
// only the pages whose shown flag is set are searched, unless said otherwise.
#pragma once

#include <cstdint>

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Page, item (-1 none), staff line in the item (-1 none) and a copy of that staff line.
struct PositionMiseEnPage {
  int16_t page;
  int16_t item;
  int16_t staffLine;
  LignePorteeMiseEnPage ligne;
};

// The point relative to the top-left of the page's printable area, in screen units.
void PointDansEntreeMiseEnPage(DocumentPartition* doc, int32_t page, int32_t point, Point* out);
// View mode 1: the first shown page, -1 when none; other modes: the page holding the measure
// at the horizontal scroll position.
int32_t GetEntreeMiseEnPageVisible(DocumentPartition* doc);
// View modes 1 to 3: the line of the staff at the score point in the shown system that holds
// the bar at x.
bool TrouveLignePorteeAuPoint(DocumentPartition* doc, int32_t x, int32_t y, PositionMiseEnPage* out);
// The first system of any page that holds the measure and has a line for the staff; null when none.
const ItemMiseEnPage* TrouveSystemePorteeMesure(DocumentPartition* doc, int16_t staff, int32_t measure);
// The system holding the measure at `time` and its line of the staff (the first line when
// staff is null, else the first whose staff comes at or after it). With `fallback`, a measure
// no system shows (hidden in a multi-measure rest) answers the last system ending before it.
bool TrouveMesureDansMiseEnPage(DocumentPartition* doc, PorteeHandle staff, int32_t time, bool visibleOnly,
                                bool fallback, PositionMiseEnPage* out);
// The item of a shown page under the point whose centre is nearest (graphic objects also by
// their bottom-right corner).
bool TrouveItemAuPoint(DocumentPartition* doc, int32_t point, int16_t* page, int16_t* item);
// Modes 0 and 1: the nearest shown page (true; page 0 when none is shown). Mode 2: the item
// under the point, the last listed winning; mode 3: the staff line under the point; mode 4:
// the same, moving to the staff above or below for points beyond a standard staff's lines,
// and taking the nearest line for points between the systems of a page.
bool GetPositionPage(DocumentPartition* doc, int32_t point, PositionMiseEnPage* out, int32_t mode);
// The same among items of the kind (-1 any).
bool GetPositionPageType(DocumentPartition* doc, int32_t point, int32_t kind, PositionMiseEnPage* out,
                         int32_t mode);
// The first item in list order, its first staff line under the point; modes 0 and 1 answer
// the first shown page.
bool GetPositionPageSimple(DocumentPartition* doc, int32_t point, PositionMiseEnPage* out, int32_t mode);
// The first system of a shown page holding the measure (staff line -1).
bool TrouveSystemeMesure(DocumentPartition* doc, int32_t measure, PositionMiseEnPage* out);
// The last item of the kind under the point moved by (dh, dv), copied to out.
bool TrouveItemDeTypeAuPoint(DocumentPartition* doc, int32_t point, int16_t dh, int16_t dv, uint32_t kind,
                             ItemMiseEnPage* out);
// The staff lines of the position's staff over the systems of the pages up to the position,
// its own item included.
int32_t CompteApparitionsPorteeSystemes(DocumentPartition* doc, const PositionMiseEnPage* position);
// The staff icon left of the system of a shown page that holds the measure; empty when none.
void GetRectIconeLignePorteePage(DocumentPartition* doc, PorteeHandle staff, int32_t measure, Rect* out);
// View mode 1: an item of a shown page holds the point.
bool PointSurItemPage(DocumentPartition* doc, int32_t point);
// With the edit icons shown: the staff icon under the point, its staff and its system's first measure.
bool TrouveIconeLignePorteeAuPoint(DocumentPartition* doc, int32_t point, int16_t* staff, int32_t* measure);
// The group head line whose left edge lies right of the point (no staff icon under it), its
// staff and system's first measure; `firstOnPage` tells whether it opens the page's first system.
// The system of a shown page whose rows hold the point, left of it: its first line's staff and
// its first measure (the sign and title column of its staves groups).
bool TrouveSystemeAGauchePoint(DocumentPartition* doc, int32_t point, int16_t* staff, int32_t* measure);
bool TrouveGroupeAGauchePoint(DocumentPartition* doc, int32_t point, int16_t* staff, int32_t* measure,
                              bool* firstOnPage);
