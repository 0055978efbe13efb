// The score tools that change a staff's settings inside measures: the measure split and join;
// the tuplet groups and their symbol.
//
// Public headers of engine/tools/settings/:
//   CoupeMesure.h Nolets.h
#pragma once

#include "engine/tools/settings/CoupeMesure.h"
#include "engine/tools/settings/Nolets.h"
