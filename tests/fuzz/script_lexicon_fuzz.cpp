// Fuzz entry point of the script dialogs' lexicons: the input as a lexicon file read as
// SetLexicon reads one, then a few keys translated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "script/objects/ScriptDialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzsupport::HomeFile("Fuzz.lex");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  Handle lexicon = ReadLexiconFile(path.c_str());
  FUZZ_CHECK(lexicon != nullptr);
  for (const char* key : {"", "a", "Open", "==", "key"}) {
    const char* text = TranslateWithLexicon(lexicon, key);
    FUZZ_CHECK(text != nullptr && std::strlen(text) <= 2000);
    FUZZ_CHECK(LexiconHasKey(lexicon, key) == (text != key));
  }
  DisposeLexicon(lexicon);
  return 0;
}
