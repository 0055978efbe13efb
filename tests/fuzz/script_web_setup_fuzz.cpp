// Fuzz entry point of the scripts' web-export settings: the bytes as "VorWebVorScript.setup" in
// the user folder, read as Application.GetWebExportSetup reads it. The command text ends
// within its field and every flag read is 0 or 1.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "jukebox/ServicesScriptJukebox.h"
#include "script/objects/ScriptJukebox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installe = (InstalleServicesScriptJukebox(), true);
  (void)installe;
  FUZZ_CHECK(fuzzsupport::WriteUserFile("VorWebVorScript.setup", data, size));
  const ScriptJukeboxServices& s = InstalledScriptJukeboxServices();
  FUZZ_CHECK(s.webExportValues != nullptr);
  ScriptWebExportValues v;
  std::memset(&v, 0x55, sizeof v);
  s.webExportValues(&v);
  FUZZ_CHECK(std::memchr(v.commands, 0, sizeof v.commands) != nullptr);
  for (const int i : {0, 1, 2, 3, 4, 5, 7, 8}) FUZZ_CHECK(v.values[i] == 0 || v.values[i] == 1);
  return 0;
}
