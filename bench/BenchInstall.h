// Shared by the benchmarks that start from a fresh installation and user folder.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "toolkit/folders/IxelFolders.h"

namespace benchinstall {

// The build tree (TESSARO_BINARY_DIR, else the current folder).
inline std::string Construit() {
  const char* d = std::getenv("TESSARO_BINARY_DIR");
  return d ? d : ".";
}

// A fresh folder under the temporary folder holding home, config and an empty application
// tree, made the user's folders and the current folder; its path.
inline std::string PrepareInstallation(const char* name) {
  namespace fs = std::filesystem;
  EnsureStandardFolders();
  const std::string root = fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()));
  fs::create_directories(root);
  setenv("HOME", (root + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  unsetenv("WIXEL");
  for (const char* f : {"home", "config", "app/Wixel", "app/Fonts", "app/Data", "app/Rsrc", "app/ZOVurev", "app/Models",
                        "app/Staves"})
    fs::create_directories(root + "/" + f);
  ChangeToFolderPath((root + "/app").c_str());
  return root;
}

}  // namespace benchinstall
