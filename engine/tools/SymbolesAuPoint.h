// Events and symbols of a staff under a view position, and the time a click
// designates.
#pragma once

#include <cstdint>
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

// Last event drawn before x; n is a measure hint (negative: the whole staff). -1 when none.
int32_t GetEvenementAvantX(PorteeHandle staff, int32_t x, int32_t n);
// Event drawn nearest to x; an equal distance goes to the event vertically nearer y.
// Mode 1 measures from the middle of the head, 2 from its right side, 3 from the
// right side of stem-up notes.
int32_t GetEvenementProcheX(PorteeHandle staff, int32_t n, int32_t x, int32_t y, int32_t mode);
// Symbol under the point, or -1; `out` (may be null) receives its rectangle.
int32_t GetIndexSymboleAtPoint(DocumentPartition* doc, PorteeHandle staff, int32_t n, int32_t x,
                               int32_t y, bool scan, LongRect* out);
int32_t GetSymboleEtRectAtPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y,
                                int32_t n, LongRect* out);
// Symbol under the point on the staff under it (every shown staff with `tous`);
// *staff receives the staff of the hit.
int32_t GetSymboleAtPointDocument(DocumentPartition* doc, int32_t n, int32_t x, int32_t y,
                                  bool tous, PorteeHandle* staff);
// Symbol whose edge strip holds the point, or -1.
int32_t GetIndexMargeSymboleAtPoint(DocumentPartition* doc, PorteeHandle staff, int32_t n,
                                    int32_t x, int32_t y);
// Time a click at the point designates; *debutMesure (may be null) tells that the
// click fell on a measure start and no symbol.
int32_t GetTempsClicPortee(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y,
                           bool* debutMesure);
