// The audio module: sample streams (MPEG audio decoded into them), their lock and tempo conversions, and the video export settings.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/audio/:
//   Audio.h EchantillonsPCM.h EcrituresAudio.h EcrituresCompressees.h ExportFlux.h ExportVideo.h
//   Flux.h Fourier.h Marqueurs.h NomsFlux.h PistesNumeriques.h SignalEchantillons.h TagsID3.h
//   TempsLecture.h
#pragma once
