// The score tools that change a staff's settings inside measures: the measure split and join.
//
// Public headers of engine/tools/settings/:
//   CoupeMesure.h
#pragma once

#include "engine/tools/settings/CoupeMesure.h"
