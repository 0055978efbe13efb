/*
 * Decodes MPEG audio into a sample stream, trimming the start and forcing an exact length.
 * DecodeMpegFlux reads the bytes and passes them to DecodeMpegFluxMemoire, which runs the decoder
 * with EcritBlocFlux as its callback. A SortieFlux carries the counts of samples still to drop,
 * fade and write from one block to the next. Once decoding ends, the stream position shows how
 * much silence is missing.
 */
#include "engine/audio/DecodageMpegFlux.h"

#include <algorithm>
#include <vector>

#include "engine/audio/Flux.h"
#include "engine/codecs/Codecs.h"
#include "engine/stream/FluxMemoire.h"

namespace {

struct SortieFlux {
  int16_t flux = 0;
  int32_t aEcrire = 0, aSauter = 0, fondu = 0;
  bool echec = false, stereo = false;
  std::vector<int32_t> valeurs;
};

// The block's first channel: the samples to drop go, the first 104 rise from 0, the rest
// is written up to the expected count.
void EcritBlocFlux(const int16_t* samples, int32_t values, void* user) {
  auto* s = static_cast<SortieFlux*>(user);
  // The callback cannot stop the decoder, so blocks after a failed write are ignored.
  if (s->echec) return;
  const int32_t pas = s->stereo ? 2 : 1;
  s->valeurs.clear();
  for (int32_t i = 0; i < values; i += pas) {
    // The count runs across blocks: a drop of 600 uses up a block of 576 frames and 24 of the
    // next.
    if (s->aSauter > 0) {
      --s->aSauter;
      continue;
    }
    if (s->aEcrire <= 0) break;
    int32_t v = samples[i];
    // Sample number 52 with a value of 10400 becomes 52 * 10400 / 104 = 5200.
    if (s->fondu < 104) v = s->fondu++ * v / 104;
    // Moves the 16-bit value to the top of 32 bits; -32768 gives exactly the 32-bit minimum.
    s->valeurs.push_back(v * 65536);
    --s->aEcrire;
  }
  const int32_t n = static_cast<int32_t>(s->valeurs.size());
  if (n > 0 && WriteFlux32b(s->valeurs.data(), n, s->flux) != n) s->echec = true;
}

}  // namespace

int32_t DecodeMpegFluxMemoire(int16_t stream, const uint8_t* data, int32_t length, int32_t expected, int32_t drop) {
  if (expected < 0) return -1;
  const int32_t debut = PositionFlux(stream);
  if (data == nullptr || length <= 0) return -1;
  int32_t rate = 0;
  bool stereo = false;
  SortieFlux s;
  s.flux = stream;
  s.aEcrire = expected;
  s.aSauter = std::max(drop, 0);
  // The channel count, from the first header, before any block.
  s.stereo = PremierEnteteMpegStereo(data, length);
  if (DecodeMpegMemoire(data, length, EcritBlocFlux, &s, &rate, &stereo) != 0 || s.echec) return -1;
  const int32_t d = PositionFlux(stream) - debut;
  // With 1000 expected and 900 written, 100 samples of silence follow.
  if (d < expected && AjouteSilenceFlux(stream, expected - d) == 0) return -1;
  if (d > expected) SetPosFlux(stream, debut + expected);
  return 0;
}

int32_t DecodeMpegFlux(int16_t stream, int32_t byteCount, int32_t expected, int32_t drop) {
  // Checked before allocating, so a damaged length cannot ask for a buffer larger than the
  // remaining input.
  if (byteCount <= 0 || byteCount > OctetsRestantsFlux()) return -1;
  std::vector<uint8_t> octets(static_cast<size_t>(byteCount));
  if (!ReadBlock(octets.data(), byteCount)) return -1;
  return DecodeMpegFluxMemoire(stream, octets.data(), byteCount, expected, drop);
}
