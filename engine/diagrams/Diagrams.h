// Necks of fretted instruments and their chord diagrams.
//
// Public headers of engine/diagrams/:
//   Manches.h
#pragma once

#include "engine/diagrams/Manches.h"
