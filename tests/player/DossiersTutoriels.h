// The path of a program folder (made current by va, then left), ending with "/"; "" when it
// cannot be made current.
#pragma once

#include <string>

#include "toolkit/folders/IxelFolders.h"

namespace playertest {

inline std::string DossierProgramme(OSErr (*va)()) {
  char ici[4096] = "";
  GetCurrentFolderPath(ici);
  char p[4096] = "";
  const bool ok = va() == noErr && GetCurrentFolderPath(p) != 0;
  ChangeToFolderPath(ici);
  std::string s = ok ? p : "";
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

}  // namespace playertest
