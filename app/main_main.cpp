#include <clocale>
#include <cstdio>

#include "app/shell/ApplicationIdentity.h"
#include "app/shell/Demarrage.h"
#include "app/shell/Shell.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/events/IxelSingleInstance.h"
#include "toolkit/files/IxelFiles.h"

namespace {

// The application start; its address relates crash-report addresses to the load address.
int RunApplication() {
  StartTimer1000();
  std::printf("Tessaro\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  InstallShellHooks();
  std::setlocale(LC_ALL, "");
  SetNumericLocale();
  InstallApplicationIdentity(reinterpret_cast<const void*>(&RunApplication));
  char path[kIxelPathBufferSize];
  if (!StartSingleInstance(argc, argv, path)) return 1;
  if (path[0] == 0) return 0;  // the running instance opens the paths
  KeepApplicationPath(path);
  if (int status = DemarreApplication()) return status;
  int status = RunApplication();
  TermineApplication();
  return status;
}
