// Fuzz entry point of the jump-target block of the score record, read at a version whose
// names are MacRoman and at one whose names are UTF-8; what is read is written again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/stream/ChampsFlux.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/PartitionFichier.h"
#include "engine/score/ReglagesMarques.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int32_t version : {2367, 2368}) {
    const int32_t avant = SetReadVersion(version);
    OuvreFluxTampon(data, static_cast<int32_t>(size));
    Handle h = nullptr;
    LitCibles(&h);
    RestaureFlux();
    SetReadVersion(avant);
    if (h == nullptr) continue;
    const int32_t n = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(CibleSaut));
    for (int32_t i = 0; i < n; ++i)
      if (std::memchr(reinterpret_cast<const CibleSaut*>(*h)[i].nom, 0, 256) == nullptr) __builtin_trap();
    Handle out = IxelNewHandle(0, FourCC("fuzz"));
    OuvreFluxMemoire(out);
    EcritCibles(h);
    FermeFluxMemoire();
    IxelDisposeHandle(out);
    IxelDisposeHandle(h);
  }
  return 0;
}
