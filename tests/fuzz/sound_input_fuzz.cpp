// Fuzz entry point of the sound input: the bytes as what the capture device gives, read
// through the PCM fake by the level meter, then analysed 512 samples at a time as the pitch
// input's 8-bit blocks. The level stays within 0 to 256 and the analysis within its tracks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/devices/EntreeAudio.h"
#include "engine/devices/Peripheriques.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/sound/IxelPcmFake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetEngineGlobals();
  PcmFake* fake = InstallePcmFake();
  SetPeripheriqueConfiguration(1, "Fuzz input", "fuzz_in");
  fake->entree.assign(data, data + size);
  if (StartVuMetre()) {
    for (int i = 0; i < 8; ++i) {
      const int16_t niveau = NiveauVuMetre();
      FUZZ_CHECK(niveau >= 0 && niveau <= 256);
    }
    StopVuMetre();
  }
  ResetAnalyseFrequences();
  std::vector<uint8_t> bloc(512, 0x80);
  for (size_t debut = 0, t = 0; debut < size && t < 64; debut += 512, ++t) {
    for (size_t i = 0; i < 512; ++i) bloc[i] = debut + i < size ? data[debut + i] : 0x80;
    AnalyseBlocFrequences(bloc.data(), static_cast<int32_t>(46 * t));
    FUZZ_CHECK(GetNbPicsAnalyse() >= 0 && GetNbPicsAnalyse() <= 256);
  }
  RetirePcmFake();
  ResetEngineGlobals();
  return 0;
}
