// Fuzz entry point of the desktopbackground.dat reader: the bytes as the file.
#include <cstddef>
#include <cstdint>

#include "app/prefs/ReglagesGenerauxCfg.h"
#include "engine/score/ReglagesGeneraux.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool ok = LitDonneesFondBureau(data, size);
  const FondBureau& f = ReglagesGeneraux().fond;
  FUZZ_CHECK(ok || (f.kind == 0 && f.donnees == nullptr));
  if (f.donnees != nullptr) FUZZ_CHECK(static_cast<size_t>(GetHandleSize(f.donnees)) + 6 <= size);
  LitDonneesFondBureau(nullptr, 0);
  return 0;
}
