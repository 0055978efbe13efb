// Laying out a Dock bar along its edge and drawing it; the mouse, the animation step, the
// transition from one layout to the next, the window's placement, and the settings preview.
#pragma once

#include <cstdint>

#include "app/palettes/Dock.h"

// ---- Layout -------------------------------------------------------------------------------

// The bands across a bar of that thickness: margin m, usable thickness b, band height K.
struct DockBands {
  int32_t margin;
  int32_t usable;
  int32_t band;
};
DockBands DockBandMetrics(int32_t thickness);
// A canonical rectangle of the bar in window coordinates, and a window point in canonical
// coordinates.
void DockCanonToWindowRect(const DockBar* bar, const Rect* canon, Rect* out);
Point DockWindowToCanonPoint(const DockBar* bar, Point where);
// The group's scroll position (per mille, 0 or negative; the definition's offset held within
// the content) and the content hidden before its start and after its end (each may be null).
int32_t DockGroupScroll(const DockGroup* group, int32_t* hiddenBefore, int32_t* hiddenAfter);
// The group's visible length in per mille of its height.
int32_t DockGroupVisibleLength(const DockGroup* group);
// Pixels the group's sections are shifted by along the bar.
int32_t DockGroupScrollPixels(const DockGroup* group);
// The section colour from its definition colour and "DockGroupLightness".
RGBColor DockSectionColour(const RGBColor* colour, float lightness);
// The drawing colour of an active or greyed bar at the saturation.
RGBColor DockForeColour(bool active, const RGBColor* colour, float saturation);
void DockSetForeColor(bool active, const RGBColor* colour, float saturation);
// Width factors of the catalogue's images for a bar at that position.
void DockSetWidthFactors(DockIconDef* catalogue, int32_t position);
// Places the bands' groups, drops the empty ones and lays out sections and cells.
void DockLayoutBar(DockBar* bar);
// Sections and cells of one group within its rectangle (shrunk by 1 pixel).
void DockLayoutGroup(DockGroup* group);
// Allocates the bar (active), fills its groups for the current tool and lays them out.
DockBar* BuildDockBar(int32_t length, int32_t thickness, int32_t position, DockResources* resources);

// ---- Drawing ------------------------------------------------------------------------------

// Drawing goes to the Dock window's port, or to the current port for a bar without window.
void DockRedraw(DockBar* bar);
// Limited to a canonical rectangle (the whole bar for null).
void DockRedrawRect(DockBar* bar, const Rect* r);
// One cell, clipped to its section and group, then the group's scroll shades and the handles.
void DockRedrawCell(DockCell* cell);
void DockDrawGroup(DockGroup* group);
void DockDrawGroupIn(DockGroup* group, const Rect* r);
void DockDrawCell(DockCell* cell, bool hoverAllowed, const Rect* r);
void DockDrawScrollShades(DockGroup* group);
void DockDrawHandles(DockBar* bar);
// The face of "DockButton" in a window rectangle, 20 % alpha for an inactive bar.
void DockDrawButtonFace(DockBar* bar, const Rect* windowRect);
// Copies sourceRect of the image into the canonical destination with its mask.
void DockBlitToWindow(DockBar* bar, PortRecord* image, const Rect* sourceRect, const Rect* canonDest);

// ---- Info area ----------------------------------------------------------------------------

void DockSetInfoMessage(DockBar* bar, const char* text);
void DockShowMessage(DockBar* bar, const char* text);
void DockClearInfoMessage(DockBar* bar);
void DockUpdateInfoArea(DockBar* bar, bool force);
void DockMakeInfoImage(DockBar* bar);

// ---- Interaction and animation ----------------------------------------------------------

// Records a press in the Dock window (event time in ticks, global point, modifiers).
void DockMouseDown(DockBar* bar, const EventRecord* event);
// One idle turn: hover, press, drag, repeat, release, handles and the animation step.
void DockTrack(DockBar* bar);
void DockTick(DockBar* bar);
DockCell* DockCellAt(DockBar* bar, int16_t h, int16_t v);
// The group under the canonical point; its scroll position (per mille) into scroll.
DockGroup* DockGroupAt(DockBar* bar, int16_t h, int16_t v, int32_t* scroll);
bool DockPointInInfoArea(const DockBar* bar, Point canon);
void DockHoverCell(DockCell* cell, bool enter);
void DockClickIcon(DockCell* cell);
void DPDoubleClickIcon(DockCell* cell);
// Clears the selected bit of the cells of the listed sections / icons (0 ends each list)
// but the given cell, redrawing each cell that changes.
void DockDeselectSections(DockCell* cell, ...);
void DockDeselectIcons(DockCell* cell, ...);
// Animates from the bar's layout to the new one and installs it in the same bar record
// (the new record is freed).
void DockAnimateTransition(DockBar* bar, DockBar* newBar);
// 2 the same layout, 1 the same group rectangles with other content, 0 otherwise.
int16_t DockCompareBars(const DockBar* a, const DockBar* b);
// An intermediate layout at c (0..1) between two bars; DisposeDockBar frees it.
DockBar* DockInterpolateBar(const DockBar* from, const DockBar* to, float c);
// The icon over the transition between frames frame and frame + 1 at the definition's progress.
PortRecord* DockDrawAnimatedIcon(DockBar* bar, PortRecord* icon, DockAnimDef* anim, uint32_t frame, int32_t width,
                                 int32_t height);
// The velocity of a group after one step of kinetic scrolling.
int32_t DockDecayVelocity(int32_t velocity);
// Icon animation progress (0 to below 1) and frame counter at that tick for the definition.
float DockAnimProgress(const DockAnimDef* anim, uint32_t now, uint32_t* frame);

// ---- Placement ----------------------------------------------------------------------------

// The bar's thickness lies within these, in pixels.
constexpr int32_t kDockMinThickness = 72;
constexpr int32_t kDockMaxThickness = 288;

// Length or thickness with bit 15 set keeps the current one.
void DockSetGeometry(DockBar* bar, int32_t position, int32_t length, int32_t thickness);
void DockResizeTo(DockBar* bar, Point canon);
void SetDockGeometryProc(DockBar* bar, DockGeometryProc proc);
void DockNotifyGeometry(DockBar* bar, const DockGeometry* before, const DockGeometry* after);
void DockWindowMoved(WindowPtr window, const DockGeometry* before, const DockGeometry* after);
// Narrows a screen rectangle by the thickness of every docked bar on its side.
void DockExcludeFromRect(Rect* r);

// The tick count the Dock reads (TickCount unless a test sets another); null restores it.
void SetDockClock(uint32_t (*ticks)());
// Intermediate frames drawn by transitions since the last reset.
int32_t DockTransitionFramesDrawn();

// ---- Settings preview ---------------------------------------------------------------------

void NewDockPreview(WindowPtr dialog, const Rect* item);
void DockPreviewRecolour(const Rect* r);
void DockPreviewDrawButtonFace(const Rect* r);
void DockPreviewSelect(const Rect* r, Point where);
void DockPreviewHover(const Rect* r, Point where);
DockIconDef* DockPreviewIconAt(Point where);
void DisposeDockPreview();
DockBar* GetDockPreview();
