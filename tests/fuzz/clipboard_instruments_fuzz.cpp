// The clipboard's instruments ('INST'): any data gives either no instruments or a block of
// records read within the data, freed whole.
#include "FuzzSupport.h"

#include "engine/score/InstrumentRecord.h"
#include "engine/selection/CommandesSelection.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(size), FourCC("INST"), data);
  Handle h = LitInstrumentsPressePapiers();
  if (h != nullptr) {
    const int32_t n = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(InstrumentRecord));
    FUZZ_CHECK(n > 0 && static_cast<size_t>(n) <= size / 2);
    for (int32_t i = 0; i < n; ++i) {
      const InstrumentRecord& r = reinterpret_cast<const InstrumentRecord*>(*h)[i];
      FUZZ_CHECK(r.sons.modele.NumberOfDigitalSounds >= 0 && r.sons.modele.NumberOfDigitalSounds <= kZonesSonsMax);
    }
  }
  LibereInstrumentsPressePapiers(h);
  ZeroScrap();
  return 0;
}
