// The mouse in a score while the button is held: the score position or the staff point under
// it, read at once or waited on until it changes (each pass lets playback go on and sleeps
// 1 ms).
#pragma once

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The score position under the mouse (v the score y, h the score x); false off every page
// system.
bool GetMouseInScore(DocumentPartition* doc, Point* position);
// The staff's point nearest the mouse.
void GetSymbolUnderMouse(DocumentPartition* doc, PorteeHandle staff, PointPartition* result);
// Waits while the button is down and the score position under the mouse stays the one given;
// the last position read is left there.
void TrackMouseInScore(DocumentPartition* doc, Point* position);
// The same with the staff's point nearest the mouse (the staff's document).
void TrackSymbolUnderMouse(PorteeHandle staff, PointPartition* result);
