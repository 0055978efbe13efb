// The score area's click handling: the gestures and popups that the click kinds run.
//
// Public headers of engine/tools/click/:
//   GestesPartition.h
#pragma once

#include "engine/tools/click/GestesPartition.h"
