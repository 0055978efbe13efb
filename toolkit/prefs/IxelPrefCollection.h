// The toolkit's preferences held in memory as a collection ('tval' items and others).
#pragma once

#include "toolkit/collections/IxelCollections.h"

// Made empty on first use.
Collection GetToolkitPrefCollection();
