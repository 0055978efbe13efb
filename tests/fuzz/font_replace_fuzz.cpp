// FontReplace.txt: every line, comment and name length builds a table whose rows are
// terminated names, and every name of the text then resolves without failing.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "toolkit/text/IxelFontNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    FontEntry serif{};
    serif.number = 20;
    std::strcpy(serif.name, "Serif");
    AddFontEntry(&serif);
    return true;
  }();
  (void)ready;
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(std::strlen(text.c_str()));
  FUZZ_CHECK(LoadFontSubstitutions(text.c_str()) == 1);
  int16_t number = 0;
  char substitute[256];
  for (const char* name : {"Default", "Serif", "Times New Roman", "x"}) {
    int16_t r = GetIDFontSelonNom(name, &number, substitute);
    FUZZ_CHECK(r >= 0 && r <= 2);
    FUZZ_CHECK(std::strlen(substitute) < 256);
  }
  return 0;
}
