// Window coordinates of a document's score view: bars and times under window x, points and
// rectangles between the score and the window in the scrolled view and on pages, and the
// clip and cursor helpers of the drawing code.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelRegions.h"

// Width of the icon strip left of the staff headers in the scrolled view (24 or 12).
int32_t LargeurBandeIcones();
// The bar under a window x of the scrolled view.
int32_t BarIndexAtWindowX(DocumentPartition* doc, int16_t x);
// The window x of a score x in the scrolled view, as the staves are drawn.
int32_t XFenetreDeXScore(DocumentPartition* doc, int32_t x);
// The times at the left and right edges of the document's score area.
void GetVisibleTimeRange(DocumentPartition* doc, int32_t* first, int32_t* last);

// A point in score coordinates (view units at the score's zoom).
struct PointPartition {
  int32_t x;
  int32_t y;
};

// Packed window points hold h in the high 16 bits and v in the low 16 bits.
inline int32_t PackePointFenetre(int16_t h, int16_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 | static_cast<uint16_t>(v));
}

// The score point on the staff, from the x origin `xOrigin`, as a window point; both
// coordinates clamped to -32000 .. 32000.
void ScoreToWindowPoint(DocumentPartition* doc, PorteeHandle staff, int32_t xOrigin, PointPartition p,
                        Point* out);
// The same on the staff at the point (scrolled view) or on the page line that shows it;
// (-1, -1) and false on none. `entry` gets the page (-1 in the scrolled view).
bool ScorePointToWindow(DocumentPartition* doc, PointPartition p, Point* out, int16_t* entry);
bool StaffPointToWindow(DocumentPartition* doc, PorteeHandle staff, PointPartition p, Point* out,
                        int16_t* entry);
// The same on the staff's line of the system that holds `bar` (page view), whatever bar p.x is in.
bool StaffPointToWindowBar(DocumentPartition* doc, PorteeHandle staff, int32_t bar, PointPartition p, Point* out,
                           int16_t* entry);
// The score x under a window point (y -1); false in the page view off every system.
bool WindowXToScoreX(DocumentPartition* doc, int32_t point, PointPartition* out);
// The score point under a window point; in the page modes `lower` takes the line below a
// point between lines.
bool PointToScorePosition32(DocumentPartition* doc, int32_t point, PointPartition* out, bool lower);
// The score point under a window point on a given staff; rule 0 takes the line above the
// point, 1 the line below, any other the nearest. (-1, -1) when the staff has no such line.
void WindowPointToStaffPoint(DocumentPartition* doc, PorteeHandle staff, int32_t point, PointPartition* out,
                             int16_t rule);
// The shown staves right above and below a window point (first staves of their groups), -1
// for none.
void StavesAroundPoint(DocumentPartition* doc, int32_t point, int16_t* above, int16_t* below);
// The point on the staff (score x, y from the staff's top) under a packed window point
// (h high, v low).
Point PointPorteeFenetre(DocumentPartition* doc, PorteeHandle staff, int32_t point);
bool WindowRectToScoreRect(DocumentPartition* doc, const Rect* window, LongRect* out);

// Score rectangles (left, right, top, bottom) to window rectangles.
void PointsToTimeRangeRect(DocumentPartition* doc, PorteeHandle staff, int32_t xOrigin, const LongRect* r,
                           Rect* out);
// The window rectangle of a score rectangle; false in the page modes when no line shows it.
bool GetSymbolRect(DocumentPartition* doc, const LongRect* r, Rect* out);
bool GetSymbolRectOnStaff(DocumentPartition* doc, PorteeHandle staff, const LongRect* r, Rect* out);

// Inverts the playback cursor line at time t in the score area; t, or -1 when the line lies
// outside the area (or t is negative). Twice at one time leaves the window as it was.
int32_t InvertPlaybackCursor(DocumentPartition* doc, int32_t t);
// A region holding the current clip, which becomes its intersection with the rectangle;
// PopClip puts that region back as the clip and frees it.
RgnHandle PushClipRect(const Rect* r);
void PopClip(RgnHandle region);
// Moves the document's window to (h, v) when that point lies on a screen.
void MoveDocumentWindowIfVisible(DocumentPartition* doc, int16_t h, int16_t v);
// Redraws the dialog's items inside the region or rectangle at once.
void RedrawDialogRegion(DialogPtr dialog, RgnHandle region);
void RedrawDialogRect(DialogPtr dialog, const Rect* r);

// The window rectangles that cover a score rectangle, one per system piece it crosses (one
// in the scrolled view), each clipped to its system; with width > 0 each right edge is its
// left edge plus width and the pieces are mirrored. At most `max` of them; their count.
int32_t TimeRangeRects(DocumentPartition* doc, const LongRect* r, int32_t width, Rect* out, int32_t max);

// The horizontal scroll origin: its time (0 in the page view or without a horizontal bar, else
// that bar's value), the same for a score, and its x in score coordinates.
int32_t TempsDefilementDocument(DocumentPartition* doc);
int32_t GetTempsDefilement(PartitionHandle score);
int32_t GetXDefilement(DocumentPartition* doc);
