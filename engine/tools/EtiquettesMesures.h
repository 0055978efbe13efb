// The tag band of a bar in the page view: the rows above (or, with the ruler printed, at the
// top of) its system where bar tags and band clicks are placed.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// The bar's tag band on a shown page in out; when band is given, the same rows across the
// whole system. `shortened` leaves the handle row off the bottom. False when the bar is not
// laid out on a shown page.
bool GetBarItemRect(DocumentPartition* doc, int32_t bar, Rect* out, Rect* band, bool shortened);
