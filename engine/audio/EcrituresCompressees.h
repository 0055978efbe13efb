// The compressed audio writers of a render: MP3 through the system's MP3 encoder library and
// Ogg Vorbis through the Vorbis libraries, with the qualities they offer.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/EcrituresAudio.h"

// The description of an MP3 quality 0 to 4 (true) and its delay, measured once; false with
// "Invalid MP3 quality" for another.
bool InfosQualiteMP3(int32_t quality, int32_t rate, int16_t size, int16_t channels, InfosQualiteAudio* info);
// The encoder of a render on the output (at most two channels, its rate, its quality); false,
// with no encoder kept, when it cannot be set up. With a document and an ID3 encoding 0 to 3
// the version 2 tag comes first, with the lyrics given; the first audio frame's position is noted.
struct ParolesID3;
bool DebutMP3Rendu(SortieFichierAudio* out, int16_t id3Encoding = -1, const ParolesID3* lyrics = nullptr);
// Encodes a block of 16-bit samples in chunks of 4608 bytes and writes the frames.
bool EncodeBlocMP3(SortieFichierAudio* out, const void* data, int32_t length);
// The encoder's last frames, its header frame at the first audio frame, the version 1 tag with
// a document and an ID3 encoding, and the encoder closed; false when a write failed.
bool FinMP3(SortieFichierAudio* out, int16_t id3Encoding = -1);
// Closes an open render encoder without writing (after a stop).
void AbandonneMP3();
// The chunk sizes the last EncodeBlocMP3 fed the encoder, for inspection.
const std::vector<int32_t>& GetMorceauxMP3();

// count mono samples at 44100 Hz encoded whole with the encoder of a quality, the delay of
// InfosQualiteMP3 holding for its decoding; empty on failure.
std::vector<uint8_t> EncodeMP3Mono44100(const int16_t* samples, int32_t count, int32_t quality);

// The description of an Ogg quality 0 to 4: 48, 96, 128, 192 or 320 kbit/s, or the highest the
// encoder accepts for the layout when it refuses that one; false with "Invalid OGG quality".
bool InfosQualiteOgg(int32_t quality, int32_t rate, int16_t size, int16_t channels, InfosQualiteAudio* info);
// The PCM of a render collected in a private temporary file, encoded into the output at the end.
bool DebutOgg(SortieFichierAudio* out);
bool EcritBlocOgg(SortieFichierAudio* out, const void* data, int32_t length);
// Encodes what was collected; stop is polled (true stops, which fails). The temporary file is
// removed whatever the result.
bool FinOgg(SortieFichierAudio* out, bool (*stop)());
// Removes the temporary file of an export that ends early.
void AbandonneOgg();

void ResetEcrituresCompressees();
