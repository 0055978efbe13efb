// The audio module: sample streams (MPEG audio decoded into them), their lock and tempo conversions, and the video export settings.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/audio/:
//   Audio.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/audio/DecodageMpegFlux.h"
#include "engine/audio/EcrituresAudio.h"
#include "engine/audio/EcrituresCompressees.h"
#include "engine/audio/EchantillonsPCM.h"
#include "engine/audio/ExportFlux.h"
#include "engine/audio/ExportVideo.h"
#include "toolkit/sound/FichiersWav.h"
#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "engine/audio/NomsFlux.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/audio/SignalEchantillons.h"
#include "engine/audio/Fourier.h"
#include "engine/audio/TagsID3.h"
#include "engine/audio/TempsLecture.h"
