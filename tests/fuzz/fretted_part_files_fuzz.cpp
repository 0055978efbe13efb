// Fuzz entry point of the fretted part's files. First byte even: the rest is a neck file
// (.gaf) read into a description, then written into a fretted part record; odd: the rest is
// the user's Guitare.def read into a new fretted part. Counts stay within 0..16 and the
// strings' values within their fields.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/instruments/Instruments.h"
#include "engine/dialogs/instruments/DialogueInstrument.h"
#include "engine/score/Tablature.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void VerifiePartie(TablatureRecord** part) {
  const DonneesFrettees* d = DonneesFretteesPartie(*part);
  FUZZ_CHECK(d != nullptr);
  FUZZ_CHECK((*part)->partKind == PartieFrettee);
  FUZZ_CHECK((*part)->stringCount >= 0 && (*part)->stringCount <= kCordesFretteesMax);
  for (int i = 0; i < (*part)->stringCount; ++i) {
    const CordeFrettee& c = d->strings[i];
    FUZZ_CHECK(c.pitch >= 0 && c.pitch <= 127 && c.fretCount >= 0 && c.fretCount <= 127);
    FUZZ_CHECK(c.firstFret >= 0 && c.firstFret <= 127);
  }
  FUZZ_CHECK((*part)->notationKind >= 0 && (*part)->notationKind <= 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string config = fuzzsupport::Home() + "/config";
  static const bool pret = [] {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    mkdir(config.c_str(), 0700);
    mkdir((config + "/Vorlane").c_str(), 0700);
    return true;
  }();
  (void)pret;
  Handle h = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("fuzz"));
  if (h == nullptr) return 0;
  TablatureRecord** part = reinterpret_cast<TablatureRecord**>(h);
  (*part)->partKind = PartieFrettee;
  if ((data[0] & 1) == 0) {
    const std::string path = fuzzsupport::HomeFile("fuzz.gaf");
    if (fuzzsupport::WriteFile(path, data + 1, size - 1)) {
      DescriptionManche desc{};
      if (LitFichierGaf(path.c_str(), &desc)) {
        FUZZ_CHECK(desc.stringCount >= 0 && desc.stringCount <= 16);
        FUZZ_CHECK(desc.neckNumber >= 0 && desc.neckNumber <= 100);
        DescriptionVersPartie(&desc, part);
        VerifiePartie(part);
      }
    }
  } else if (fuzzsupport::WriteFile(config + "/Vorlane/Guitare.def", data + 1, size - 1)) {
    LitDefautsGuitare(part);
    VerifiePartie(part);
  }
  IxelDisposeHandle(h);
  return 0;
}
