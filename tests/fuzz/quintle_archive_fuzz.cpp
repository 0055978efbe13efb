// A zip archive the robot indexes: every entry written into the archive's folder, indexed
// when it holds music and deleted; nothing is left beside the archive.
#include "FuzzSupport.h"

#include <filesystem>
#include <string>

#include "formats/abc/FichiersAbc.h"
#include "formats/midi/FichiersMidi.h"
#include "online/index/RobotQuintle.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool lecteurs = (InstalleFichiersAbc(), InstalleFichiersMidi(), true);
  (void)lecteurs;
  const std::string dossier = fuzzsupport::HomeFile("quintle-archive");
  std::filesystem::create_directories(dossier);
  const std::string zip = dossier + "/in.zip";
  FUZZ_CHECK(fuzzsupport::WriteFile(zip, data, size));
  PushPath("fuzz");
  ChangeToFolderPath(dossier.c_str());
  Handle sortie = IxelNewHandle(0, FourCC("data"));
  IndexeArchive(zip.c_str(), sortie);
  IxelDisposeHandle(sortie);
  PopPath("fuzz");
  std::filesystem::remove(zip);
  size_t restes = 0;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) {
    std::filesystem::remove_all(e.path());
    ++restes;
  }
  FUZZ_CHECK(restes == 0);
  return 0;
}
