// Fuzz entry point of the VorWeb reader: the bytes as a page or a data file opened from disk
// (the extraction File > Open runs), and as a data file searched for each accepted type. An
// extracted copy lies within the bytes and its name is a safe base name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "jukebox/ArchiveWeb.h"
#include "jukebox/VorWebReader.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  const std::string chemin = fuzzsupport::Home() + "/in.vorweb.bin";
  FILE* f = std::fopen(chemin.c_str(), "wb");
  if (f == nullptr) return 0;
  const bool ecrit = size == 0 || std::fwrite(data, size, 1, f) == 1;
  std::fclose(f);
  if (!ecrit) return 0;
  const std::vector<uint8_t> octets(data, data + size);
  std::vector<uint8_t> copie;
  std::string nom;
  if (ExtractFileFromVorWebBytes(octets, "vor,mus,,xml", &copie, &nom)) {
    FUZZ_CHECK(copie.size() <= size);
    FUZZ_CHECK(nom.find('/') == std::string::npos && nom.find("..") == std::string::npos);
  }
  char n[256];
  if (Handle h = ExtractFileFromVorWeb(chemin.c_str(), "vor,xml", n, sizeof n)) {
    FUZZ_CHECK(std::memchr(n, 0, sizeof n) != nullptr && std::strchr(n, '/') == nullptr);
    IxelDisposeHandle(h);
  }
  const std::string sortie = fuzzsupport::Home() + "/out.vor";
  if (FILE* o = std::fopen(sortie.c_str(), "wb")) {
    const int32_t k = ExtraitPartitionArchiveWeb(chemin.c_str(), o);
    FUZZ_CHECK(k >= 0);
    std::fclose(o);
  }
  return 0;
}
