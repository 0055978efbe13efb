// Insertion of a symbol where the user clicked.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// The editing entry for a click at (x, y) of the view. With `hauteurAuPoint` the pitch
// is the one the staff kind gives for y (and the typed key), with `hampeRappel` the
// stem direction the one its event position gives. Index of the new event, or -1.
int32_t InsereSymboleAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y,
                             const EvenementRecord* rec, char touche, bool hampeRappel,
                             bool hauteurAuPoint, bool remplace, bool relieLiaisons);
