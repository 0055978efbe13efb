// Score tools: symbols and events at a point, insertion where the user clicked, the mouse
// helpers, stem and beam hit tests and bar tags; the click, page, piano-roll, settings, fit
// and interpretation tools have places of their own.
//
// Public headers of engine/tools/:
//   ScoreTools.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/tools/EtiquettesMesures.h"
#include "engine/tools/EvenementsAuPoint.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/tools/SymbolesAuPoint.h"
