// Palette placement: a palette is kept on its screen's usable area (and snapped to its
// neighbours while "PaletteMagnetique" is on), the help palette's corner place.
#pragma once

#include "app/palettes/ListePalettes.h"
#include "toolkit/core/IxelTypes.h"

// The content rectangle r moved into area (aligned on its top-left when larger).
Rect GardePaletteDansZone(const Rect* r, const Rect* area);
// The palette's content rectangle snapped against its magnetic neighbours: frame is its frame
// rectangle (content and frame), others and othersPos the neighbours' frames and content
// rectangles in list order; a neighbour within 10 pixels of the frame (or under it) takes
// it above, below, left or right, edges aligned within 10. With desktop, the frame is first
// kept on it. The new content rectangle.
Rect AimantePosition(const Rect* position, const Rect* frame, const Rect* others, const Rect* othersPos,
                     int32_t count, const Rect* desktop);
// The same for rectangles without a frame.
Rect AimanteRect(const Rect* r, const Rect* others, int32_t count);
// Never snapped nor snapped against: 6007, 6008, 6010, 6011, 6016, 6022, 6025, 6027, 6029,
// 6030 and the user palettes.
bool EstPaletteMagnetique(int16_t id);
void AimantePalette(PaletteRecord* palette);
// The help palette at the bottom-left corner of the main screen's usable area.
void PlaceAideEnBasAGauche(PaletteRecord* palette);
// Before a layout opens its palettes: when those to open reach below the main screen's usable
// area (the help palette apart), the palettes below its three-quarter line move up together by
// as much, so that a layout drawn for a taller screen keeps its bottom row apart.
void RemonteBasDisposition();

// The largest rectangle of area free of the avoided palettes' frames (given in list order):
// frames reaching into the centre quarter of area are ignored; area inset by 20 when no
// free rectangle is more than 127 pixels each way.
Rect ZoneSansPalettes(const Rect* area, const Rect* frames, int32_t count);
// The rectangle a document window of that window's screen opens or zooms into (the main
// screen without a window): the free zone of the open palettes with "Evite".
void CalculeZoneSansPalettes(WindowPtr window, Rect* out);
// The rectangle of that window's screen clear of every visible palette with "Evite", those
// across its middle too, that holds the most of a width x height window (empty when none is
// more than 128 pixels each way).
void CalculeZoneLibrePalettes(WindowPtr window, int16_t width, int16_t height, Rect* out);
// The start rectangle with the grabbed edges (bits 1 left, 2 top, 4 right, 8 bottom) moved
// by the mouse from p0 to p1, kept minWidth x minHeight; with bottomRightOnly only the right
// and bottom bits are taken, else an edge is grabbed when p0 lies within 3 pixels of it (the
// left edge from 2 pixels left of it inwards).
Rect RectRedimensionne(bool bottomRightOnly, const Rect* start, Point p0, Point p1, int16_t edges, int16_t minWidth,
                       int16_t minHeight);
void RedimensionneRect(PaletteRecord* palette, bool bottomRightOnly, const Rect* start, Point p0, Point p1,
                       int16_t edges, int16_t minWidth, int16_t minHeight);
// The content rectangle r of a palette being resized with its frame (that lies `frame` outside
// the content rectangle `content`) inside area: each edge that passes area is brought back.
Rect BornePaletteDansZone(const Rect* r, const Rect* content, const Rect* frame, const Rect* area);
// The grow box of a palette dialog: while the button is down its rectangle follows the mouse
// (the bottom-right corner when the press is within 15 pixels of it), kept minWidth x minHeight
// and, frame included, on the usable area of its screen, and layout lays the palette out at it
// after each move.
void SuitPoigneePalette(DialogPtr d, int16_t minWidth, int16_t minHeight, void (*layout)(DialogPtr, PaletteRecord*));

// A row of the avoided-palettes list: the palette id (7016 for the eight user palettes), its
// menu text and whether it is avoided.
struct LigneEvite {
  int16_t id;
  char texte[256];
  bool choisie;
};
// The rows, ids 6000 to 6034 in order, one for each registered palette with a menu text (the
// user palettes as one row); their count, at most max.
int16_t LignesListeEvite(LigneEvite* out, int16_t max);
// The palette of a row avoided or not (7016: all eight user palettes).
void AppliqueChoixEvite(int16_t id, bool avoided);
