// State of the keyboard's keys: kept by the key map.
#pragma once

#include "toolkit/windows/IxelKeyMap.h"
