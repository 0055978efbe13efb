// A fake installation and home for the folder tests: a program folder holding the install
// folders, HOME and XDG_CONFIG_HOME of the test's own, WIXEL unset; the start-up's folders
// forgotten again afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/paths/Dossiers.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/folders/IxelFolders.h"

namespace dialogtest {

inline std::string CurrentFolder() {
  char path[kIxelPathBufferSize];
  return GetCurrentDirPath(path, sizeof path) ? std::string(path) : std::string();
}

inline int ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

inline std::string gCollapsed;

class FakeInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    // The toolkit finds its own system folder through WIXEL before the test unsets it.
    EnsureStandardFolders();
    unsetenv("WIXEL");
    setenv("HOME", dir.MakeFolder("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.MakeFolder("config").c_str(), 1);
    app = dir.MakeFolder("app");
    for (const char* f : {"Wixel", "Fonts", "Data", "Rsrc", "ZOVurev", "Models", "Staves", "Scripts/Examples/More"})
      dir.MakeFolder(std::string("app/") + f);
    savedHooks = IxelHooks();
    IxelAppHooks hooks = savedHooks;
    hooks.collapse = [](const char* message) { gCollapsed += std::string(message) + "\n"; };
    InstallIxelHooks(hooks);
    gCollapsed.clear();
  }
  void TearDown() override {
    InstallIxelHooks(savedHooks);
    OublieDossiersInstallation();
    ChangeToFolderPath("/tmp");
  }
  int16_t Start(char* message = nullptr, int32_t size = 0) {
    EXPECT_TRUE(ChangeToFolderPath(app.c_str()));
    return InitDossiersInstallation(message, size);
  }
  testsupport::TempFolder dir;
  std::string app;
  IxelAppHooks savedHooks{};
};

}  // namespace dialogtest
