// Layout of the score windows: the items of each pane placed whenever the window changes
// size, the ideal size of a window for its content, the zoom and grow boxes, the window's own
// items and the fitting of a stored window rectangle to the screen.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "engine/score/Document.h"

constexpr int16_t kLargeurBarreDefilement = 16;
constexpr int16_t kLargeurSeparateur = 8;

// True when the rectangle is at least 360 pixels wide (room for a splitter).
bool IsZoneAssezLarge(const Rect* r);
// Lays the pane's items out inside r (window coordinates); resized: the window size changed.
void PlaceElementsFenetreDocument(DocumentPartition* doc, const Rect* r, bool resized);
// Creates the pane's scroll bars and installs the drawing procedures of its items.
void InstalleItemsPane(DocumentPartition* doc);
// The content-based rectangle of the window (global content); false for a split window.
bool RectIdealFenetreDocument(DocumentPartition* doc, Rect* out);
// Unzooms, lays the pane out in the window's port rectangle and records the pane fractions.
void AjusteFenetreDocument(DocumentPartition* doc);
// Moves and sizes a single-pane window to its ideal rectangle.
void AjusteFenetreAuContenu(DocumentPartition* doc);
// Sizes a single-pane window to its ideal rectangle's size, its top-left corner kept and the
// size cut to the desk (the corner moves only when less than a small window would be left).
void AjusteTailleFenetreAuContenu(DocumentPartition* doc);
void RedimensionneFenetreDocument(DialogPtr window, int16_t width, int16_t height);
// Lays out every pane of the window and redraws the controls.
void PlacePanesFenetre(DocumentPartition* doc);
void ZoomFenetreDocument(DocumentPartition* doc, int16_t part);
void AgranditFenetreDocument(DialogPtr window, Point where);

// A stored content rectangle (global) kept on the usable screen: its frame (widths of
// the structure) stays inside, moved first and shrunk only when it does not fit.
void AjusteRectFenetreEcran(const Rect* stored, const Rect* frame, const Rect* usable, Rect* out);
// The toolkit's hook after a display change: a score window is given at least 200 by 200
// and fitted to its screen (1); other windows are left to the toolkit (0).
int16_t AjusteFenetreEcran(void* window, const WindowDevicePlacement* placement);
// Places the document's window on a stored rectangle, or fits it to its content when null.
void PlaceFenetreDocument(DocumentPartition* doc, const Rect* stored);

// How far down and right of the window under it a new score window opens.
constexpr int16_t kDecalageNouvelleFenetre = 24;
// The steps a new window can take before it passes the desk's edge.
constexpr int16_t kMarchesNouvelleFenetre = 4;
// Moves a window that would open with its corner on another score window's down and right
// until it lies on none, from its first place again (half a step right) where a step would pass
// the desk's edge;
// a window too large for the steps takes the desk less those steps. A window placed elsewhere
// stays where it is.
void DecaleNouvelleFenetre(DocumentPartition* doc);
// True once for the document whose window last took the rectangle stored in its file (that
// place is kept); the mark goes with the answer.
bool PrendPlaceDuFichier(DocumentPartition* doc);

// Drawing procedures of the items.
void DessineZonePartitionItem(DialogPtr window, int16_t item);
void DessineCoinPane(DialogPtr window, int16_t item);
void DessineSeparateurVertical(DialogPtr window, int16_t item);
void DessineSeparateurHorizontal(DialogPtr window, int16_t item);
