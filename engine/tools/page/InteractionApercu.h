// The page shown in the print preview made interactive: grey frames around its title blocks
// and graphic objects, graphic objects and title blocks moved with the mouse, handles on the
// systems for the staves' vertical layout values and the bars' widths.
#pragma once

#include <cstdint>

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"
#include "toolkit/core/IxelTypes.h"

// What a preview operation did.
enum : int32_t {
  kApercuInchange = 0,  // nothing changed
  kApercuModifie = 1,   // the page changed
  kApercuArret = -1,    // the page no longer matches the score: stop handling it
};

// How page units show in the preview: x' = (x / paperX * scale - origin.h) / xScale + preview.left
// (y the same with paperY, origin.v, yScale and preview.top), then the preview window's zoom
// and scroll.
struct GeometrieApercu {
  float scale;       // the page setup's Scale
  Point origin;      // top-left of the printable rectangle
  Rect preview;      // the preview rectangle
  float xScale, yScale;
  float paperX, paperY;  // factors of a custom paper, 1 otherwise
};

GeometrieApercu GeometrieApercuPage(const PageSetup* setup, Point origin, const Rect* preview, float xScale,
                                    float yScale);
// The same with the document's paper factors.
GeometrieApercu GeometrieApercuDocument(DocumentPartition* doc, const PageSetup* setup, Point origin,
                                        const Rect* preview, float xScale, float yScale);
// The page rectangle in preview coordinates, clamped to -32767..32767.
Rect RectPageVersApercu(const GeometrieApercu* geometry, const Rect* page);
// A page point in preview coordinates, and a preview point back in page units.
Point PointPageVersApercu(const GeometrieApercu* geometry, int32_t x, int32_t y);
void PointApercuVersPage(const GeometrieApercu* geometry, Point p, double* x, double* y);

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
enum : int16_t {
  kPoigneeLigneBase = 1,        // B: the staff
  kPoigneeTablature = 2,        // T: the part's tablature line
  kPoigneeParoles = 3,          // P: the sung lyrics
  kPoigneeAccords = 4,          // A: the chord names
  kPoigneeNumeros = 5,          // N: the bar numbers
  kPoigneeEspaceBas = 6,        // H: the space below the staff
  kPoigneeEspaceHaut = 7,       // M: the space above the page's first system
  kPoigneeFinMesure = 8,
  kPoigneeEspaceFinMesure = 9,
  kPoigneeDecalageNotes = 10,
  kPoigneeRetraitGauche = 29,
  kPoigneeFinDroite = 30,
};

// One handle: its hit code, its icon and its point in preview coordinates.
struct PoigneeApercu {
  int16_t code;
  int16_t icon;
  Point point;
  int16_t bar;  // bar handles: the bar, else -1
};
// The handles of staff line `line` of a system in the order they are tested: B, A, T, P, N
// (each only where the staff has that element), the top spacing (first line only), the bottom
// spacing, then on the first line the left indent and, with JustifyBars of the main page
// setup, the right end. Their count (at most 9).
int32_t PoigneesLigneApercu(DocumentPartition* doc, const PageSetup* setup, const ItemMiseEnPage* system,
                            int32_t line, bool firstLine, const GeometrieApercu* geometry, PoigneeApercu* out);
// The handles of every bar of a system, three per bar in test order: notes offset, end space,
// bar end, at the system's bottom (measured from its right end under mirrored drawing). Their
// count, at most `room`.
int32_t PoigneesMesuresApercu(PartitionHandle score, const ItemMiseEnPage* system, const GeometrieApercu* geometry,
                              PoigneeApercu* out, int32_t room);

// Draws the handles of every system of page `page` (1-based): the staff lines' element and
// spacing handles, the bars' handles and icon 336 at the middle of the system's left edge and,
// with JustifyBars of the document's main page setup, at the middle of its right end.
void DessinePoigneesApercu(DocumentPartition* doc, int16_t page, const PageSetup* setup, Point origin,
                           const Rect* preview, float xScale, float yScale);
// The hit code of the handles of staff line `line` of the system item under `mouse`
// (kPoigneeLigneBase .. kPoigneeEspaceHaut, kPoigneeRetraitGauche, kPoigneeFinDroite), 0 for none.
int16_t TestePoigneesPortee(DocumentPartition* doc, Point mouse, const ItemMiseEnPage* system, int32_t line,
                            const PageSetup* setup, Point origin, float xScale, float yScale, const Rect* preview,
                            bool firstLine);
// The hit code of the bar handles of the system under `mouse` (8 bar end, 9 end space,
// 10 notes offset) and the bar in *bar; 0 for none. The score's pending recomputations wait
// while the bars are read.
int16_t TestePoigneesMesures(PartitionHandle score, Point mouse, const ItemMiseEnPage* system, const PageSetup* setup,
                             Point origin, const Rect* preview, float xScale, float yScale, int16_t* bar);
// Writes a staff handle dragged from `start` to `release` (preview units) on staff line `line`
// of the system: the release taken relative to the line's top, in document units, less the
// staff's own value of that element (the space above: the drag distance added to the current
// value). Over the system's bars with `systemBars`, else the whole score; with `allStaves`
// every staff gets the value, else only the line's staff, whose height is then adjusted. The
// layout is marked for recomputation. False for any other code.
bool AppliquePoigneePortee(PartitionHandle score, const ItemMiseEnPage* system, int32_t line, int16_t code,
                           Point start, Point release, bool systemBars, bool allStaves,
                           const GeometrieApercu* geometry);
// Writes a bar handle released at x (preview units): the end space, the notes offset or the
// width of the bar. False for any other code or a bar outside the system.
bool AppliquePoigneeMesure(PartitionHandle score, const ItemMiseEnPage* system, int16_t code, int16_t bar, int16_t x,
                           const GeometrieApercu* geometry);
// Writes a release at x (preview units) of an indent handle: code 29 adds the distance from
// the system's left edge to "G" of its first bar, code 30 the distance from its right end to
// "D", both in document units over the system's bars up to the first bar after it, on every
// staff of the score; the layout is marked for recomputation. False for any other code.
bool AppliquePoigneeRetrait(PartitionHandle score, const ItemMiseEnPage* system, int16_t code, int16_t x,
                            const GeometrieApercu* geometry);

// Adds a DragGrayRgn answer (preview units, packed (dv << 16) | dh) to the title block's
// placement pair for the kind of page setup (the second pair for kind 1), in tenths of a
// millimetre. False for a cancelled or empty drag.
bool DeplaceTitreApercu(const PageSetup* setup, TitreDocument* block, int32_t deplacement,
                        const GeometrieApercu* geometry);
// Drags the grey outline of a title block's frame (preview units) from `start` within the
// preview and moves the block by the drag; true when it moved.
bool DeplaceBlocTitre(const PageSetup* setup, TitreDocument* block, const Rect* frame, Point start,
                      const GeometrieApercu* geometry);
// A click on the page that hit neither a handle nor a graphic object: a title block's frame
// is dragged (double click: its text edited with message 125, 126 or 127 as title); elsewhere,
// with Shift or another button than the first, the popup of string list 1030: 1 the page
// options of this setup, 2 every staff's per-bar layout values removed, 3 the score settings.
// True when the page changed.
bool CliqueTitresApercu(DocumentPartition* doc, Point mouse, int16_t page, const PageSetup* setup,
                        const GeometrieApercu* geometry, bool shift, bool otherButton);
