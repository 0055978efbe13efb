// The byte stream of the score files and the native records read and written on it.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/stream/:
//   ChampsFlux.h Courbes.h EnregistrementsCommuns.h EnregistrementsNatifs.h FluxMemoire.h
//   NombresC.h PressePapiersFlux.h
#pragma once

#include "engine/stream/FluxMemoire.h"
