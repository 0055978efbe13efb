// Sample streams, known by their numbers (0 is no stream).
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

int16_t CreeFlux(const char* name, int16_t flag, int16_t channels, int32_t rate, int16_t bits);
int16_t DupliqueFlux(int16_t stream, int16_t flag, int16_t option);
int32_t FrequenceFlux(int16_t stream);
int16_t BitsFlux(int16_t stream);
void LibereFlux(int16_t stream);
int32_t LongueurFluxPiste(PorteeHandle staff);
// Copies count 32-bit sample frames of the track's stream from `first`; false on failure.
bool LitEchantillonsPiste(PorteeHandle staff, int32_t first, int32_t* buffer, int32_t count);
// Number of samples of the stream; a stand-in for the recorder and importers.
void SetLongueurFlux(int16_t stream, int32_t length);
