// The streams of the audio-track staves while a score plays through the synthesizer: each
// track's samples read ahead into a ring of 5 ms blocks (under lock 257) and converted one block
// at a time into its channel, resampled to the output's block with a volume ramp.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// One segment of a range play's list: the track's blocks first to last (-1: open end), or
// silence over them. An entry with both blocks -1 ends the list.
struct SegmentFlux {
  int32_t premier;
  int32_t dernier;
  uint8_t silence;
  uint8_t inutilise;
};

// One stream entry, for the channel of an audio-track staff.
struct FluxAudio {
  int16_t portee;           // staff index in the played score
  uint8_t libre;            // 1: the slot is unused
  uint8_t dernierResultat;  // of the last block conversion
  int16_t volume;           // staff volume of the previous block, 1/64 (64 unity)
  uint8_t flux;             // the entry streams an audio track
  uint8_t verrouPlage;      // range play takes the range's blocks directly (one segment)
  int16_t bits;             // the track's sample width
  int32_t taux;             // the track's frames a second
  int32_t tailleBloc;       // frames of one ring block (GetTailleBlocAudio)
  int16_t tailleAnneau;     // blocks in the ring
  int32_t* anneau;          // tailleAnneau blocks of 32-bit samples (full scale 2^31)
  int16_t indexLecture;     // next block to convert; negative: blocks to wait before the track
  int16_t indexRemplissage; // next block to fill
  int32_t blocFichier;      // next block of the track to read, -1 none (silence)
  uint8_t aPreparer;        // the first render prepares the entry at the play position
  int16_t entreeListe;      // current segment of the list
  int16_t nbListe;          // segments in the list (end entry included), 0: straight on
  int16_t capaciteListe;    // room of the list, sized when the entry is made
  SegmentFlux* liste;
};

// Frames a block at the rate: round(rate x 220 / 44100).
int32_t GetTailleBlocAudio(int32_t rate);
// The track's block for time t (ticks): through the play order when follow is set (in range play
// t is written and taken to its first pass), else through the written order.
int32_t GetBlocFluxAudio(PartitionHandle score, const FluxAudio* entry, int32_t t, bool follow);

// Makes an entry with its ring for each channel of the channel table that plays an audio-track
// staff of the score; the entries are prepared at the play position by their first render.
// False when memory is short (the entries made play, the others stay silent).
bool OuvreFluxAudio(PartitionHandle score);
// Frees every entry (the output no longer renders).
void FermeFluxAudio();
// The entry of a channel, null none.
FluxAudio* GetFluxAudio(int32_t canal);
// Moves the channel's stream to time t: the track's block of t, the ring emptied, the start held
// back by the score's lead. In range play (play kind 1) the list of segments of the range: with
// the range lock one segment, else one per run of measures that follow one another in the play
// order and a silent one per measure outside it. Fills the rings after it unless a fill runs.
void PrepareFluxAudio(int32_t canal, int32_t t);
// Fills every ring ahead of its play index, at most 100 blocks a stream.
void PrechargeFluxAudio();
// While a score plays and no fill runs: PrechargeFluxAudio; without waiting, only when lock 257
// is free at once (the pass is skipped otherwise).
void ServiceFluxAudio(bool attendre);
// One ring block converted into n interleaved stereo frames of out at the volume in percent and
// a full scale of 2^(bits - 1): 1, or 0 with silence (nothing plays, the count-in, the staff
// not played, the ring dry or the start held back).
int32_t MixeBlocFluxAudio(int32_t canal, int32_t volume, int32_t bits, int32_t* out, int32_t n);
// Installs the streams as the synthesizer's stream source.
void InstalleFluxAudioSynthe();
