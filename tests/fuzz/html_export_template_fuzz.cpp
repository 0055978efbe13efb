// Fuzz entry point of the web export's template reader: the bytes as htmlvorwebexport.cfg,
// every block expanded for an entry whose texts hold markup. The entry's texts never reach a
// page as markup, and the bytes as a file name never make a path step.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "jukebox/ExportHtmlJukebox.h"
#include "jukebox/ListeJukebox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texte(reinterpret_cast<const char*>(data), size);
  JukeboxHtmlTemplate t{};
  t.kind = 30;
  t.listTitle = "<i>list</i>";
  LitModeleHtmlJukebox(texte, &t);
  // The same entry with markup and with letters in its place: the pages hold as many '<'.
  auto entree = [](const char* mark) {
    JukeboxEntry e{};
    std::snprintf(e.fileName, sizeof e.fileName, "%sx.mus", mark);
    std::snprintf(e.title, sizeof e.title, "%sx", mark);
    std::snprintf(e.author, sizeof e.author, "%s\"", mark);
    std::snprintf(e.remark, sizeof e.remark, "%s@%s", mark, mark);
    std::snprintf(e.webPage, sizeof e.webPage, "ex.org/%s", mark);
    return e;
  };
  const JukeboxEntry balise = entree("<"), lettre = entree("A");
  for (int32_t b = 0; b < kNbBlocsHtml; ++b) {
    const std::string r1 = RemplitModeleJukebox(t, b, &balise, "<x>/");
    const std::string r2 = RemplitModeleJukebox(t, b, &lettre, "Ax>/");
    FUZZ_CHECK(std::count(r1.begin(), r1.end(), '<') == std::count(r2.begin(), r2.end(), '<'));
  }
  const std::string nom = EncodeNomFichierWeb(std::string(texte.c_str()).c_str());
  FUZZ_CHECK(nom.find('/') == std::string::npos);
  FUZZ_CHECK(nom != "." && nom != "..");
  return 0;
}
