// The time slider of a score window: the play position drawn across a strip and moved by a
// click in it.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// The play position of the document in ticks; 0 without document.
int32_t GetPositionCurseurTemps(DocumentPartition* doc);
// The slider of the document into r of the current port.
void DessineCurseurTemps(DocumentPartition* doc, const Rect* r);
// A click at the point of the slider drawn in r moves the play position.
void CliqueCurseurTemps(DocumentPartition* doc, const Rect* r, Point where);
// Brings the slider up to the document's play position.
void MetAJourCurseurTemps(DocumentPartition* doc);
