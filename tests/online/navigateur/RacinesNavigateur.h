// The toolkit's folder id of a test folder, as the browser's roots take it.
#pragma once

#include <string>

#include "toolkit/folders/IxelFolders.h"

namespace testsupport {

inline int32_t IdDossier(const std::string& path) {
  PushPath("IdDossier");
  int16_t volume = 0;
  int32_t id = 0;
  if (ChangeToFolderPath(path.c_str())) GetCurrentVolAndDir(&volume, &id);
  PopPath("IdDossier");
  return id;
}

}  // namespace testsupport
