// The preferences file and the usage statistics kept in it: any file reads, counts
// never overflow and a rewrite keeps its lines readable.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/prefs/ApplicationName.h"
#include "toolkit/prefs/IxelPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  InitPrefFilePath();
  const char* path = GetPrefFilePath();
  FUZZ_CHECK(path[0] != 0);
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  const char* app = GetApplicationName();

  char value[2048];
  for (const char* key : {"Duree", "NbExec", "NbCrash", "Crash", "Aire", "Chemin"}) {
    int32_t n = GetPrefString(app, key, "default", value, sizeof value);
    FUZZ_CHECK(n >= 0 && n < static_cast<int32_t>(sizeof value) && value[n] == 0);
    GetPrefInt(app, key, -1);
    GetPrefString("WIXEL", key, nullptr, value, 3);
  }
  GetIxelSystemPath(value);
  Rect area;
  Boolean maximised = 0;
  if (LoadWindowArea(&area, &maximised)) SaveWindowArea(&area, maximised);

  StartUsageStats();
  int32_t seconds = 0, runs = 0, crashes = 0;
  GetUsageStats(&seconds, &runs, &crashes);
  EndUsageStats();
  GetUsageStats(&seconds, &runs, &crashes);

  // A value set is read back as it was.
  FUZZ_CHECK(SetPrefString("Fuzz", "key", "a value") == 1);
  FUZZ_CHECK(GetPrefString("Fuzz", "key", "", value, sizeof value) == 7);
  FUZZ_CHECK(strcmp(value, "a value") == 0);
  return 0;
}
