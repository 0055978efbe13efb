// Effect objects on staves: the tool that places and edits them with the mouse, their
// defaults, their order and the anchors that keep them at their place in the music while
// bars change.
#pragma once

#include <cstdint>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/PorteeOps.h"

struct ObjetFX;
struct ParamFx;

// Clears the object and gives it its defaults; false when its icon could not be made.
bool InitFX(ObjetFX* object);
// A click of the effect tool at a window point and its score point on staff `staff` (an
// index, negative for none): a new object on empty space, else the one hit dragged, sized
// or edited. 1 when handled, 0 when nothing was done.
int16_t ClicOutilEffet(DocumentPartition* doc, int16_t staff, int32_t windowPoint, PointPartition point);
// Effect object n of the staff deleted as one undo step.
void SupprimeFXClic(DocumentPartition* doc, PorteeHandle staff, int16_t n);
// Every staff's objects in the order of their start; the played score's effect channels are made
// again from them.
void TrieEffetsPortees(PartitionHandle score);
// -1, 0 or 1 by start.
int32_t CompareFXDebut(const ObjetFX* a, const ObjetFX* b);
// The objects from the start of bar `bar` on moved by the ticks of `count` bars inserted there
// (ticks < 0: the time of those bars as they now stand).
void DecaleFXInsertion(PorteeHandle staff, int32_t bar, int32_t count, int32_t ticks);
// Each object's start as a measure anchor, and back after the measures changed; mode 1
// anchors by event.
void PreserveAncragesFX(PartitionHandle score, int16_t mode);
void RestaureAncragesFX(PartitionHandle score, int16_t mode);
// Resets an instrument's effect-processor block.
void InitialiseBlocEffets(ParamFx* block);
