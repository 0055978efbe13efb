// Zip archives of scores: an input is the bytes of a .zip file. Its score entry is
// chosen (the first), extracted and opened; nothing may stay behind in the temporary
// folder and nothing may be written outside it.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/files/Chargement.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "formats/archives/ArchivesZip.h"

namespace {


bool Lecteur(DocumentPartition*, FILE* f) {
  char b[16];
  return std::fread(b, 1, sizeof b, f) > 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool pret = false;
  static std::string temp;
  if (!pret) {
    temp = fuzzsupport::HomeFile("tmp");
    std::filesystem::create_directories(temp);
    SetDossierTemporairePrefere(temp.c_str());
    FUZZ_CHECK(InitDossierTemporaire());
    SetChoixEntreeZip([](const char* const*, int16_t) -> int16_t { return 0; });
    SetLecteurPartition(Lecteur);
    SetTailleMaxEntreeZip(1 << 20);
    pret = true;
  }
  std::string path = fuzzsupport::HomeFile("in.zip");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  size_t avant = fuzzsupport::EntriesUnder(fuzzsupport::Home());
  DocumentPartition doc{};
  bool lu = LitArchiveZip(&doc, path.c_str(), -1, false);
  FUZZ_CHECK(!lu || std::strchr(doc.path, '/') == nullptr);
  FUZZ_CHECK(fuzzsupport::EntriesUnder(fuzzsupport::Home()) == avant);
  return 0;
}
