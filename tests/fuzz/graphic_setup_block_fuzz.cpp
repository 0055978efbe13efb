// Fuzz entry point of the graphic setup block of native score files: the first byte picks
// the read version (on both sides of each of its rules), the rest is the block.
#include <cstddef>
#include <cstdint>

#include "engine/stream/ChampsFlux.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/GraphicSetupFichier.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int32_t kVersions[] = {1297, 1298, 2402, 2403, 38448, 38449, 38656, 38657, 39168, 39169, 39215,
                                      39216, 39264, 39265};
  const int32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
  const int32_t n = size - 1 > 1 << 20 ? 1 << 20 : static_cast<int32_t>(size - 1);
  GraphicSetup r;
  InitGraphicSetup(&r);
  const int32_t avant = SetReadVersion(version);
  OuvreFluxTampon(data + 1, n);
  ReadGraphicSetup(&r);
  FUZZ_CHECK(GetPos() <= n);
  RestaureFlux();
  SetReadVersion(avant);
  FUZZ_CHECK(r.IsInitialised == 1);
  FUZZ_CHECK(r.DotScale != 0 && r.TupletLineThickNess != 0 && r.SlurGraceThickNess != 0);
  return 0;
}
