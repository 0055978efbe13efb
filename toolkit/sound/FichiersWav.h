// WAV files and images: the one RIFF/WAVE header reader and writer, with the extensible
// format and the loop, cue and sampler chunks (the toolkit's short sounds and the audio-file
// layer both use it).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "toolkit/core/IxelTypes.h"

// What a WAV header says up to its data.
struct InfosEnteteWav {
  int32_t tailleDonnees = 0;   // bytes of sample data (within the file)
  int64_t debutDonnees = 0;    // file offset of the first data byte
  int32_t frequence = 0;       // hertz
  int16_t bits = 0;
  int16_t canaux = 0;
  int16_t formatTag = 0;       // 1 for PCM, an extensible PCM file included
  int32_t debutBoucle = 0;     // frames
  int32_t finBoucle = 0;       // frames, the fraction byte in the top 8 bits
  int16_t hauteurEnregistree = -1;  // MIDI note of the sampler chunk, -1 when none
  bool fmtVu = false;
};

// Why a header was refused.
enum class ErreurWav : int16_t {
  kAucune = 0,
  kPasRiff,        // no "RIFF" size "WAVE"
  kDonneesCoupees, // a chunk identifier or size runs past the file
  kTailleFmt,      // a "fmt " chunk under 16 bytes
  kPasDeDonnees,
  kPasDeFmt,
  kCompression,    // a format other than PCM (formatTag says which)
  kFormat,         // PCM with a channel count, width or rate out of reach
  kArret,          // the user stopped the reading
};

// The question a long reading asks between chunks (true stops it); null never stops.
void SetArretLectureWav(bool (*stop)());
// Where the installed question lives and its default (for the engine's table of hooks).
using ArretLectureWav = bool (*)();
ArretLectureWav* EmplacementArretLectureWav();
const ArretLectureWav* DefautArretLectureWav();
// The reader over a WAV image in memory; debutDonnees is then an offset into the bytes.
ErreurWav LitEnteteWavMemoire(const uint8_t* data, size_t size, InfosEnteteWav* out);
// Reads the chunks up to "data" (a chunk of odd size is followed by its pad byte); sizes that
// run past the file are refused. Leaves the file at the first data byte when accepted.
ErreurWav LitEnteteWavDetail(FILE* file, InfosEnteteWav* out);
// True when the file is a PCM WAV file it can read; the recorded pitch stays as given when the
// file names none.
bool LitEnteteWav(FILE* file, int32_t* dataLength, int32_t* rate, int16_t* bits, int16_t* channels,
                  int32_t* loopStart, int32_t* loopEnd, int16_t* recordedPitch);

// The header of frames frames: the extensible format above 44100 Hz, 16 bits or 2 channels;
// "loop", "cue " and "smpl" chunks (their ends the loop's last sample, loopEnd - 1) when
// loopStart != the low 24 bits of loopEnd. *dataLength gets the
// bytes of data that follow it.
std::vector<uint8_t> ConstruitEnteteWav(int32_t rate, int16_t bits, int16_t channels, int32_t frames,
                                        int32_t loopStart, int32_t loopEnd, int16_t recordedPitch,
                                        int32_t* dataLength);
// The same header with the given speaker mask in a new handle ('Awv3'), from "RIFF" to the data
// size (the samples follow it); a unity note of 0 is written as 60. Null when memory is short.
Handle EnteteWav(int32_t rate, int16_t bits, int16_t channels, uint32_t speakerMask, int32_t frames,
                 int32_t loopStart, int32_t loopEnd, int16_t unityNote, int32_t* dataSize);
// The body of a "fmt " chunk: the extensible format (with the speaker mask) above 44100 Hz,
// 16 bits or 2 channels, else plain PCM; a new handle of it ('Awv1' extensible, 'Awv2' plain),
// null when memory is short.
std::vector<uint8_t> CorpsFormatWav(int32_t rate, int16_t bits, int16_t channels, uint32_t speakerMask);
Handle FormatWav(int32_t rate, int16_t bits, int16_t channels, uint32_t speakerMask);
// The sample bytes of the WAV file at path in a new handle ('wavR'), with its rate, stereo
// flag, width and signedness (8-bit samples are unsigned); null when it is no readable WAV file.
Handle ChargeDonneesWav(const char* path, int32_t* rate, bool* stereo, int16_t* bits, bool* sign);
// The handle's bytes written at the file's position; true when all were.
bool EcritHandleFichier(Handle h, FILE* file);
// True when the whole header was written.
bool EcritEnteteWav(const std::vector<uint8_t>& header, FILE* file);
