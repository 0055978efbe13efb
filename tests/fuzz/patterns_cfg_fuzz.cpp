// The pattern library's index "Patterns.cfg": a refused file leaves the index as it was; an
// accepted one names only files inside the library and is written back and read again.
#include "FuzzSupport.h"

#include <cstring>
#include <string>

#include "engine/dialogs/patterns/BibliothequeMotifs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Tells whether a subfolder text stays below the library folder. The fuzz entry seeds an index
// with one known entry and reads the input over it from a file. After a refusal the seed must
// still be there; after an acceptance each entry's texts are checked, and a non-empty index must
// survive a write and a second read with the same count.
bool Interieur(const char* s) {
  if (s[0] == '/' || std::strchr(s, '\\') != nullptr) return false;
  // With a slash at both ends, one search finds ".." as a first, middle or last component: "../a"
  // becomes "/../a/" and is refused, while "a..b" passes.
  std::string t = "/";
  t += s;
  t += '/';
  return t.find("/../") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string path = fuzzsupport::HomeFile("Patterns.cfg");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  IndexMotifs index{};
  index.versions[1] = 41;
  index.entryCount = 1;
  index.entries = IxelNewHandleClear(sizeof(EntreeMotif), FourCC("Mot "));
  std::strcpy(reinterpret_cast<EntreeMotif*>(*index.entries)->name, "kept");
  std::strcpy(reinterpret_cast<EntreeMotif*>(*index.entries)->extension, "vor");
  if (!LitIndexMotifs(path.c_str(), &index)) {
    FUZZ_CHECK(index.entryCount == 1 && index.versions[1] == 41);
    FUZZ_CHECK(std::strcmp(EntreesMotifs(&index)[0].name, "kept") == 0);
  } else {
    const int32_t n = index.entryCount;
    for (int32_t i = 0; i < n; ++i) {
      const EntreeMotif& e = EntreesMotifs(&index)[i];
      // The terminators are checked first, since the next check reads these fields as C strings.
      FUZZ_CHECK(std::memchr(e.name, 0, sizeof e.name) && std::memchr(e.subfolder, 0, sizeof e.subfolder) &&
                 std::memchr(e.info, 0, sizeof e.info));
      FUZZ_CHECK(std::strchr(e.name, '/') == nullptr && Interieur(e.subfolder));
    }
    if (n > 0) {
      FUZZ_CHECK(EcritIndexMotifs(path.c_str(), &index));
      IndexMotifs relu{};
      FUZZ_CHECK(LitIndexMotifs(path.c_str(), &relu));
      FUZZ_CHECK(relu.entryCount == n);
      LibereIndexMotifs(&relu);
    }
  }
  // Runs on both paths, releasing either the seeded entry or the ones read.
  LibereIndexMotifs(&index);
  return 0;
}
