// Fuzz entry point of the completion dictionary: arbitrary bytes as "vorscriptdictionary.dat",
// and as a manual text its words are collected from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "script/tools/manual/ManualFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::HomeFile("vorscriptdictionary.dat");
  std::vector<ManualWord> words;
  if (fuzzsupport::WriteFile(path, data, size) && ReadScriptDictionaryFile(path.c_str(), &words) &&
      words.size() > size)
    std::abort();
  CollectManualWords(reinterpret_cast<const char*>(data), size);
  return 0;
}
