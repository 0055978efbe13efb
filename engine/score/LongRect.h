// Rectangle in view units with 32-bit sides.
#pragma once

#include "toolkit/core/IxelLongRect.h"
