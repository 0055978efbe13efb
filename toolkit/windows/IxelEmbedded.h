// Embedded mode of the toolkit (the toolkit hosted inside another program).
#pragma once

#include "toolkit/core/IxelTypes.h"

Boolean IsEmbeddedMode();
