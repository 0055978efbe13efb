/*
 * Adapts the toolkit's WAV calls to the reader and builder of FichiersWav: one locates the samples
 * of a WAV image in memory, the other returns a new handle with the header bytes alone.
 */
#include "toolkit/sound/IxelWav.h"

#include <cstring>
#include <vector>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/FichiersWav.h"

// On success *data moves forward to the first sample, inside the same buffer. On failure *data and
// the outputs keep their values.
bool ParseWavHeader(const uint8_t** data, int32_t length, int32_t* dataSize, int32_t* rate,
                    int16_t* bits, int16_t* channels) {
  if (!data || !*data || length < 12) return false;
  InfosEnteteWav h;
  if (LitEnteteWavMemoire(*data, static_cast<size_t>(length), &h) != ErreurWav::kAucune) return false;
  *data += h.debutDonnees;
  if (dataSize) *dataSize = h.tailleDonnees;
  if (rate) *rate = h.frequence;
  if (bits) *bits = h.bits;
  if (channels) *channels = h.canaux;
  return true;
}

Handle MakeWavHeader(int32_t rate, int16_t bits, int16_t channels, int16_t, int32_t frames,
                     int32_t loopStart, int32_t loopEnd, int32_t, int32_t* dataLength) {
  if (rate < 1 || rate > 768000 || (bits != 8 && bits != 16 && bits != 24 && bits != 32) || channels < 1 ||
      channels > 8 || frames < 0)
    return nullptr;
  // Multiplied in 64 bits because the product can exceed 32; the 80 bytes leave room for the
  // header.
  if (static_cast<int64_t>(frames) * channels * (bits / 8) > 0x7FFFFFFF - 80) return nullptr;
  int32_t octets = 0;
  const std::vector<uint8_t> tete = ConstruitEnteteWav(rate, bits, channels, frames, loopStart, loopEnd, -1, &octets);
  if (tete.empty()) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(tete.size()), FourCC("wavh"));
  if (!h) return nullptr;
  std::memcpy(*h, tete.data(), tete.size());
  if (dataLength) *dataLength = octets;
  return h;
}
