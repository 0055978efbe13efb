// Other names of the sample-stream operations, as their callers know them.
#pragma once

#include "engine/audio/Flux.h"

// Random access in samples; a start below 0 reads silence for the samples before 0.
int32_t LitEchantillonsFlux(int16_t stream, int32_t first, void* buffer, int32_t count);
int32_t LitEchantillons32Flux(int16_t stream, int32_t first, int32_t* buffer, int32_t count);
// Overwrite count samples from `first`, lengthening the stream; true when all were written.
inline bool EcritEchantillonsFlux(int16_t stream, int32_t first, const void* data, int32_t count) {
  return first >= 0 && count >= 0 && WriteFluxNatifPos(stream, first, data, count) == count;
}
inline bool EcritEchantillons32Flux(int16_t stream, int32_t first, const int32_t* values, int32_t count) {
  return first >= 0 && count >= 0 && WriteFlux32bPos(stream, first, values, count) == count;
}
// Silence put in at position (at most the length); false on failure.
bool InsereEchantillonsFlux(int16_t stream, int32_t position, int32_t count);
inline bool SupprimeEchantillonsFlux(int16_t stream, int32_t position, int32_t count) {
  return SupprimeBlocFlux(stream, position, count) != 0;
}
inline int32_t PositionneFlux(int16_t stream, int32_t position) { return SetPosFlux(stream, position); }
inline int32_t LitFluxSuite(int32_t* buffer, int32_t count, int16_t stream) { return ReadFlux32(buffer, count, stream); }
inline int32_t EcritFluxPosition(int16_t stream, int32_t position, const int32_t* buffer, int32_t count) {
  return WriteFlux32bPos(stream, position, buffer, count);
}
inline int16_t CopiePlageFlux(int16_t stream, int32_t start, int32_t count) { return CopieExtraitFlux(stream, start, count); }
inline int16_t SupprimePlageFlux(int16_t stream, int32_t position, int32_t count) { return SupprimeBlocFlux(stream, position, count); }
inline int16_t SilencePlageFlux(int16_t stream, int32_t position, int32_t count) {
  return EcritSilenceFluxPos(stream, position, count);
}
inline int16_t RemplitSilenceFlux(int16_t stream, int32_t position, int32_t count) {
  return EcritSilenceFluxPos(stream, position, count);
}
