// Tutorial index pages and their settings: the bytes as tutorials.htm read into records, then
// as Tutorials.cfg applied to them; the search, the help pieces and the settings written and
// read back.
#include "FuzzSupport.h"

#include <string>

#include "player/IndexTutoriels.h"
#include "toolkit/encodings/IxelHtmlText.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void IgnorePiece(void* context, const char* piece) {
  size_t* total = static_cast<size_t*>(context);
  while (*piece++) ++*total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string chemin = fuzzsupport::HomeFile("tutorials.htm");
  if (!fuzzsupport::WriteFile(chemin, data, size)) return 0;
  Handle texte = LitTexteHtml(chemin.c_str(), "$FIN:");
  if (texte != nullptr) {
    LitTexteIndexTutoriels(*texte);
    IxelDisposeHandle(texte);
  }
  LitTexteTutorielsCfg(std::string(reinterpret_cast<const char*>(data), size));
  for (int32_t i = 0; i < NbTutoriels(); ++i) Tutoriel(i)->listed = static_cast<uint8_t>(i & 1);
  const std::string recherche(reinterpret_cast<const char*>(data) + size / 2, size - size / 2 < 20 ? size - size / 2 : 20);
  ChercheTutoriel(recherche.c_str(), NbTutoriels() / 2);
  size_t total = 0;
  ListeTutorielsTexte(IgnorePiece, &total, "A", "B");
  LitTexteTutorielsCfg(TexteTutorielsCfg());
  LibereIndexTutoriels();
  MultiLangue = SeulementNonVus = 0;
  AireTutoriels = Rect{};
  return 0;
}
