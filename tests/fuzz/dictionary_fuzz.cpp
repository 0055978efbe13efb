// Fuzz entry point of the interface dictionary: each line of the input up to a 0 byte is
// an entry, the rest a text translated in both variants.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/language/DictionnaireInterface.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelLanguage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  std::string lignes = in.Part(0);
  std::string texte(reinterpret_cast<const char*>(in.data), in.size);
  if (IxelGetLanguage() != kLanguageFrench) IxelSetLanguage(kLanguageFrench);
  Handle d = nullptr;
  size_t debut = 0;
  while (debut <= lignes.size()) {
    size_t fin = lignes.find('\n', debut);
    if (fin == std::string::npos) fin = lignes.size();
    AjouteEntreeDictionnaire(&d, lignes.substr(debut, fin - debut).c_str());
    debut = fin + 1;
  }
  for (int16_t variant : {0, 1}) {
    int32_t compte = 0;
    Ptr p = SubstitueTexteDictionnaire(d, texte.c_str(), variant, &compte);
    FUZZ_CHECK(p != nullptr && compte >= 0);
    IxelDisposePtr(p);
  }
  LibereDictionnaire(d);
  return 0;
}
