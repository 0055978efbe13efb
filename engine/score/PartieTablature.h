// Upkeep of a staff's part record after its events changed.
#pragma once

#include "engine/score/Tablature.h"
