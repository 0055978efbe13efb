// Fuzz entry point of the velocity cache reader: the bytes as the cache file of an instrument
// whose samples 0 and 3 have 4 and 6 frames. Read or refused, every block kept agrees with its
// header and its zone; a refused cache keeps nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/instruments/Instruments.h"
#include "engine/synth/Synthe.h"
#include "engine/samples/CacheFiltres.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static InstrumentRecord ins;
  std::memset(&ins, 0, sizeof ins);
  ins.sons.IsCustomDigitalSounds = 1;
  ins.sons.IsVelocityFiltering = 1;
  const int16_t sons[6] = {100, -100, 200, -200, 300, -300};
  ins.sons.travail[0] = NouveauBlocSon(44100u << 16, 60, 0, 4, sons, 4);
  ins.sons.travail[3] = NouveauBlocSon(22050u << 16, 64, 0, 6, sons, 6);
  if (ins.sons.travail[0] == nullptr || ins.sons.travail[3] == nullptr) {
    LibereBanquesEchantillons(&ins);
    return 0;
  }
  const int32_t r = LitCacheFiltre(data, static_cast<int64_t>(size), &ins);
  FUZZ_CHECK(r == kCacheLu || r == kCacheARefaire || r == kCacheAutre);
  for (int32_t z = 0; z < kZonesSonsMax; ++z)
    for (int32_t b = 0; b < 2; ++b) {
      Handle h = ins.sons.derives[b][z];
      if (h == nullptr) continue;
      FUZZ_CHECK(r == kCacheLu && (z == 0 || z == 3));
      EnteteSonSynthe e;
      FUZZ_CHECK(IxelGetHandleSize(h) >= static_cast<int32_t>(sizeof e));
      std::memcpy(&e, *h, sizeof e);
      FUZZ_CHECK(e.nbTrames == (z == 0 ? 4 : 6));
      FUZZ_CHECK(IxelGetHandleSize(h) == static_cast<int32_t>(sizeof e) + 2 * e.nbTrames);
      FUZZ_CHECK(e.debutBoucle >= 0 && e.debutBoucle <= (e.finBoucle & 0x00FFFFFF) &&
                 (e.finBoucle & 0x00FFFFFF) <= e.nbTrames);
    }
  LibereBanquesEchantillons(&ins);
  return 0;
}
