// Fuzz entry point of the SoundFont import: the input is the bank file; every row of both list
// modes is imported into a zone of an instrument, whose stored zones are then sorted. Samples
// never come from beyond the data, loops stay inside their sample.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/instruments/Instruments.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/SoundFont.h"
#include "engine/dialogs/samples/ImportSoundFont.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (f == nullptr) return 0;
  auto t = std::make_unique<TablesSoundFont>();
  if (LitTablesSoundFontDans(f, t.get()) == 1) {
    auto ins = std::make_unique<InstrumentRecord>();
    *ins = InstrumentRecord{};
    for (int16_t mode : {kZonesParInstrument, kZonesParZone}) {
      std::vector<ZoneSoundFont> rows = ListeZonesSoundFont(*t, mode, 0);
      int16_t zone = 0;
      for (ZoneSoundFont& r : rows) {
        FUZZ_CHECK(std::memchr(r.text, 0, sizeof r.text) != nullptr);
        if (!ImporteZoneSoundFont(&r, f, *t, ins.get(), zone)) continue;
        Handle h = ins->sons.echantillons[zone];
        EnteteEchantillon e;
        std::memcpy(&e, *h, sizeof e);
        FUZZ_CHECK(e.valeurs[2] > 0 && e.valeurs[2] <= t->nbEchantillons);
        FUZZ_CHECK(IxelGetHandleSize(h) == kTailleEnteteEchantillon + 2 * e.valeurs[2]);
        FUZZ_CHECK(e.valeurs[0] >= 0 && e.valeurs[0] <= e.valeurs[1] && e.valeurs[1] <= e.valeurs[2]);
        ins->sons.modele.NumberOfDigitalSounds = static_cast<int16_t>(zone + 1);
        zone = static_cast<int16_t>((zone + 1) % kZonesSonsMax);
      }
      TrieEchantillonsInstrument(ins.get());
      FUZZ_CHECK(ins->sons.modele.NumberOfDigitalSounds >= 0 && ins->sons.modele.NumberOfDigitalSounds <= kZonesSonsMax);
    }
    LibereEchantillonsInstrument(ins.get());
  }
  std::fclose(f);
  return 0;
}
