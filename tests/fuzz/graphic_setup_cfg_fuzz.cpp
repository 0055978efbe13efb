// Fuzz entry point of the GraphicSetup.cfg reader: the bytes as the file. A refused file
// leaves the defaults; whatever was read is written and reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/files/GraphicSetupFichier.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

bool MemesOctets(Handle a, Handle b) {
  return a != nullptr && b != nullptr && IxelGetHandleSize(a) == IxelGetHandleSize(b) &&
         std::memcmp(*a, *b, static_cast<size_t>(IxelGetHandleSize(a))) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t n = size > 1 << 20 ? 1 << 20 : static_cast<int32_t>(size);
  GraphicSetup lu;
  const int32_t resultat = LitOctetsGraphicSetupCfg(data, n, &lu);
  FUZZ_CHECK(lu.IsInitialised == 1);
  Handle h = OctetsGraphicSetupCfg(&lu);
  FUZZ_CHECK(h != nullptr);
  if (resultat == kGraphicSetupCfgRefuse) {
    GraphicSetup defaut;
    InitGraphicSetup(&defaut);
    Handle d = OctetsGraphicSetupCfg(&defaut);
    FUZZ_CHECK(MemesOctets(h, d));
    IxelDisposeHandle(d);
  }
  GraphicSetup relu;
  FUZZ_CHECK(LitOctetsGraphicSetupCfg(*h, IxelGetHandleSize(h), &relu) == kGraphicSetupCfgLu);
  IxelDisposeHandle(h);
  return 0;
}
