// The page view: the pages of the layout on a desk, scaled to the screen and scrolled; the
// on-screen rectangles of pages, items, staff lines and names, the drawing of the desk and
// the pages, and the small page-view operations (clips, going to a page, flashing a bar).
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

struct DocumentPartition;
struct ItemMiseEnPage;
struct LignePorteeMiseEnPage;

// Canvas rectangles to the window: zoom x the mode's resolution / 5184 in modes 0 and 1,
// page resolution / 72 in modes 2 and 3; 0 without a score.
float EchelleCanevasPages(DocumentPartition* doc);
// Layout contents to the window: the canvas scale times the document scale in modes 0 and 1.
float EchelleContenuPages(DocumentPartition* doc);
// On-screen origin of the page's printable area: (0, 0) in modes 2 and 3.
void GetOriginePage(DocumentPartition* doc, int32_t page, Point* out);
// The on-screen rectangles of pages, items, staff lines and names. With visibleOnly, pages
// that do not meet the score area get shown 0 and nothing else.
void PlaceMiseEnPageVue(DocumentPartition* doc, bool visibleOnly);
// In modes 1 to 3: the page scale becomes the document scale and the pages are placed
// again (flag 1: the visible ones only).
void ResynchroniseEchellePageVue(DocumentPartition* doc, int32_t flag);
// The name area of a system's staff line, measured in the current port: where the staff's
// name stands beside the system when the staff shows it there (name mode 2, or 1 on the first
// system); with the control handles of the page view, an area for the handles alone; else none.
void PlaceNomLignePortee(DocumentPartition* doc, const ItemMiseEnPage* system, LignePorteeMiseEnPage* line);
void RafraichitPlacementPages(DocumentPartition* doc);
// The whole page view into the current port: desk, shadows, pages and their contents.
void DessineVuePage(DocumentPartition* doc);
// Clip to the score area, or to its part inside an item of a page; the previous clip, which
// PopClip puts back.
RgnHandle ClipZoneDocument(DocumentPartition* doc);
RgnHandle ClipItemPage(DocumentPartition* doc, int32_t page, int32_t item);
// View mode 1: scrolls to the page and redraws.
void MontrePage(DocumentPartition* doc, int32_t page);
// View mode 1: inverts the bar in its system eight times, slower first, so that it ends as
// it began.
void FlashMesurePage(DocumentPartition* doc, int32_t measure);
// Draws `symbol` (the one the insertion tool would create) on the staff in the page system
// holding the measure (clamped to the last), on the system's first line of that staff or a
// later one, at the x of its start time; the staff's frame and bottom line come back after.
// The point's y less half a head (2 units on a drum staff) goes to the staff's drawing.
void DessineSymboleFantomePage(DocumentPartition* doc, PorteeHandle staff, int32_t point, int32_t start,
                               int32_t measure, EvenementRecord* symbol, int16_t link);
