// Fuzz entry point of the GENERAL.CFG reader: the bytes as the file's text. Whatever the
// text left in the record, the block written from it reads back whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/prefs/ReglagesGenerauxCfg.h"
#include "engine/prefs/PrefsGenerales.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  InitReglagesGeneraux(1);
  LitTexteReglagesGeneraux(reinterpret_cast<const char*>(data), size);
  Handle h = TexteBlocReglagesGeneraux();
  FUZZ_CHECK(h != nullptr);
  const std::string texte(*h, static_cast<size_t>(GetHandleSize(h)));
  DisposeHandle(h);
  FUZZ_CHECK(LitTexteReglagesGeneraux(texte.data(), texte.size()));
  InitReglagesGeneraux(1);
  return 0;
}
