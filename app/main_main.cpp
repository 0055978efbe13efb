#include <clocale>
#include <cstdio>

#include "app/shell/Shell.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  InstallShellHooks();
  std::setlocale(LC_ALL, "");
  std::printf("Tessaro\n");
  return 0;
}
