// Audio-track staves (kind 10): operations at sample positions of the track's stream, and
// the track's block in native score files (settings, markers and the sound as chunks of
// silence or audio, raw, MP3, Ogg Vorbis or packed). Counts and positions are in samples of
// the track. Main thread.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Storage modes of the sound in the native block.
enum : int32_t {
  kStockagePisteBrut = 0,
  kStockagePisteMp3 = 1,
  kStockagePisteOgg = 2,
  kStockagePistePacke = 3,
};

// Messages of the native block (through the toolkit's report).
inline constexpr const char* kMessageMauvaisMorceau = "Read data digital track : bad chunk";
inline constexpr const char* kMessageTropDeDonnees = "Read data digital track : too much data";
inline constexpr const char* kMessageErreurEcriturePiste = "Write error in digital track";

int32_t FrequencePisteNumerique(PorteeHandle staff);
int16_t BitsPisteNumerique(PorteeHandle staff);
// SetLongueurFlux on the track's stream; 1.
int16_t SetLongueurPiste(PorteeHandle staff, int32_t length);
// Moves the stream's position; past the end: 0 unless extend, which pads the track with
// silence up to the position. 1 when the position was reached.
int16_t SetPosPiste(PorteeHandle staff, int32_t position, bool extend);
// count silent samples at the position, the track growing; 1, 0 on failure.
int16_t EcritSilencePiste(PorteeHandle staff, int32_t position, int32_t count);
// count samples from the position in the track's width / as 32-bit full-range values; what
// lies past the end reads as silence. 1, 0 for a track without stream.
int16_t LitPisteNatif(PorteeHandle staff, int32_t position, void* buffer, int32_t count);
int16_t LitPiste32(PorteeHandle staff, int32_t position, int32_t* buffer, int32_t count);
// count samples written at the position; a position past the end is reached through silence.
// 1, 0 on failure.
int16_t WriteData32bPisteNumerique(PorteeHandle staff, int32_t position, const int32_t* data, int32_t count);
// count samples at the position made silent; a range reaching the end cuts the track at the
// position and returns 0.
int16_t EraseDataPisteNumerique(PorteeHandle staff, int32_t position, int32_t count);
// count silent samples put in at the position (< length); bounded: only the audio up to the
// next marker after the position moves, the length kept. Markers keep their positions. 0
// after an insertion, 1 when nothing was to be done.
int16_t InserePiste(PorteeHandle staff, int32_t position, int32_t count, bool bounded);
// count samples taken out at the position (< length); bounded: the audio up to the next
// marker moves earlier and silence fills the gap before it. Markers inside go, the others
// stay. 1 on success.
int16_t SupprimePiste(PorteeHandle staff, int32_t position, int32_t count, bool bounded);
// Copies samples start..end (at the source's rate) of a source stream into the track from
// destination (a marker put there when not 0), converted to the track's rate and width: kind 0
// overwrites, 1 inserts (bounded by the next marker), 2 mixes; samples before the track's start
// are dropped. With limited and a limit of 0 or more, a count past limit - destination becomes
// limit - start. 1 when done, 0 on failure or a stop at the progress indicator.
int16_t ImportePiste(PartitionHandle score, PorteeHandle staff, int16_t source, int32_t destination, int16_t kind,
                     bool limited, int32_t start, int32_t end, int32_t limit);
// MelangeDansFlux on the track's stream; false without a stream.
bool MelangeDansPiste(PorteeHandle staff, int32_t position, const void* data, int32_t rate, int16_t bits,
                      int32_t count);
// Copies bytes between two temporary files at their offsets; false after a read or write
// error (reported), true at once for 0 bytes.
bool TransfereBlockFichier(int16_t source, int16_t destination, int32_t bytes);

// The native block of the staff on the current stream at the write / read version. The write
// mode is one of the storage modes (packed falls back to raw on tracks that are not 16-bit).
// With skip the sound is passed over: the stream is made, empty. False on failure; a failed
// read leaves the staff without a stream.
bool EcritPisteNumerique(PorteeHandle staff, int32_t mode);
bool LitPisteNumerique(PorteeHandle staff, bool skip);
// byteCount bytes of Ogg Vorbis data from the current input decoded into exactly sampleCount
// samples at the stream's position (silence past what the data gives); 0, 1 on failure.
int32_t DecodeOggPiste(int16_t stream, int32_t byteCount, int32_t sampleCount);
// The Ogg Vorbis stream of what `read` gives (the codecs' reader), its pages written to the
// file layer's current output; true when the reader never stopped and every page was written.
bool EncodeOgg(void* arg, int32_t (*read)(void* arg, int16_t* out, int32_t frames), int32_t channels, int32_t rate,
               int32_t quality);
// sampleCount samples of the stream from its position encoded as mono 44100 Hz Ogg Vorbis
// into the current output; false on failure.
bool EncodeOggPiste(int16_t stream, int32_t sampleCount, int32_t quality);
// sampleCount samples of the stream from its position encoded as mono MP3 at the stream's rate
// into the current output; false on failure.
bool EncodeFluxMP3(int16_t stream, int32_t sampleCount, int32_t quality);

// The MP3 delay of a chunk's mode value in files that have none.
inline constexpr int32_t kRetardMp3Ancien = 576;
// Zero runs kept as silence chunks: raw mode / the coded modes.
inline constexpr int32_t kSilenceBrutMin = 256;
inline constexpr int32_t kSilenceCodeMin = 2000;
