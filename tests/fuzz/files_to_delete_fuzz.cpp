// Fuzz entry point of the start-up deletion list: the bytes as ToDelete.txt of the user
// data folder. Whatever it names, a file outside the program's folders stays and the list
// goes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/editing/FichiersASupprimer.h"
#include "engine/paths/Dossiers.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dehors = fuzzsupport::HomeFile("outside.txt");
  static const bool pret = fuzzsupport::WriteFile(dehors, reinterpret_cast<const uint8_t*>("x"), 1);
  FUZZ_CHECK(pret);
  char avant[kIxelPathBufferSize], dossier[kIxelPathBufferSize];
  FUZZ_CHECK(GetCurrentDirPath(avant, sizeof avant) != nullptr);
  PushPath("");
  FUZZ_CHECK(VaDossierUtilisateur() == noErr);
  FUZZ_CHECK(GetCurrentDirPath(dossier, sizeof dossier) != nullptr);
  PopPath("");
  const std::string liste = std::string(dossier) + "/ToDelete.txt";
  FUZZ_CHECK(fuzzsupport::WriteFile(liste, data, size));
  SupprimeFichiersListes();
  FUZZ_CHECK(FileExists(dehors.c_str()));
  FUZZ_CHECK(!FileExists(liste.c_str()));
  char apres[kIxelPathBufferSize];
  FUZZ_CHECK(GetCurrentDirPath(apres, sizeof apres) != nullptr && std::string(apres) == avant);
  return 0;
}
