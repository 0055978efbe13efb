// Collections of keyed items.
#pragma once

#include "toolkit/core/IxelTypes.h"

struct OpaqueCollection;
typedef OpaqueCollection* Collection;

Collection NewCollection();
void DisposeCollection(Collection c);
// Copies every item of src into dst; returns 0 or -108.
OSErr CopyCollection(Collection src, Collection dst);
