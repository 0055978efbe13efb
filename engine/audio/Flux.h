// Sample streams: numbered slots (0 is no stream), each one channel of samples of one width
// and rate, kept in a memory block or a temporary file, with a read/write position.
// Counts and positions are in samples; samples are little-endian with no header, 8-bit ones
// unsigned (128 is silence). Main thread, or the caller holds lock 257.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// A new stream: mode 1 keeps it in memory when the memory rule allows (length = samples,
// zeros), else (and for every other mode) in a temporary file, empty. 0 on failure.
int16_t CreeFlux(const char* name, int32_t samples, int16_t mode, int32_t rate, int16_t bits);
// Frees the stream's storage and its slot; slot 0 is accepted. Returns 1.
int16_t LibereFlux(int16_t stream);
int32_t LongueurFlux(int16_t stream);
int32_t FrequenceFlux(int16_t stream);
int16_t BitsFlux(int16_t stream);
int16_t OctetsParEchantillonFlux(int16_t stream);
int32_t PositionFlux(int16_t stream);
int32_t EstEnMemoireFlux(int16_t stream);
int16_t FichierTemporaireFlux(int16_t stream);
// 0, or the temporary-file layer's error (the position then unchanged).
int32_t SetPosFlux(int16_t stream, int32_t position);
int16_t AssureFluxOuvert(int16_t stream);
int16_t FermeFlux(int16_t stream);
// Sets the length, resizing the storage; 0 when it cannot be resized.
int16_t SetLongueurFlux(int16_t stream, int32_t length);

// Reads count samples from the position (zeros past the length); the position advances by
// count. ReadFlux gives the stream's own width, ReadFlux32 32-bit full-range values (the
// buffer holds count x 4 bytes). Return count, 0 for a bad stream.
int32_t ReadFlux(void* buffer, int32_t count, int16_t stream);
int32_t ReadFlux32(int32_t* buffer, int32_t count, int16_t stream);
int32_t ReadFluxPos(int16_t stream, int32_t position, void* buffer, int32_t count);
int32_t ReadFlux32Pos(int16_t stream, int32_t position, int32_t* buffer, int32_t count);
// Writes count samples at the position, lengthening the stream when needed; the number
// written (count unless the storage failed).
int32_t WriteFluxNatif(const void* buffer, int32_t count, int16_t stream);
int32_t WriteFluxNatifPos(int16_t stream, int32_t position, const void* buffer, int32_t count);
int32_t WriteFlux32b(const int32_t* buffer, int32_t count, int16_t stream);
int32_t WriteFlux32bPos(int16_t stream, int32_t position, const int32_t* buffer, int32_t count);
// count silent samples at the position (or `position`); 1, or 0 on failure.
int16_t AjouteSilenceFlux(int16_t stream, int32_t count);
int16_t EcritSilenceFluxPos(int16_t stream, int32_t position, int32_t count);
// Copies count samples from `from` to `to` as memmove does; 1, or 0 on failure.
int16_t DeplaceBlocFlux(int16_t stream, int32_t from, int32_t to, int32_t count);
// count silent samples put in at position (0..length), the rest moved later; 1 or 0.
int16_t InsereSilenceFlux(int16_t stream, int32_t position, int32_t count);
// Removes the samples of [position, position + count) the stream holds; 1 or 0.
int16_t SupprimeBlocFlux(int16_t stream, int32_t position, int32_t count);
// A new stream of count samples from start (silence past the source's end); 0 on failure.
int16_t CopieExtraitFlux(int16_t stream, int32_t start, int32_t count);
// Adds count samples of one channel (at rate and bits; 8-bit ones unsigned), converted to the
// stream's rate as 32-bit values, into the stream from position, each sum held within
// -2^31 .. 2147418112; alert 405 and false when memory is short, false when the write failed.
bool MelangeDansFlux(int16_t stream, int32_t position, const void* data, int32_t rate, int16_t bits, int32_t count);
// A copy of the whole stream; with share, a file-kept copy may use the source's file until
// one of them is written; with close, the copy's file is closed. 0 on failure.
int16_t DupliqueFlux(int16_t stream, int16_t share, int16_t close);
// The streams' progress indicator (the shell's): message and maximum, a step (true when the user
// asked to stop) and the end.
void DebutProgressionFlux(int16_t message, int32_t maximum);
bool AvanceProgressionFlux(int32_t value);
void FinProgressionFlux();
// A new stream holding the samples at another rate and width; 0 on failure.
int16_t CvtFluxSR(int16_t stream, int32_t rate, int16_t bits);
// Converts in place, the slot kept; 1, or 0 on failure.
int16_t ChangeFormatFlux(int16_t stream, int32_t rate, int16_t bits);
// Every file-kept stream of the score's staves gets a temporary file of its own.
void DetacheFluxPartition(PartitionHandle score);

// Bytes of sample data memory streams may hold: 16,000,000 while virtual memory is allowed, else 0.
int32_t MemoireLibre();
// The diagnostics' stream speed run: 10,485,760 16-bit samples written into a stream "FlxChk"
// in pieces of the digital buffer, the stream duplicated and read back, both freed. `avance`
// (null: none) hears the samples written so far and answers true to stop. The ticks it took;
// -1 when a buffer or a stream could not be had, -2 when stopped.
int32_t MesureDebitFlux(bool (*avance)(int32_t done));

int32_t LongueurFluxPiste(PorteeHandle staff);
// Copies count 32-bit sample frames of the track's stream from `first`; false on failure.
bool LitEchantillonsPiste(PorteeHandle staff, int32_t first, int32_t* buffer, int32_t count);

// Converts the stream's samples to a rate and width (0 keeps the stream's); true when done.
bool ConvertitFormatFlux(int16_t stream, int32_t rate, int16_t bits);

// The same edits on the sample stream of an audio-track staff; the staff is marked modified.
bool InsereEspacePisteNumerique(PorteeHandle staff, int32_t position, int32_t count, int16_t flag);
bool SupprimeDataPisteNumerique(PorteeHandle staff, int32_t position, int32_t count);
// Silence put in, or samples taken out, on an audio-track staff.
bool InsereSilencePisteNumerique(PorteeHandle staff, int32_t position, int32_t count);
bool SupprimeSamplesPisteNumerique(PorteeHandle staff, int32_t position, int32_t count);
bool WriteDataNatifPisteNumerique(PorteeHandle staff, int32_t position, const void* data, int32_t count);

