// Events and symbols of a staff under a view position, the time a click designates, a
// head of a given pitch and a bar action's mark under a point.
#pragma once

#include <cstdint>
#include "engine/score/EvenementRecord.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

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
// Event whose head lies under the point and has the record's pitch, or -1.
int32_t GetEvenementMemeHauteurAtPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x,
                                       int32_t y, const EvenementRecord* ev);
// Bar action whose mark is under the point, or -1; its staff, which of its two
// rectangles was hit (1 the first) and that rectangle are given out.
int32_t GetActionMesureAtPoint(DocumentPartition* doc, int16_t* staff, int32_t x, int32_t y,
                               bool* premier, LongRect* rect);
