#include "engine/dialoghelpers/Dossiers.h"

#include <cctype>
#include <cstdint>

#include "engine/dialoghelpers/VersionApplication.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/files/IxelFiles.h"

OSErr VaDossierTemporaire() { return UseTemporaryFolder(); }

// The voices folder is not found at start-up yet: the current folder stays.
OSErr VaDossierVoixVocalith() { return 0; }

void NomDossierProgramme(char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  char name[256];
  CopieNomProduit(name, sizeof name);
  int32_t n = 0;
  for (; name[n] != 0 && n < size - 1; ++n)
    out[n] = name[n] == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(name[n])));
  out[n] = 0;
}

namespace {

OSErr VaDossierXdg(const char* variable, const char* fallback) {
  char name[256];
  NomDossierProgramme(name, sizeof name);
  char path[kIxelPathBufferSize];
  if (!UserFolderPath(variable, fallback, name, path, sizeof path)) return kBadFolderIdErr;
  if (!ChangeToFolderPath(path)) return kBadFolderIdErr;
  return noErr;
}

}  // namespace

OSErr VaDossierUtilisateur() { return VaDossierXdg("XDG_DATA_HOME", ".local/share"); }
OSErr VaDossierPreferences() { return VaDossierXdg("XDG_CONFIG_HOME", ".config"); }
