// The program's folders for the entry points whose readers take a file of the preferences
// folder by its name: resolved once under the private home, and a file put there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/paths/Dossiers.h"
#include "FuzzSupport.h"
#include "toolkit/folders/IxelFolders.h"

namespace fuzzsupport {

inline void FoldersReady() {
  static const bool ready = [] {
    char message[512];
    InitDossiersInstallation(message, sizeof message);
    InitDossiersUtilisateur();
    return true;
  }();
  (void)ready;
}

// Writes the bytes as the preferences folder's file `name`; false when it cannot be written.
inline bool WritePreferencesFile(const char* name, const uint8_t* data, size_t size) {
  FoldersReady();
  PushPath("fuzz preferences");
  bool ok = VaDossierPreferences() == noErr;
  if (ok) {
    FILE* f = std::fopen(name, "wb");
    ok = f != nullptr && (size == 0 || std::fwrite(data, 1, size, f) == size);
    if (f != nullptr) ok = std::fclose(f) == 0 && ok;
  }
  PopPath("fuzz preferences");
  return ok;
}

}  // namespace fuzzsupport
