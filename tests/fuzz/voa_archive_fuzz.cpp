// Multi-score archives: an input is the bytes of a .voa file. It is indexed, each member
// header read, its data copied out and its loading tried (members named as native
// scores are read into a fresh document, freed after); nothing may be written but the
// copy, which never exceeds the archive.
#include <cstdio>

#include "engine/files/ArchivePartitions.h"
#include "FuzzDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzzsupport::HomeFile("in.voa");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  int16_t n = ChargeIndexArchive(path.c_str());
  FUZZ_CHECK(n >= 0);
  std::string copie = fuzzsupport::HomeFile("member.out");
  for (int16_t i = -1; n > 0 && i <= n && i < 16; ++i) {
    MembreArchive e;
    bool lu = LitMembreArchive(i, &e);
    FUZZ_CHECK(!lu || (i >= 0 && i < n && e.longueur <= size));
    FILE* out = std::fopen(copie.c_str(), "wb");
    FUZZ_CHECK(out != nullptr);
    bool extrait = ExtraitMembreArchive(i, out);
    long taille = std::ftell(out);
    std::fclose(out);
    FUZZ_CHECK(extrait == lu);
    FUZZ_CHECK(taille >= 0 && static_cast<size_t>(taille) <= size);
    DocumentPartition* doc = fuzzsupport::NewDocument();
    const int32_t loaded = ChargeDocumentArchive(doc, i);
    FUZZ_CHECK(loaded == 0 || lu);
    fuzzsupport::FreeDocument(doc, loaded != 0);
  }
  LibereIndexArchive();
  std::remove(copie.c_str());
  return 0;
}
