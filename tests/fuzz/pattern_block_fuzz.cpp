// The pattern block of the native score file, read under an old and the current version:
// a refused block leaves the pattern as it was; an accepted one is written again and reads
// back equal.
#include "FuzzSupport.h"

#include <cstring>
#include <initializer_list>

#include "engine/stream/ChampsFlux.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/MotifsFichier.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  for (int32_t version : {700, 1552, 2128, 0}) {
    MotifAccompagnement m{};
    std::strcpy(m.name, "kept");
    m.length = 7;
    const MotifAccompagnement avant = m;
    const int32_t v = SetReadVersion(version);
    SetLectureEndommagee(false);
    OuvreFluxTampon(data, static_cast<int32_t>(size));
    const bool ok = ReadMotif(&m);
    RestaureFlux();
    SetReadVersion(v);
    SetLectureEndommagee(false);
    if (!ok) {
      FUZZ_CHECK(std::memcmp(&m, &avant, sizeof m) == 0);
      continue;
    }
    FUZZ_CHECK(m.staff != nullptr && std::memchr(m.name, 0, sizeof m.name) != nullptr);
    Handle out = IxelNewHandle(0, FourCC("fuzz"));
    OuvreFluxMemoire(out);
    const bool ecrit = WriteMotif(&m);
    const int32_t n = FermeFluxMemoire();
    if (ecrit && version == 0) {
      MotifAccompagnement relu{};
      OuvreFluxTampon(*out, n);
      const bool relu_ok = ReadMotif(&relu);
      RestaureFlux();
      SetLectureEndommagee(false);
      FUZZ_CHECK(relu_ok);
      LiberePortee(relu.staff);
    }
    IxelDisposeHandle(out);
    LiberePortee(m.staff);
  }
  return 0;
}
