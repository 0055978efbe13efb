// Fuzz entry point of the manual's index: arbitrary bytes as an index file's text and as a
// manual text the index is built from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "script/tools/manual/ManualFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  for (const std::string& name : ParseManualIndex(text, size))
    if (name.empty() || name.size() > 255) std::abort();
  if (BuildManualIndexText(text, size).size() > size) std::abort();
  return 0;
}
