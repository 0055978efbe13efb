// Fuzz entry point of the printable manual reader: the bytes as printable.htm, turned into
// the manual's help index. The index ends with its one zero byte and holds no tag braces
// but those it writes. Then cut into pages in a private manual folder: no file appears
// outside the folder of the pages file.
#include <cstddef>
#include <cstdint>
#include <string>

#include <filesystem>

#include "app/shell/IndexAide.h"
#include "formats/manual/ManualPages.h"
#include "engine/utils/FichiersTemporaires.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  const std::string chemin = fuzzsupport::HomeFile("printable.htm");
  FUZZ_CHECK(fuzzsupport::WriteFile(chemin, data, size));
  int32_t taille = 0;
  const int16_t slot = ConstruitIndexManuelDe(chemin.c_str(), &taille);
  FUZZ_CHECK(slot != 0);
  FUZZ_CHECK(taille >= 1);
  std::string index(static_cast<size_t>(taille), '\0');
  SetPosFichierTemporaire(slot, 0);
  FUZZ_CHECK(LitFichierTemporaire(index.data(), 1, taille, slot) == taille);
  FUZZ_CHECK(index.back() == '\0');
  TempDispose(slot);

  namespace fs = std::filesystem;
  const std::string manual = fuzzsupport::HomeFile("manual");
  std::error_code ec;
  fs::remove_all(manual, ec);
  fs::create_directories(manual + "/lang/pages", ec);
  fs::create_directories(manual + "/templates", ec);
  const char templ[] = "$$MENU$$$$HEADER$$$$TITLE$$$$CONTENT$$$$FOOTER$$";
  FUZZ_CHECK(fuzzsupport::WriteFile(manual + "/templates/template.htm", reinterpret_cast<const uint8_t*>(templ),
                                    sizeof templ - 1));
  const std::string pages = manual + "/lang/pages/printable.htm";
  FUZZ_CHECK(fuzzsupport::WriteFile(pages, data, size));
  const size_t before = fuzzsupport::EntriesUnder(manual), outside = fuzzsupport::EntriesUnder(fuzzsupport::Home());
  FUZZ_CHECK(BuildManualPages(pages.c_str()) == 1);
  const size_t made = fuzzsupport::EntriesUnder(manual + "/lang/pages") - 1;
  FUZZ_CHECK(fuzzsupport::EntriesUnder(manual) == before + made);
  FUZZ_CHECK(fuzzsupport::EntriesUnder(fuzzsupport::Home()) == outside + made);
  for (const auto& e : fs::directory_iterator(manual + "/lang/pages", ec)) FUZZ_CHECK(e.is_regular_file());
  fs::remove_all(manual, ec);
  return 0;
}
