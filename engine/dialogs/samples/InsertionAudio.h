// The audio-track builder of an audio import: the samples of an import's temporary file become
// the document's audio-track staves, or go into an existing track.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// The import's samples (interleaved frames, host order, 8-bit ones unsigned) in temporary file
// `slot`, which this takes over (disposed of in every case). Without a destination staff: a
// mono sound gives one new audio-track staff with pan 64, a stereo one two adjacent staves
// with pans 0 and 127, added to the document's current score; with one, the sound (its
// channels mixed) is written into it from sample `position`, converted to its format. The
// score gets the measures the tracks need. True on success.
bool InsereAudioImporte(DocumentPartition* doc, int16_t slot, const char* path, PorteeHandle destination,
                        int32_t position, int32_t rate, bool stereo, int16_t bits, bool sign, int16_t flag);
// A new audio-track staff at the end of the score with an empty stream of the rate and
// width, shown, at full volume and the pan; null on failure.
PorteeHandle NouvellePisteAudio(PartitionHandle score, int32_t rate, int16_t bits, int16_t pan);
// After tracks were added or grew: the metronome instrument, the measures the tracks need and
// the score's layout, the general view's staff entries.
void FinaliseAjoutPistes(DocumentPartition* doc);
