// Fuzz entry point of the VorWeb chunk search and dump: the bytes as a chunk tree, walked by
// FindChunk down every first child of each type met and dumped whole; every element entered
// lies within the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "jukebox/VorWebChunks.h"

namespace {

void VwfParcourt(const ChunkCursor& c, int depth) {
  if (depth > 12) return;
  for (const char* type : {"Vorweb", "Header", "Graphics", "Score", "Picture", "FileList", "File", "Lyrics",
                           "AreaList", "Area"}) {
    for (int32_t n = 0; n < 3; ++n) {
      ChunkCursor k = c;
      if (!FindChunk(&k, type, nullptr, n)) break;
      FUZZ_CHECK(k.data && k.base >= 0 && k.end >= 0 &&
                 static_cast<size_t>(k.base) + static_cast<size_t>(k.end) <= k.data->size());
      VwfParcourt(k, depth + 1);
    }
  }
  for (const char* name : {"name", "type", "version"}) {
    ChunkCursor k = c;
    if (FindChunk(&k, "TagStr", name, 0))
      FUZZ_CHECK(static_cast<size_t>(k.base) + static_cast<size_t>(k.end) <= k.data->size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VwfParcourt(CursorOverBytes(std::vector<uint8_t>(data, data + size)), 0);
  std::string dump;
  DumpChunks(0, data, static_cast<int32_t>(size), false, &dump);
  return 0;
}
