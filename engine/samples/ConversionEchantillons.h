// Sample conversion: single samples to and from the common 32-bit form, resampling,
// temporary PCM files into streams, audio-track format changes and the karaoke mix.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Samples in a 5 ms block at a rate in Hz, rounded to nearest (220 at 44100 Hz).
int32_t EchantillonsParBloc(int32_t rate);

// Byte order of 16-bit samples: negative host order, positive big-endian, 0 little-endian.
int32_t LitEchantillon32(const void* p, int16_t width, int16_t byteOrder);
void EcritEchantillon32(int32_t value, int16_t width, void* p, int16_t byteOrder);

// A new block (tag 'nopd') of the samples at the output rate and width; null when it cannot
// be allocated (outCount is set in every case).
Ptr ReechantillonneSon(const void* data, int32_t count, int32_t inRate, int16_t inWidth,
                       bool isSigned, int32_t outRate, int16_t outWidth, int32_t* outCount);
// Converts the data to the stream's rate and width and appends it.
bool EcritSonReechantillonne(const void* data, int32_t count, int32_t inRate, int16_t inWidth,
                             bool isSigned, int16_t stream);
// A new mono stream "Norm" from a temporary file of raw PCM; 0 on failure or cancellation.
int16_t ConvertitTemporaireEnFlux(int16_t tempFile, int32_t inRate, int16_t inWidth,
                                  bool isSigned, bool deleteFile, int32_t outRate,
                                  int16_t outWidth);
// One stream for mono data, two (left, right) for stereo; the file is disposed in every case.
bool ConvertitSonTemporaire(int16_t tempFile, int32_t inRate, bool stereo, int16_t inWidth,
                            bool isSigned, int32_t outRate, int16_t outWidth,
                            int16_t* outFirst, int16_t* outSecond, bool* outSplit);
// Rate or width 0 keeps the current value; false leaves the staff unchanged.
bool ChangeFormatPisteAudio(PorteeHandle staff, int32_t rate, int16_t width);
// Mono stream "Karaoke": B - A in mode 2, else the mean; 0 when cancelled or out of memory.
int16_t CreeFluxKaraoke(int16_t streamA, int16_t streamB, int16_t mode);

// Size of the sound work buffers in bytes (0x100000 by default).
int32_t GetTailleTamponSon();
void SetTailleTamponSon(int32_t bytes);
