// The SoundFont bank import: the input is a bank file ("bank.sf2") imported whole into a
// private sounds folder. Everything written stays inside "bank/" of that folder, one
// instrument file for each counted, and each reads back.
#include "FuzzSupport.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/files/FichierSonInstrument.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/dialogs/samples/ImportSoundFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string sons = [] {
    const std::string d = fuzzsupport::HomeFile("sounds");
    std::filesystem::create_directories(d);
    return d;
  }();
  const std::string path = fuzzsupport::HomeFile("bank.sf2");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  const int32_t ecrits = ImporteBanqueSoundFontDans(path.c_str(), sons.c_str());
  int32_t fichiers = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(sons, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory()) {
      FUZZ_CHECK(it->path() == std::filesystem::path(sons) / "bank");
      continue;
    }
    FUZZ_CHECK(it->path().parent_path() == std::filesystem::path(sons) / "bank");
    FUZZ_CHECK(it->path().extension() == ".mui");
    ++fichiers;
    auto ins = std::make_unique<InstrumentRecord>();
    *ins = InstrumentRecord{};
    InitInstrument(ins.get());
    FUZZ_CHECK(LitFichierSon(it->path().c_str(), ins.get(), nullptr));
    FUZZ_CHECK(ins->sons.modele.NumberOfDigitalSounds >= 0 && ins->sons.modele.NumberOfDigitalSounds <= kZonesSonsMax);
    LibereEchantillonsInstrument(ins.get());
  }
  FUZZ_CHECK(ecrits < 0 ? fichiers == 0 : ecrits == fichiers);
  std::filesystem::remove_all(std::filesystem::path(sons) / "bank", ec);
  std::filesystem::remove(path, ec);
  return 0;
}
