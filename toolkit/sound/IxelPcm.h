// PCM playback as the program sees it: one table of operations on a playback stream (open,
// the hardware and software parameters, the non-blocking feed calls, start, pause, close),
// with ALSA behind it in the program and a recording fake in tests.
#pragma once

#include <cstdint>

struct PcmFlux;

// The state of a stream as the start needs it.
enum PcmEtat : int32_t { kPcmAutre = 0, kPcmPrepare = 1, kPcmEnPause = 2 };

// Every operation answers 0 or more on success and a negative error code (the library's) on
// failure, unless said otherwise. The parameter steps name the failing call in *operation.
struct PcmApi {
  int32_t (*ouvre)(PcmFlux** out, const char* name);  // playback, blocking
  int32_t (*ferme)(PcmFlux* flux);
  int32_t (*nonBloquant)(PcmFlux* flux, int32_t on);
  // Any configuration, resampling on, interleaved access, unsigned 8-bit (bits 8) or signed
  // 16-bit little-endian, the channels, the rate near; the granted rate.
  int32_t (*parametresMateriel)(PcmFlux* flux, int16_t bits, int16_t channels, uint32_t rate,
                                uint32_t* granted, const char** operation);
  // Buffer size near frames, then a period near buffer / periods; the granted sizes.
  int32_t (*tailles)(PcmFlux* flux, int32_t frames, int32_t periods, int32_t* buffer, int32_t* period,
                     const char** operation);
  // Applies the hardware parameters, then the software ones (start threshold, avail min).
  int32_t (*applique)(PcmFlux* flux, int32_t startThreshold, int32_t availMin, const char** operation);
  int32_t (*disponible)(PcmFlux* flux);  // snd_pcm_avail_update
  int32_t (*ecrit)(PcmFlux* flux, const void* frames, int32_t count);  // frames written
  int32_t (*recupere)(PcmFlux* flux, int32_t error);
  int32_t (*demarre)(PcmFlux* flux);
  int32_t (*pause)(PcmFlux* flux, int32_t on);
  int32_t (*etat)(PcmFlux* flux);  // a PcmEtat
  int32_t (*disponibleEtDelai)(PcmFlux* flux, int32_t* avail, int32_t* delay);
  const char* (*texteErreur)(int32_t code);
  // The waits of the main thread (the close's second).
  void (*dort)(int32_t ms);
  // Capture: the stream opened for capture (blocking), a non-blocking read of at most count
  // frames (the frames read), the resume after a suspend and the prepare after an overrun.
  int32_t (*ouvreCapture)(PcmFlux** out, const char* name);
  int32_t (*lit)(PcmFlux* flux, void* frames, int32_t count);
  int32_t (*reprend)(PcmFlux* flux);
  int32_t (*prepare)(PcmFlux* flux);
};

// The ALSA PCM.
const PcmApi* AlsaPcmApi();
// The drivers paced by the clock: device "null" drops the frames, "wav:PATH" writes a WAV file.
const PcmApi* PcmHorlogeApi();
// The table for a device name: an installed table whatever the name, else the clock-paced
// drivers for "null" and "wav:PATH", else ALSA.
const PcmApi* PcmPourPeripherique(const char* name);
// The device the environment names (TESSARO_SORTIE_DIGIT) for a configuration that names none,
// null when it names none or another table is installed.
const char* PeripheriquePcmEnvironnement();
// The table in use: the ALSA one until another is installed; null puts ALSA back.
const PcmApi* GetPcmApi();
void SetPcmApi(const PcmApi* api);

// The PCM device names the sound library lists for playback (input false) or capture (its
// hints whose direction is that one or not given; names holding "null" skipped): name and
// description of entry n (from 0); false past the last.
bool PcmNomPeripherique(int32_t n, bool input, char* name, int32_t nameSize, char* description,
                        int32_t descriptionSize);
