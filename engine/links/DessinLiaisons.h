// Drawing of ties, slurs and beam links: one piece of a curve in one of eight styles,
// a link split at system breaks, and the queue of links drawn once all staves are.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

constexpr int32_t kSansDecalageX = -32768;

// DessineCourbeLiaison, one segment of a link: engine/drawing/Courbes.h.
// The link of the set leaving symbol n (slot `slot` when >= 0).
void DessineLiaison(PorteeHandle staff, int32_t decalageX, int32_t n, const EvenementRecord* ev,
                    bool tablature, int32_t slot, int16_t set);
// Called for every drawn symbol with a slot: draws its tie or slur, or queues it.
void DessineLiaisonsSymbole(PorteeHandle staff, int32_t decalageX, int32_t n, const EvenementRecord* ev,
                            bool tablature, int32_t slot);
// Draws and empties the queue.
void DessineLiaisonsEnAttente(PartitionHandle score);
// Entries waiting in the queue.
int32_t NbLiaisonsEnAttente();
