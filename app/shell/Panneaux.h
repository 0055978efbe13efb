// Split score windows: the panes of one window's group, split, closed, activated, resized
// and laid out; the copy of the edited pane's scores into the others and linked scrolling.
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"

// The pane becomes the group's only active pane.
void ActivePanneau(DocumentPartition* pane);
// Activates the pane after the active one (the first after the last).
void PanneauSuivant(DocumentPartition* pane);
// Splits the pane in two halves across its longer side, when it has room for two.
void DecoupePanneau(DocumentPartition* pane);
// The next pane becomes active and the pane closes.
void FermePanneauCourant(DocumentPartition* pane);

// A new pane after `pane` taking `fraction` of its left (side by side) or top part; null
// (with the warning when the window holds its most panes) when none was made.
DocumentPartition* DecoupeFenetre(DocumentPartition* pane, bool sideBySide, float fraction);
// Gives the pane's area to its neighbours of that direction (1 side by side); true when closed.
bool FermePanneau(DocumentPartition* pane, uint8_t direction);
// Unlinks and frees the pane (the second takes the window over when the first goes).
void LiberePanneau(DocumentPartition* pane);

// Dragging a pane border (a double click closes the pane), and dragging out of a split box.
void GlisseSeparateur(DocumentPartition* pane, Point point, bool doubleClick);
void DecoupeParGlissement(DocumentPartition* pane, Point point, bool sideBySide);
// The pane's far edge moved to `position` (window pixels) within its limits; then, after the
// release, the panes too small to keep are closed.
void DeplaceSeparateur(DocumentPartition* pane, int32_t position);
void FermePetitsPanneaux(DocumentPartition* pane);

// A click in a score window: a split box or a pane border is dragged (true: handled); a click
// in another pane's score area activates it first.
bool ClicPanneaux(WindowPtr window, const EventRecord* event);

// Lays the pane out at rect (1/100000 of the window); the rectangle its score area makes; every
// pane laid out from its rectangle; the frame of each pane in a split window.
void PlacePanneau(DocumentPartition* pane, const RectPanneau& rect);
RectPanneau CalculeRectPanneau(DocumentPartition* pane);
void PlaceTousPanneaux(DocumentPartition* pane);
void CadrePanneau(DocumentPartition* pane);
// The pane's rectangle in window pixels.
Rect PixelsPanneau(DocumentPartition* pane);

// Copies the edited pane's scores into every other pane of its group, each keeping its zoom.
void SynchronisePanneaux(DocumentPartition* pane);
// Linked horizontal scrolling of the group's panes (the scrolling itself: engine/editing/Defilement.h).
void SetDefilementLie(DocumentPartition* pane, bool on);

void ResetPanneaux();
