// The robot's fetch reply (a name, '/', a file's bytes) written into a folder of its own: the
// file lands in that folder under a reduced name, or nothing is written.
#include "FuzzSupport.h"

#include <filesystem>
#include <string>

#include "online/index/RobotQuintle.h"
#include "toolkit/folders/IxelFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dossier = fuzzsupport::HomeFile("quintle-reply");
  std::filesystem::create_directories(dossier);
  PushPath("fuzz");
  ChangeToFolderPath(dossier.c_str());
  std::string nom, fichier;
  const int32_t r = EcritReponseQuintle(std::string(reinterpret_cast<const char*>(data), size), &nom, &fichier);
  PopPath("fuzz");
  FUZZ_CHECK(r == 1 || r == 0 || r == -1);
  if (r == 1) {
    FUZZ_CHECK(std::filesystem::path(fichier).parent_path() == std::filesystem::path(dossier));
    FUZZ_CHECK(nom.find('/') == std::string::npos);
  }
  size_t restes = 0;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) {
    std::filesystem::remove(e.path());
    ++restes;
  }
  FUZZ_CHECK(restes == (r == 1 ? 1u : 0u));
  return 0;
}
