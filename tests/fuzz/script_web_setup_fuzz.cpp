// Fuzz entry point of the scripts' web-export settings: the bytes as "VorWebVorScript.setup" in
// the user folder, read as Application.GetWebExportSetup reads it. The command text ends
// within its field and every flag read is 0 or 1.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/paths/Dossiers.h"
#include "fuzz/FuzzSupport.h"
#include "jukebox/ServicesScriptJukebox.h"
#include "script/objects/ScriptJukebox.h"
#include "toolkit/folders/IxelFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  static const bool installe = (InitDossiersInstallation(nullptr, 0), InstalleServicesScriptJukebox(), true);
  (void)installe;
  char dossier[1024] = "";
  PushPath("fuzz");
  FUZZ_CHECK(VaDossierUtilisateur() == noErr);
  GetCurrentFolderPath(dossier);
  PopPath("fuzz");
  FUZZ_CHECK(fuzzsupport::WriteFile(std::string(dossier) + "/VorWebVorScript.setup", data, size));
  const ScriptJukeboxServices& s = InstalledScriptJukeboxServices();
  FUZZ_CHECK(s.webExportValues != nullptr);
  ScriptWebExportValues v;
  std::memset(&v, 0x55, sizeof v);
  s.webExportValues(&v);
  FUZZ_CHECK(std::memchr(v.commands, 0, sizeof v.commands) != nullptr);
  for (const int i : {0, 1, 2, 3, 4, 5, 7, 8}) FUZZ_CHECK(v.values[i] == 0 || v.values[i] == 1);
  return 0;
}
