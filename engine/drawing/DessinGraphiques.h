// Drawing and geometry of staff graphic objects: one object into a rectangle, the layer
// pass of a staff, view rectangles, handles of graphic lines and their refitting.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/IxelTypes.h"
#include "engine/drawing/ListesRectangles.h"
#include "engine/drawing/ObjetGraphique.h"

void DessineObjetGraphique(const Rect* rect, ObjetGraphique* object);
// The box a picture filling `rect` covers once turned by `angle` degrees about its centre (the
// rect itself when unturned).
void RectImageTournee(const Rect* rect, int16_t angle, Rect* out);
// Natural size as {0, 0, height, width}; 0 with a 32 x 32 rect when nothing is found.
int32_t GetImageObjetGraphique(const ObjetGraphique* object, Rect* out);
// Draws the staff's unlinked objects of the layer (2 all) overlapping [first, last] that
// meet the clip rect, moved right by xOffset (view x to drawn x). Always 1.
int32_t DessineGraphiquesPortee(PorteeHandle staff, const Rect* clip, int32_t xOffset, int32_t first,
                                int32_t last, int32_t layer);
// The object's view rectangle. 1, or 0 for a bad index.
int32_t RectGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t index, LongRect* out);
// The object's window rectangle: the view rectangle moved by the scroll in the scrolled view;
// in the page view the frame the line showing its left edge gives it (at the page's scale).
// False when no line shows it.
bool RectGraphiqueFenetre(DocumentPartition* doc, PorteeHandle staff, int32_t index, Rect* out);
// Outside the page view, a window point in the 8-pixel strip right of the staves' icon column
// (over the score area's height): the first graphic object of the staff under it whose window
// rectangle holds the point. False (and -1) when none does.
bool TrouveObjetEnteteSysteme(DocumentPartition* doc, Point point, int32_t* object);
// Appends the object's window rectangles to the list: with wholeRange, those of its horizontal
// range as laid out (one per system piece in the page views); otherwise its one window rectangle
// (at least 2 wide and 4 high) when it shows in the score area. With a system frame, only the
// rectangles meeting it. True when any was appended.
bool ZonesGraphiqueSysteme(DocumentPartition* doc, PorteeHandle staff, int32_t index, const Rect* system,
                           bool wholeRange, ListeRects liste);
bool ZonesGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t index, bool wholeRange, ListeRects liste);
// Marks the window rectangles of the object's horizontal range for redraw.
void InvalideGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t index);
// Stores a view rectangle back, keeping at least 8 view units of width and height.
void SetRectGraphique(PorteeHandle staff, int32_t index, const LongRect* rect);
// The five handle rectangles of a graphic line (empty where a handle does not apply): in the
// view's units in the scrolled view; in the page view window rectangles on the line that
// shows each handle's x (empty where none does).
void PoigneesGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t index, Rect out[5]);
// A point of the objects' rectangles (view x, height hung from the staff's frame) in the
// window; in the page view on the line that shows its x, {-32768, -32768} where none does.
Point FenetreDePointGraphique(DocumentPartition* doc, PorteeHandle staff, Point p);
// Frames each handle of one graphic line in the window.
void DessinePoigneesGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t index);
// Frames the handles of every selected graphic line and the window rectangle of every other
// selected graphic object, on shown staves whose graphic objects are shown, inside the score
// area.
void DessinePoigneesSelection(DocumentPartition* doc);
void TraitF(float x1, float y1, float x2, float y2, float pen);
// Refits a graphic line's top and bottom to its ends; nothing for other objects.
void AjusteLigneGraphique(ObjetGraphique* object);
