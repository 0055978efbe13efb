// Drawing of ties, slurs and beam links: one piece of a curve in one of eight styles,
// a link split at system breaks, and the queue of links drawn once all staves are.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

constexpr int32_t kSansDecalageX = -32768;

// One piece in the current port with its colour; 16-bit drawing units. Nothing when the
// piece is wider than 10000.
void DessineCourbeLiaison(int16_t style, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx,
                          float parametre, int32_t cy, int32_t epaisseur);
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
