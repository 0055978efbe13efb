// The shell the script fuzz entry points run in: the engine's and the shell's hooks and the
// English menus (as a score window needs them) over the application's resources.
#pragma once

#include <string>

#include "FuzzSupport.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "toolkit/core/IxelEnvironment.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/resources/IxelResources.h"

namespace fuzzsupport {

// True when the shell is ready (the resources found through WIXEL).
inline bool ScriptFuzzShell() {
  Home();
  IxelInitGraphics(nullptr, 0);
  InstalleHooksMoteur();
  InstallShellHooks();
  InitMenus();
  const char* resources = GetEnvironmentValue("WIXEL");
  if (resources == nullptr) return false;
  return OpenResFile((std::string(resources) + "Tessaro.rsr").c_str()) > 0 &&
         OpenResFile((std::string(resources) + "English.rsr").c_str()) > 0 && InstalleMenus();
}

}  // namespace fuzzsupport
