// Fuzz entry point of the ID3 tag reader: the bytes are the start of a file. Every text it
// gives is made of bytes of the tag (at most twice its size once in UTF-8).
#include <cstddef>
#include <cstdint>

#include "engine/audio/TagsID3.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TagsLus t = LitTagsId3Octets(data, size);
  if (!t.lu) {
    FUZZ_CHECK(t.titre.empty() && t.compositeur.empty() && t.commentaire.empty());
    return 0;
  }
  FUZZ_CHECK(t.titre.size() <= 2 * size && t.compositeur.size() <= 2 * size && t.commentaire.size() <= 2 * size);
  return 0;
}
