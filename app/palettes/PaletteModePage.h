// The page map palette ("ModePage", 6027): a miniature of the front document's pages with
// their systems and page numbers and a frame over the part the document window shows;
// dragging in it scrolls the document, its corner resizes it. The map is kept in an offscreen
// and drawn again only when the document, its scroll position or its layout changes.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct DocumentPartition;

void InstallePaletteModePage();

// The map follows a change of scroll, zoom, view or layout of the document it shows.
void UpdateModePagePalette();
// The map forgets its document (the next idle pass takes the front one again).
void ResetModePageDoc();
DocumentPartition* GetDocumentModePage();
// Opens the closed palette in the rectangle (global); false when it exists not or is open.
bool OuvrePaletteModePageDans(const Rect* rect);
// Sizes (at least 64 x 64) and places the window, rebuilds its offscreen and draws the map.
void PlaceFenetreModePage(DialogPtr d, const Rect* rect);

// The first place of the palette: a 400 x 60 strip at the bottom left of the usable screen.
Rect RectInitialModePage(const Rect& ecranUtile);
// The rectangle grown to at least 64 x 64 from its top left.
Rect BorneRectModePage(const Rect& r);
// Map pixels per page unit for a page extent across the layout axis (0.1 for no room).
float EchelleCarteModePage(int32_t etenduePage, int16_t etendueCarte);
// The scroll values of a press in the map: the visible frame (w x h pixels) centred on the
// mouse; each at most 32767 and at least 0, a zero scale taken as 0.1.
struct DefilementCarte {
  int32_t h, v;
};
DefilementCarte DefilementDuPointCarte(Point souris, const Rect& carte, int16_t w, int16_t h, float echelle,
                                       int32_t decalage, float zoomH, bool vertical);
// The map's scale and offset along the layout axis (-1 without pages) as last drawn, and the
// number of times it was drawn.
float GetEchelleCarteModePage();
int32_t GetDecalageCarteModePage();
int32_t GetNbDessinsCarteModePage();
// The visible part of the document in the map (window coordinates); true when it lies wholly
// in the map along the layout axis.
bool RectVueDansCarte(DialogPtr d, Rect* out);
// The palette's click (the framework's procedure) with the mouse at a local point.
void ClicPaletteModePageAuPoint(DialogPtr d, int16_t item, Point local);
