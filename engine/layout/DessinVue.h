// Drawing in view units: zoom-scaled text and pen, and mirrored drawing (the mirrored text
// in a rectangle: DessineTexteRectMiroir, engine/drawing/TextesDessin.h).
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/StylesTexte.h"
