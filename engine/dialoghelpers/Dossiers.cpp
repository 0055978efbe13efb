/*
 * Makes one of the program's own places the current folder: temporary, user data, preferences,
 * cursors or icons. The user folders are built from an XDG variable and a name derived from the
 * product name, the cursors and icons from the install folder. The current folder is shared state,
 * so a relative path used afterwards depends on which call ran last.
 */
#include "engine/dialoghelpers/Dossiers.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "engine/dialoghelpers/VersionApplication.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/files/IxelFiles.h"

OSErr VaDossierTemporaire() { return UseTemporaryFolder(); }

// The voices folder is not found at start-up yet: the current folder stays.
OSErr VaDossierVoixVocalith() { return 0; }

// Cuts the name to size - 1 characters and ends it with a null: "Ab Cd" with size 5 gives "ab-c".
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

namespace {

// A sub-folder of the install folder (the toolkit's system folder).
OSErr VaSousDossierInstallation(const char* name) {
  OSErr err = ChangeToStandardFolder(kSystemFolder);
  if (err != noErr) return err;
  char path[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(path);
  if (path[0] == 0) return kBadFolderIdErr;
  size_t n = std::strlen(path);
  // The 2 covers a slash and the final null: a 10-character path plus "Icons" needs 17 bytes.
  if (n + std::strlen(name) + 2 > sizeof path) return kPathTooLongErr;
  if (n == 0 || path[n - 1] != '/') std::strcat(path, "/");
  std::strcat(path, name);
  return ChangeToFolderPath(path) ? noErr : kBadFolderIdErr;
}

}  // namespace

OSErr VaDossierCurseurs() { return VaSousDossierInstallation("Cursors"); }
OSErr VaDossierIcones() { return VaSousDossierInstallation("Icons"); }

// The relative name resolves inside the user data folder, which must be current first; the last
// change of folder decides the result.
OSErr VaDossierIconesUtilisateur() {
  OSErr err = VaDossierUtilisateur();
  if (err != noErr) return err;
  MakeFolderPath("Icons");
  return ChangeToFolderPath("Icons") ? noErr : kBadFolderIdErr;
}
