// Fuzz entry point of the album file reader: the bytes as Album1.dat opened by the album
// window. Every clip read lies within the file, its records within its data, and the album
// compacted on closing opens again with the same clips.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "jukebox/FichierAlbum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::HomeFile("Album1.dat");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  FichierAlbum a{};
  if (!OuvreFichierAlbum(path.c_str(), &a)) return 0;
  std::vector<std::string> noms;
  for (size_t i = 0; i < a.index.size(); ++i) {
    const EnteteClip& h = a.index[i];
    FUZZ_CHECK(std::memchr(h.name, 0, sizeof h.name) != nullptr);
    FUZZ_CHECK(h.offset + static_cast<int64_t>(kTailleEnteteClip) + h.pictureSize + h.dataSize <= a.size);
    std::vector<uint8_t> image, donnees;
    FUZZ_CHECK(LitClipAlbum(&a, static_cast<int32_t>(i), &image, &donnees));
    size_t total = 0;
    for (const RecordClip& r : RecordsClip(donnees)) total += 8 + r.bytes.size();
    FUZZ_CHECK(total <= donnees.size());
    noms.push_back(h.name);
  }
  const bool lectureSeule = a.readOnly;
  FUZZ_CHECK(FermeFichierAlbum(&a));
  if (!lectureSeule && !noms.empty()) {
    FUZZ_CHECK(OuvreFichierAlbum(path.c_str(), &a));
    FUZZ_CHECK(a.index.size() == noms.size());
    for (size_t i = 0; i < noms.size(); ++i) FUZZ_CHECK(noms[i] == a.index[i].name);
    FermeFichierAlbum(&a);
  }
  return 0;
}
