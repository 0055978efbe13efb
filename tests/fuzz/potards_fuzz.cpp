// 'POTA' slider and 'ROTA' knob resources. First byte: 0 (even) 'POTA', 1 (odd) 'ROTA';
// the rest is the resource.
#include "FuzzSupport.h"

#include "engine/drawing/Potards.h"
#include "engine/drawing/Rotatifs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  const uint8_t which = in.Byte();
  const int64_t left = static_cast<int64_t>(in.size);
  if ((which & 1) == 0) {
    PotardRessource p;
    if (LitRessourcePotard(in.data, left, &p)) {
      int64_t used = 8 + static_cast<int64_t>(p.title.size());
      for (const std::string& label : p.labels) used += 1 + static_cast<int64_t>(label.size());
      FUZZ_CHECK(used <= left);
    }
  } else {
    RotatifRessource r;
    if (LitRessourceRotatif(in.data, left, &r))
      FUZZ_CHECK(9 + static_cast<int64_t>(r.title.size() + r.minLabel.size() + r.maxLabel.size()) <= left);
  }
  return 0;
}
