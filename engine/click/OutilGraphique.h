// The picture and graphic-line tools of the score area: a click off the staff's objects places
// a new picture or line through its dialog, a click on one selects and drags it (an edge within
// 3 units resizes it), a double click edits it; the second button's popup puts it on a layer
// (entries 2 to 4: behind the staff lines, under the symbols, in front) without the dialog. The
// rotation tool turns a picture with the mouse.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The tool's click at a view point of staff `staffIndex`: 1, 0 when the staff index is
// negative or outside the score.
int16_t OutilGraphique(DocumentPartition* doc, int16_t staffIndex, Point click, bool graphicLine);
// The first object (list order) of the staff under the view point; -1 when none or when the
// staff's graphic objects are hidden. *part (when given) gets the handle of a selected graphic
// line under the point plus 1 (the handles may stand outside its rectangle), or the edges of
// a picture within 3 units of it; 0 on the body.
int32_t TrouveGraphiqueAuPoint(DocumentPartition* doc, PorteeHandle staff, Point click, int32_t* part = nullptr);
// The view point of a window click as graphic objects' rectangles measure it: the staff
// point's score x and the window's height, which in the page view is moved from the staff's
// line under the click onto the staff's frame.
Point PointGraphiqueClic(DocumentPartition* doc, PorteeHandle staff, int32_t windowPoint, Point staffPoint);
// The picture dialog on picture i of the staff, shown at its current scales; confirmed, one
// undo step and the picture resized from the scales given back. True when confirmed.
bool EditeImageGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t i);
// Turns the object under the point around its centre while the button is held (its angle in
// 0..359), in one undo step when it changed. Always 1.
int16_t OutilRotationGraphique(DocumentPartition* doc, int16_t staffIndex, Point click);
// Drags handle `handle` of graphic line n (0 its start, 1 its end, 2 the bracket, 4 the curve)
// until the button is released, in one undo step; past the other end the ends change places
// and the drag goes on with the other handle; a line let go wholly off its staff goes back.
// Always 1.
int16_t DeplacePoigneeGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t n, int16_t handle);
