// Fuzz entry point of the shortcut file reader (default.kbd and imported files): the bytes as
// the file's text. Whatever table they give, its written text reads back to no more entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/prefs/RaccourcisClavier.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  LitTexteRaccourcis(reinterpret_cast<const char*>(data), size);
  const int16_t avant = NbRaccourcis();
  Handle h = TexteRaccourcis();
  FUZZ_CHECK(h != nullptr);
  const std::string texte(*h, static_cast<size_t>(GetHandleSize(h)));
  DisposeHandle(h);
  FUZZ_CHECK(LitTexteRaccourcis(texte.data(), texte.size()));
  FUZZ_CHECK(NbRaccourcis() <= avant);
  VideRaccourcis();
  return 0;
}
