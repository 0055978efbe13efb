// Moved to the engine; this header goes once its last includer names the new one.
#pragma once

#include "engine/drawing/ReglagesImpression.h"
