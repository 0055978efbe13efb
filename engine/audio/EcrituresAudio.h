// The writers of uncompressed audio files (WAV, AIFF, raw samples) over an open output file,
// the output descriptor every audio writer takes, and the description of an export quality.
#pragma once

#include <cstdint>
#include <cstdio>

struct DocumentPartition;

// The audio file kinds.
constexpr int32_t kTypeAudioAiff = 14;
constexpr int32_t kTypeAudioWav = 15;
constexpr int32_t kTypeAudioSnd = 17;
constexpr int32_t kTypeAudioBrut = 18;
constexpr int32_t kTypeAudioMp3 = 21;
constexpr int32_t kTypeAudioOgg = 24;

// What a writer is handed.
struct SortieFichierAudio {
  DocumentPartition* Document;  // null for sample streams
  int16_t Stereo;               // channels - 1
  int32_t SpeakerMask;
  uint32_t SampleRate;          // rate code
  int16_t NbBits;
  uint32_t QualiteExport;
  FILE* fichier;                // the open output, positioned at its end
};

// One export quality (zero-filled before use).
struct InfosQualiteAudio {
  char version[40];
  int16_t KbitsNominal;
  int16_t KbitsConstant;  // 0 for a variable rate
  int32_t SampleRate;     // Hz
  int16_t NbBits;
  int32_t Retard;         // encoder delay in samples
  int16_t NbCanaux;
  uint8_t JointStereo;
};

// The largest count the 32-bit size fields of WAV and AIFF hold, less room for their headers.
constexpr int64_t kTailleDonneesAudioMax = 0xFFFFFFFFLL - 256;

// WAV: the header with no samples, the blocks as produced, and the sizes set at the end. Each
// returns false when a write fails.
bool DebutFichierWAV(SortieFichierAudio* out);
bool EcritBlocWAV(SortieFichierAudio* out, const void* data, int32_t length);
bool FinFichierWAV(SortieFichierAudio* out, int64_t sampleBytes);
// AIFF: big-endian signed samples (the block is converted in place), one zero pad byte after
// odd data, the sizes and frame count set at the end.
bool DebutFichierAIFF(SortieFichierAudio* out);
bool EcritBlocAIFF(SortieFichierAudio* out, void* data, int32_t length);
bool FinFichierAIFF(SortieFichierAudio* out, int64_t sampleBytes);
// Raw: the sample bytes alone.
bool EcritBlocBrut(SortieFichierAudio* out, const void* data, int32_t length);

// The 80-bit extended form of a rate as AIFF stores it.
void FrequenceAiff80(uint32_t rate, uint8_t out[10]);

// The description of a quality of a kind; false for a kind without qualities here.
bool InfosQualiteExport(int32_t kind, int32_t quality, int32_t rate, int16_t size, int16_t channels,
                        InfosQualiteAudio* info);
// The quality 0 to 4 whose nominal rate is nearest the target (the first on ties), 2 when none answers.
int32_t ChoisitQualiteExport(int32_t kind, int32_t kbits, int32_t rate, int16_t size, int16_t channels);

// The writers' positions and counts back to none.
void ResetEcrituresAudio();
