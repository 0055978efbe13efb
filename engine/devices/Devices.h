// Sound devices: sound numbers and MIDI maps, the device lists, recording and the digital output's format.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/devices/:
//   Devices.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/devices/CapturePcm.h"
#include "engine/devices/EntreeAudio.h"
#include "engine/devices/EntreeMidiScriptee.h"
#include "engine/devices/EntreeNumerique.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "engine/devices/CartesMidi.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/SortiePcm.h"
#include "engine/devices/Recording.h"
#include "engine/devices/SortieNumerique.h"
