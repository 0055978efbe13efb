// The byte stream of the score files and the native records read and written on it.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/stream/:
//   EnregistrementsNatifs.h Stream.h
#pragma once

#include "engine/stream/FluxMemoire.h"

// Headers of this module that its callers outside reach through this one:
#include "engine/stream/ChampsFlux.h"
#include "engine/stream/CodecTexteStyle.h"
#include "engine/stream/Courbes.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/stream/NombresC.h"
#include "engine/stream/PressePapiersFlux.h"
#include "engine/stream/RapportPolices.h"
