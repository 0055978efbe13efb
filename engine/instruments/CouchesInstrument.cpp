/*
 * Reads and writes the velocity bounds and output levels of an instrument's sample layers, and
 * counts the layers its zones reach. Getter and setter share one lookup of byte pointers, so the
 * mapping from layer to stored field lives in one place. Bounds without a stored byte read back as
 * fixed values and ignore writes.
 */
#include <algorithm>

#include "engine/instruments/Instruments.h"
#include "toolkit/errors/IxelErrors.h"

namespace {

constexpr int16_t kCouchesMax = 4;

// The stored bytes of layer n: low, low level, high, high level; null where none is stored.
struct OctetsCouche {
  int8_t *bas, *niveauBas, *haut, *niveauHaut;
};

OctetsCouche Octets(SonsNumeriques& s, int16_t n) {
  switch (n) {
    case 0: return {nullptr, &s.Layer1MinOutputPower, &s.Layer1MaxInputValue, &s.Layer1MaxOutputPower};
    case 1: return {&s.Layer2MinInputValue, &s.Layer2MinOutputPower, &s.Layer2MaxInputValue, &s.Layer2MaxOutputPower};
    case 2: return {&s.Layer3MinInputValue, &s.Layer3MinOutputPower, &s.Layer3MaxInputValue, &s.Layer3MaxOutputPower};
    case 3: return {&s.Layer4MinInputValue, &s.Layer4MinOutputPower, nullptr, &s.Layer4MaxOutputPower};
    // Both callers reject n outside 0 to 3 first, because they dereference the level pointers
    // without a test.
    default: return {nullptr, nullptr, nullptr, nullptr};
  }
}

}  // namespace

int16_t NbCouchesInstrument(const InstrumentRecord* instrument) {
  return instrument != nullptr ? CompteCouchesSon(instrument->sons) : 0;
}

int16_t CompteCouchesSon(const SonsNumeriques& s) {
  // The stored count is held to the array size before it drives the loop.
  const int32_t zones = std::clamp<int32_t>(s.modele.NumberOfDigitalSounds, 0, kZonesSonsMax);
  // Starting from -1 makes a record without zones give 0. Zones on layers 0 and 2 give 3: the
  // highest layer counts, not how many are in use.
  int32_t haute = -1;
  for (int32_t i = 0; i < zones; ++i) haute = std::max<int32_t>(haute, s.modele.zones[i].Layer);
  // A layer byte above 3 (from a file) would index past the four layers.
  return static_cast<int16_t>(std::clamp<int32_t>(haute + 1, 0, kCouchesMax));
}

void GetParamLayer(const InstrumentRecord* instrument, int16_t n, int16_t* low, int16_t* lowLevel, int16_t* high,
                   int16_t* highLevel) {
  if (instrument == nullptr) return;
  if (n < 0 || n >= kCouchesMax) {
    IxelDebugTrace("GetParamLayer bad layer number");
    return;
  }
  const OctetsCouche o = Octets(const_cast<SonsNumeriques&>(instrument->sons), n);
  if (low) *low = o.bas ? *o.bas : 0;
  if (lowLevel) *lowLevel = *o.niveauBas;
  if (high) *high = o.haut ? *o.haut : 127;
  if (highLevel) *highLevel = *o.niveauHaut;
}

void SetParamLayer(InstrumentRecord* instrument, int16_t n, int16_t low, int16_t lowLevel, int16_t high,
                   int16_t highLevel) {
  if (instrument == nullptr) return;
  if (n < 0 || n >= kCouchesMax) {
    IxelDebugTrace("SetParamLayer bad layer number");
    return;
  }
  const OctetsCouche o = Octets(instrument->sons, n);
  // The casts keep 8 bits: 0 to 127 reads back unchanged, while 200 would come back as -56.
  if (o.bas) *o.bas = static_cast<int8_t>(low);
  *o.niveauBas = static_cast<int8_t>(lowLevel);
  if (o.haut) *o.haut = static_cast<int8_t>(high);
  *o.niveauHaut = static_cast<int8_t>(highLevel);
}
