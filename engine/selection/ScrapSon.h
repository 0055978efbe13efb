// The sound scrap: the sound of audio tracks copied into one private temporary file, one
// block per track (rate, bits and sample count as host-order i32, then the samples in the
// stream's own width), read back by paste, insertion and mixing.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct EnteteBlocSon {
  int32_t rate;
  int32_t bits;
  int32_t count;
};
static_assert(sizeof(EnteteBlocSon) == 12);

// The block header at the start of bytes, with `available` bytes from there to the end of
// the scrap (bytes holds at least the first 12 of them). False when the header is cut
// short, names a rate outside 1..768000 Hz or a width other than 8, 16, 24 or 32 bits, or
// more samples than the bytes that follow it hold.
bool LitEnteteBlocSon(const uint8_t* bytes, int64_t available, EnteteBlocSon* out);

bool HasScrapSound();
// The scrap's temporary-file slot, 0 when there is none.
int16_t GetFichierScrapSon();
// Disposes of the scrap and creates an empty one; false when it cannot be created.
bool NouveauScrapSon();
void RembobineScrapSon();
// Appends one block of samples from..to of the stream; false when nothing could be written.
bool EcritBlocScrapSon(int16_t stream, int32_t from, int32_t to);
// Inserts the next block at a sample position, converted to the stream's rate and width;
// the number of samples inserted (0 when the block is refused).
int32_t InsereDataScrapPisteNumerique(int16_t stream, int32_t position);
// Mixes the next block into the stream from min(from, to), over to - from samples or the
// whole block; the scrap then stands at the next block in every case but a refused header.
bool AjouteDataScrapPisteNumerique(int16_t stream, int32_t from, int32_t to);
// Adds count samples of any rate and width into the stream at the position, clipped to
// -2147483648..2147418112 in the common 32-bit form.
bool MixeDataPisteNumerique(int16_t stream, int32_t position, const void* data, int32_t rate, int32_t bits,
                            int32_t count);

// The first audio-track staff of the selection and the selected time in 1/100000 s.
bool GetSelectedAudioRange(PartitionHandle score, PorteeHandle* staff, int32_t* start, int32_t* end);
PorteeHandle GetPremierePisteAudioSelection(PartitionHandle score);
bool SelectionContientPisteAudio(PartitionHandle score);
// The first audio-track staff of the pane's score and the sample of the audio selection's start.
bool GetPositionAudioSelection(DocumentPartition* pane, PorteeHandle* staff, int32_t* sample);

// The selection's sound operations: true when every audio track concerned was handled;
// false when there was nothing to do or a track failed.
bool CopieSelectionScrapSon(PartitionHandle score);
bool SupprimeSonSelection(PartitionHandle score);
// The selected samples of every audio track of the selected staves made silent, the document
// then activated and its score area redrawn; 0.
int16_t EffaceSelectionAudio(DocumentPartition* doc);
bool MixeScrapSonSelection(PartitionHandle score);
// endTicks: the time just after the last sound inserted.
bool InsereScrapSonSelection(PartitionHandle score, int32_t* endTicks);
