// Colours and rectangles of the current port (the colour, rectangle and shape calls).
#pragma once

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
