#include "engine/samples/Echantillons.h"

#include <cstring>

#include "toolkit/memory/IxelMemory.h"

int32_t TailleDonneesEchantillon(Handle sample) {
  if (sample == nullptr) return 0;
  int32_t n = IxelGetHandleSize(sample) - static_cast<int32_t>(sizeof(EnteteEchantillon));
  return n > 0 ? n : 0;
}

// Least form: a copy of the sample with the new bits, rate and format flags in its header; the data
//   are neither converted nor coded.
Handle CvtBuffDugit(Handle sample, int16_t bits, uint32_t rate, uint16_t targetFlags) {
  if (sample == nullptr || IxelGetHandleSize(sample) < static_cast<int32_t>(sizeof(EnteteEchantillon)))
    return nullptr;
  Handle copy = IxelHandToHand(sample, FourCC("T020"));
  if (copy == nullptr) return nullptr;
  EnteteEchantillon h;
  std::memcpy(&h, *copy, sizeof h);
  h.flags = targetFlags ? targetFlags : static_cast<uint16_t>(h.flags & ~kEchantillonCodes);
  if (bits > 0) h.bits = static_cast<uint16_t>(bits);
  if (rate > 0) h.rate = rate;
  std::memcpy(*copy, &h, sizeof h);
  return copy;
}

// Least form: false (no sound bank).
bool ChargeEchantillonsInstrument(InstrumentRecord*) { return false; }

// Least form: the zones keep their order.
void TrieEchantillonsInstrument(InstrumentRecord*) {}
