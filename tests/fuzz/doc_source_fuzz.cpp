// Fuzz entry point of the documentation sources: arbitrary bytes scanned as an object type's
// file and as a chapter file, the entries sorted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "script/tools/manual/DocSources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  for (bool objectsOnly : {true, false}) {
    std::vector<DocEntry> entries;
    ScanDocText("OstScriptObjectScore.c", text, size, objectsOnly, &entries, nullptr);
    size_t total = 0;
    for (const DocEntry& e : entries)
      for (const std::string& b : e.block) total += b.size();
    if (total > size * 2) std::abort();
    SortDocEntries(&entries);
    ResetDocEntryCounter();
  }
  return 0;
}
