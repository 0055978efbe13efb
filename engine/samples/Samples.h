// Samples and the sound bank.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/samples/:
//   Samples.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/samples/BaseSons.h"
#include "engine/samples/CacheFiltres.h"
#include "engine/samples/ConversionEchantillons.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/EcritureBanque.h"
#include "engine/samples/FichiersEchantillons.h"
#include "engine/samples/SoundFont.h"
