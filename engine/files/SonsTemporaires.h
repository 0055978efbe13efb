// Temporary files of raw PCM made into sample streams.
#pragma once

#include <cstdint>

// A new mono stream "Norm" from a temporary file of raw PCM; 0 on failure or cancellation.
int16_t ConvertitTemporaireEnFlux(int16_t tempFile, int32_t inRate, int16_t inWidth,
                                  bool isSigned, bool deleteFile, int32_t outRate,
                                  int16_t outWidth);
// One stream for mono data, two (left, right) for stereo; the file is disposed in every case.
bool ConvertitSonTemporaire(int16_t tempFile, int32_t inRate, bool stereo, int16_t inWidth,
                            bool isSigned, int32_t outRate, int16_t outWidth,
                            int16_t* outFirst, int16_t* outSecond, bool* outSplit);
