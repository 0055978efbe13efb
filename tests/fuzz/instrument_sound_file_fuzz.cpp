// An instrument sound file (.mui) read into an instrument: a refused file leaves no sound part
// and no sample; a read one has at most 256 zones, writes again with its digest and reads back,
// with the same sound when every zone has a sample kept in no lossy coding.
#include "FuzzSupport.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/files/FichierSonInstrument.h"
#include "engine/instruments/Instruments.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/InstrumentRecord.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

bool SansEchantillon(const InstrumentRecord& r) {
  for (int i = 0; i < kZonesSonsMax; ++i)
    if (r.sons.echantillons[i] != nullptr || r.sons.travail[i] != nullptr || r.sons.derives[0][i] != nullptr ||
        r.sons.derives[1][i] != nullptr)
      return false;
  return true;
}

// Every zone holds a sample kept in no lossy coding: such a sound reads back as it was written.
bool SonFidele(const InstrumentRecord& r) {
  for (int16_t i = 0; i < r.sons.modele.NumberOfDigitalSounds; ++i) {
    Handle h = r.sons.echantillons[i];
    if (h == nullptr || IxelGetHandleSize(h) < static_cast<int32_t>(sizeof(EnteteEchantillon)) ||
        (reinterpret_cast<const EnteteEchantillon*>(*h)->flags & kEchantillonCodes) != 0)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string path = fuzzsupport::HomeFile("sound.mui");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  bool description = false;
  int16_t layers = -1;
  (void)InfosFichierSon(path.c_str(), &description, &layers);
  auto lu = std::make_unique<InstrumentRecord>();
  *lu = InstrumentRecord{};
  InitInstrument(lu.get());
  char texte[501];
  std::memset(texte, 'x', sizeof texte);
  if (!LitFichierSon(path.c_str(), lu.get(), texte)) {
    FUZZ_CHECK(lu->sons.modele.NumberOfDigitalSounds == 0);
    FUZZ_CHECK(SansEchantillon(*lu));
    return 0;
  }
  FUZZ_CHECK(std::memchr(texte, 0, sizeof texte) != nullptr);
  FUZZ_CHECK(lu->sons.modele.NumberOfDigitalSounds >= 0 && lu->sons.modele.NumberOfDigitalSounds <= kZonesSonsMax);
  uint32_t avant[4], apres[4];
  EmpreinteSon(lu.get(), avant);
  const std::string copie = fuzzsupport::HomeFile("again.mui");
  if (EcritFichierSon(copie.c_str(), lu.get(), texte, 0)) {
    FUZZ_CHECK(MemeSonQueFichier(copie.c_str(), avant));
    auto relu = std::make_unique<InstrumentRecord>();
    *relu = InstrumentRecord{};
    InitInstrument(relu.get());
    FUZZ_CHECK(LitFichierSon(copie.c_str(), relu.get(), nullptr));
    EmpreinteSon(relu.get(), apres);
    if (SonFidele(*lu)) FUZZ_CHECK(std::memcmp(avant, apres, sizeof avant) == 0);
    LibereEchantillonsInstrument(relu.get());
  }
  LibereEchantillonsInstrument(lu.get());
  return 0;
}
