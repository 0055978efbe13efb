// The score area of a document pane: the part of its view rectangle where the music is
// drawn, its clipping and invalidation, the bands above the staves, the placement of the
// staves in the scrolled view and auto-scrolling.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"
#include "engine/score/PorteeOps.h"

// Flag bits: 1 forgets the playback highlight (invalidation only), 2 keeps the margin,
// 4 the bands and 8 the header column inside the area; 15 is the whole view rectangle.
void ZonePartition(DocumentPartition* doc, uint16_t flags, Rect* out);
// Adds the area to the window's update region; a null pane does nothing. Returns 0.
int16_t InvalideZonePartition(DocumentPartition* doc, uint16_t flags);
// Adds the rectangle to the document window's update region; for now it is recorded in
// the drawing log only.
void InvalideRectDocument(DocumentPartition* doc, const Rect* r);
// Clips to the area; returns the saved clip, which the caller hands to RestaureClip.
// Sets the clip back to the saved region and disposes it.
void RestaureClip(RgnHandle saved);
RgnHandle ClipZonePartition(DocumentPartition* doc, uint16_t flags);
RgnHandle ClipZonePartitionStd(DocumentPartition* doc);
// Frames the rectangle turned by the angle in the discontinuous-selection colour, clipped to the
// score area, in the mirror of the page under its top-left corner.
void EncadreDansZonePartition(DocumentPartition* doc, const Rect* r, int16_t angle);
// Margin column left of the staves: 24 pixels with the large staff icons, else 12.
int16_t MargePartition();
// Heights of the bands above the staves, 0 for a hidden band.
int16_t HauteurRegle(DocumentPartition* doc);
// The ruler band: 18 high at the top of the score area, from the headers and icon strip to the
// area's right (4 less when shortened).
void GetRectRegle(DocumentPartition* doc, Rect* out, bool shortened);
// Hit tests of the ruler band (window points). In the page view the rulers above its systems
// answer. PtDansRegle sets the bar to -1 in the score view (the click takes the bar under x).
bool PtDansRegle(DocumentPartition* doc, Point where, int32_t* bar);
// The button box left of the band.
bool PtDansBoutonRegle(DocumentPartition* doc, Point where);
// 1 near a bar's notes start, 2 near its end space, else 0, with the score x, the distance
// and the bar.
int16_t BordMesureSousPoint(DocumentPartition* doc, Point where, int32_t* x, int32_t* distance, int32_t* bar);
int16_t HauteurMatriceRythmes(DocumentPartition* doc);
int16_t HauteurBandeaux(DocumentPartition* doc);
void ResetDocFlag(DocumentPartition* doc);
void LibereCopieFenetre(DocumentPartition* doc);
// Rectangles of the staves in the scrolled view; out-of-sight and hidden staves get an
// empty one.
void PlacePorteesVueDefilee(DocumentPartition* doc);
// Embedded player: empty rectangles for the hidden staves.
void PlacePorteesMasquees(DocumentPartition* doc);
// One auto-scroll step while the mouse is dragged outside the area; 1 when it scrolled.
// The point is packed: v in the high 16 bits, h in the low. The window scrolls through
// EngineDefileHorizontal and EngineDefileVertical.
int16_t DefilementAutomatique(DocumentPartition* doc, int32_t point, uint8_t horizontal, uint8_t vertical);
struct PortRecord;
// Full drawing of the pane into the port, limited to the update rectangle. Returns 0.
int16_t DrawScoreView(DocumentPartition* doc, PortRecord* port, const Rect* update);
// Redraws the rectangle now; nothing for an empty one.
void RedessineZonePartition(DocumentPartition* doc, const Rect* r);
// Draws the staff's symbol n where the document's current view shows it, at the current zoom:
// the area it covers is drawn again (nothing when its bar is not laid out). True when drawn.
bool DrawSymbolInPage(DocumentPartition* doc, PorteeHandle staff, int32_t n, int32_t option, int32_t flag);
// Update-event entry of a pane.
void RedrawScoreArea(DocumentPartition* doc, const Rect* r);
// Immediate redraw of the area the flags give.
void RedessinePartition(DocumentPartition* doc, uint16_t flags);
// The same after an edit of one staff: in the score view, when the measures in sight and the
// staves' heights come out of the recomputation as they were, only that staff's band (grown by
// its height on each side) is drawn again.
void RedessinePorteeEditee(DocumentPartition* doc, PorteeHandle staff);
// Red guide line at height y left of and across the rectangle.
void TraceLigneRepere(const Rect* r, int16_t y);
// The window point at the middle of event index's head, from its staff kind's symbol rectangle;
// 0 when the kind gives no rectangle or there is no such event.
int32_t PointAncrageEvenement(DocumentPartition* pane, PorteeHandle staff, int32_t index, bool partRecord, Point* out);
// Picture 304 shown for a moment in the 32 x 32 square whose top is the point's and whose right
// edge is one pixel before the next bar line after the point on the staff under it.
void FlashPictureFinMesure(DocumentPartition* pane, Point point);
// A line from the mouse to that point in palette colour 32, clipped to the score area.
void TraceLienSouris(DocumentPartition* pane, PorteeHandle staff, int32_t index, bool partRecord);
// Makes the pane's drawing port current; without a pane port or window the current port stays.
void SetPortDocument(DocumentPartition* doc);

// Redraws the selection highlight of a staff at a time.
void HiliteStaffSelection(DocumentPartition* doc, int16_t staff, int32_t time);
