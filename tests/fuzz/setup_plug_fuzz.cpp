// Fuzz entry point of the embed settings' reader: the bytes as SetupPlug.cfg. Whatever it
// holds, the switches read are 0 or 1, the extra text is bounded and the parameter string built.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "player/GluePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReglagesIntegration r{};
  ReglagesIntegrationDefaut(&r);
  LitReglagesIntegration(reinterpret_cast<const char*>(data), size, &r);
  for (uint8_t v : {r.title, r.name, r.menu, r.play, r.tempo, r.print, r.save, r.transp, r.info, r.timeSlider,
                    r.page, r.ratio, r.next})
    FUZZ_CHECK(v <= 1);
  FUZZ_CHECK(strnlen(r.extra, sizeof r.extra) < sizeof r.extra);
  char s[700];
  ConstruitParametresIntegration(r, s, sizeof s);
  FUZZ_CHECK(std::strncmp(s, "width=", 6) == 0);
  return 0;
}
