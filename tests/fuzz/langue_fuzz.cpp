// Fuzz entry point of the language files and tab resources: the first byte picks the
// language, then parts split at 0xFF bytes: Langue.cfg bytes, a 'Tong' list, an 'Ongl'
// tab, a DICT file's text and a text translated with it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/language/DictionnaireInterface.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  LangueProgramme = static_cast<int16_t>(in.Byte() % kNbLangues);
  std::string cfg = in.Part(0xFF), tong = in.Part(0xFF), ongl = in.Part(0xFF), dico = in.Part(0xFF);
  std::string texte(reinterpret_cast<const char*>(in.data), in.size);

  int16_t langue = DecodeFichierLangue(reinterpret_cast<const uint8_t*>(cfg.data()), cfg.size());
  FUZZ_CHECK(cfg.size() >= 4 || langue == -1);

  int16_t ids[64];
  int32_t n = DecodeTong(reinterpret_cast<const uint8_t*>(tong.data()), tong.size(), ids, 64);
  FUZZ_CHECK(n == -1 || static_cast<size_t>(n) * 2 + 2 <= tong.size());

  char title[64];
  int16_t ditl = 0;
  if (DecodeOngl(reinterpret_cast<const uint8_t*>(ongl.data()), ongl.size(), title, &ditl))
    FUZZ_CHECK(std::strlen(title) < 64);

  Dictionnaire d = nullptr;
  LitDictionnaireTexte(dico.data(), static_cast<int32_t>(dico.size()), &d);
  for (bool expand : {false, true}) {
    const char* out = TraduitTexteDictionnaire(texte.c_str(), d, expand);
    FUZZ_CHECK(std::strlen(out) < kTailleTamponTraduction);
  }
  LibereDictionnaire(d);
  LangueProgramme = -1;
  return 0;
}
