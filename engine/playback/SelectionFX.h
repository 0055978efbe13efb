// Selected effect objects as a box of the score (time across, staff index down).
#pragma once

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

void UnionSelectionFX(PartitionHandle score, LongRect* rect);

struct ObjetFX;
// The score has a time selection: a span of ticks over a first selected staff.
bool ExisteSelectionTempsFX(PartitionHandle score);
// The object of staff k lies inside the time selection: k among the selected staves, the
// selection longer than one tick, and the selection holding the object's start, or its
// quarter point being at or after the selection's start and either at or before its end or
// the selection starting at or after the object's start.
bool FXDansSelectionTemps(PartitionHandle score, int16_t k, const ObjetFX* fx);
// The object takes part in the selection: inside the time selection when there is one, else
// by its selected flag.
bool FXDansSelection(PartitionHandle score, int16_t k, const ObjetFX* fx);
// The object of staff k takes part in a drag of the selection: selected by its flag, or
// inside the time selection.
bool InfoDeplacementFX(PartitionHandle score, int16_t k, const ObjetFX* fx);
// Removes every object taking part in the selection; true when one went.
bool SupprimeFXSelectionnes(PartitionHandle score);
// Some object takes part in the selection: with a time selection one inside it on a selected
// staff, else one whose selected flag is set.
bool ExisteFXSelectionnes(PartitionHandle score);
// The box (time across, staff index down) grown to cover {start, end, k, k + 1} of each object
// taking part in the selection; an empty box (left >= right) is replaced by the first.
void RectFXSelectionnes(PartitionHandle score, LongRect* rect);
// The score area, with its port current: a frame with corner handles over the part of each
// selected object's area inside it, on the staves that show their effects (in the page view on
// the page line that shows the object's start).
void InvalideFXSelectionnes(DocumentPartition* doc);
// Object n's window rectangle in the page view: on the page line of its start, its right edge
// there too when that line shows it; false when no line shows its start.
bool GetRectFXPage(DocumentPartition* doc, PorteeHandle staff, int16_t n, Rect* out);
// In the page view: the first object of the staff whose rectangle there holds the window point,
// -1 when none; the same objects as FXSousSouris and part the edges within 3 pixels.
int16_t FXSousSourisPage(DocumentPartition* doc, PorteeHandle staff, Point window, int16_t* part);
// A distance of the page view's window in the staff's view units (the page's scale); the
// distance itself when no page line shows the staff.
int32_t PixelsPageEnUnites(DocumentPartition* doc, PorteeHandle staff, int32_t pixels);
