// The page shown in the print preview made interactive: grey frames around its title blocks
// and graphic objects, graphic objects moved and resized with the mouse.
#pragma once

#include <cstdint>

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"
#include "toolkit/core/IxelTypes.h"

// What a preview operation did.
enum : int32_t {
  kApercuInchange = 0,  // nothing changed
  kApercuModifie = 1,   // the page changed
  kApercuArret = -1,    // the page no longer matches the score: stop handling it
};

// How page units show in the preview: x' = (x * scale - origin.h) / xScale + preview.left
// (y the same with origin.v, yScale and preview.top).
struct GeometrieApercu {
  float scale;       // the page setup's Scale
  Point origin;      // top-left of the printable rectangle
  Rect preview;      // the preview rectangle
  float xScale, yScale;
};

GeometrieApercu GeometrieApercuPage(const PageSetup* setup, Point origin, const Rect* preview, float xScale,
                                    float yScale);
// The page rectangle in preview coordinates, clamped to -32767..32767.
Rect RectPageVersApercu(const GeometrieApercu* geometry, const Rect* page);

// Converts the page rectangle in place to preview coordinates and frames it with a grey pen;
// an empty rectangle is left as it is and not drawn.
void EncadreRectApercu(DocumentPartition* doc, const PageSetup* setup, Rect* pageRect, Point origin,
                       const Rect* preview, float xScale, float yScale);
// Frames every graphic-object item of page `page` (1-based).
void EncadreObjetsGraphiquesApercu(DocumentPartition* doc, int16_t page, const PageSetup* setup, Point origin,
                                   const Rect* preview, float xScale, float yScale);

// Moves graphic object `index` of the score by a DragGrayRgn answer (preview units, packed
// (dv << 16) | dh) times the ratios (page units per preview unit), the other way along an axis
// the object is anchored from the far edge. A cancelled drag changes nothing; an index outside
// the score's list answers kApercuArret.
int32_t DeplaceObjetApercu(PartitionHandle score, int32_t index, int32_t deplacement, float ratioH,
                           float ratioV);
// Moves the object's right and bottom by (dh, dv) preview units times the ratios, keeping it at
// least 8 x 8 page units; kApercuArret for an index outside the list.
int32_t RedimensionneObjetApercu(PartitionHandle score, int32_t index, int32_t dh, int32_t dv, float ratioH,
                                 float ratioV);

// The mouse on page `page` (1-based) of the preview: with hoverOnly only the cursor is set and
// true answers that the mouse is over a graphic object; otherwise a double click opens the
// object's settings, a click in its 8 x 8 lower-right corner resizes it and a click elsewhere
// moves it. Systems react only with their handles shown. True when something changed (or, for
// hoverOnly, is under the mouse).
bool CliqueApercuPage(DocumentPartition* doc, Point mouse, int16_t page, const PageSetup* setup, Point origin,
                      const Rect* preview, float xScale, float yScale, bool hoverOnly, bool handlesShown);

// The preview's callback for page `page` (1-based): action -1 a mouse move (true when the
// mouse is over a graphic object or, on page 1 with InfosOnFirstPage, a title block), 0 a
// redraw (the frames of those), 1 a click (true when the page changed). Drawing is clipped to
// the preview rectangle; a page outside the layout changes nothing.
bool InteractionApercuPage(DocumentPartition* doc, const PageSetup* setup, int16_t action, int16_t page,
                           const Rect* preview, const InfoPapier* paper, float xScale, float yScale,
                           Point origin, bool handlesShown);

// Hit codes of the system handles.
enum : int16_t { kPoigneeRetraitGauche = 29, kPoigneeFinDroite = 30 };

// Draws the handles of every system of page `page` (1-based): icon 336 at the middle of the
// system's left edge and, with JustifyBars of the document's main page setup, at the middle of
// its right end.
void DessinePoigneesApercu(DocumentPartition* doc, int16_t page, const PageSetup* setup, Point origin,
                           const Rect* preview, float xScale, float yScale);
// The hit code of the handles of staff line `line` of the system item under `mouse`: on the
// first line 29 for the left indent and 30 for the right end (the latter only with JustifyBars
// of the main page setup); 0 for none. The staff's element and spacing handles are not placed
// by the layout's staff lines, so they give no code.
int16_t TestePoigneesPortee(DocumentPartition* doc, Point mouse, const ItemMiseEnPage* system, int32_t line,
                            const PageSetup* setup, Point origin, float xScale, float yScale, const Rect* preview,
                            bool firstLine);
// Writes a release at x (preview units) of an indent handle: code 29 adds the distance from
// the system's left edge to "G" of its first bar, code 30 the distance from its right end to
// "D", both in document units over the system's bars up to the first bar after it, on every
// staff of the score; the layout is marked for recomputation. False for any other code.
bool AppliquePoigneeRetrait(PartitionHandle score, const ItemMiseEnPage* system, int16_t code, int16_t x,
                            const GeometrieApercu* geometry);
