// Sample streams, known by their numbers (0 is no stream).
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// A new stream (0 on failure); `length` is a size hint, the stream starts empty.
int16_t CreeFlux(const char* name, int32_t length, int16_t channels, int32_t rate, int16_t bits);
int16_t DupliqueFlux(int16_t stream, int16_t flag, int16_t option);
int32_t FrequenceFlux(int16_t stream);
int16_t BitsFlux(int16_t stream);
int32_t LongueurFlux(int16_t stream);
void LibereFlux(int16_t stream);
int32_t LongueurFluxPiste(PorteeHandle staff);
// Copies count 32-bit sample frames of the track's stream from `first`; false on failure.
bool LitEchantillonsPiste(PorteeHandle staff, int32_t first, int32_t* buffer, int32_t count);
// Number of samples of the stream; a stand-in for the recorder and importers.
void SetLongueurFlux(int16_t stream, int32_t length);

// Read position of the stream (samples).
void SetPosFlux(int16_t stream, int32_t position);
// Reads count samples from the position in the common 32-bit form; zeros past the end.
// Returns the number of samples given (count, or 0 for a bad stream).
int32_t ReadFlux(int32_t* buffer, int32_t count, int16_t stream);
// Appends count samples stored in the stream's own width (16 bits in host order).
bool WriteFluxNatif(const void* buffer, int32_t count, int16_t stream);
// Appends count samples of the common 32-bit form, kept at the stream's width.
bool WriteFlux32b(const int32_t* buffer, int32_t count, int16_t stream);
// Random access in samples. Native data is in the stream's own width (as LitEchantillon32
// reads it in host order); positions outside the stream read as silence.
int32_t LitEchantillonsFlux(int16_t stream, int32_t first, void* buffer, int32_t count);
int32_t LitEchantillons32Flux(int16_t stream, int32_t first, int32_t* buffer, int32_t count);
// Overwrite count samples from `first`, lengthening the stream when they run past its end.
bool EcritEchantillonsFlux(int16_t stream, int32_t first, const void* data, int32_t count);
bool EcritEchantillons32Flux(int16_t stream, int32_t first, const int32_t* values, int32_t count);
// count samples of silence put in at `position` (at most the length); false on failure.
bool InsereEchantillonsFlux(int16_t stream, int32_t position, int32_t count);
// Removes the samples of [position, position + count) that the stream holds.
bool SupprimeEchantillonsFlux(int16_t stream, int32_t position, int32_t count);

// The same on the sample stream of an audio-track staff; the staff is marked modified.
bool InsereEspacePisteNumerique(PorteeHandle staff, int32_t position, int32_t count, int16_t flag);
bool SupprimeDataPisteNumerique(PorteeHandle staff, int32_t position, int32_t count);
bool WriteDataNatifPisteNumerique(PorteeHandle staff, int32_t position, const void* data, int32_t count);

// Converts the stream's samples to a rate and width; true when done or nothing to do.
bool ConvertitFormatFlux(int16_t stream, int32_t rate, int16_t bits);

// The audio-track staff's dialog (1125); true when confirmed.
struct PorteeRecord;
bool DialogueReglagesPisteAudio(PorteeRecord** staff);
