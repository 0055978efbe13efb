// The save dialog answered without a window: every save goes to one folder under one name
// (the print path's EPS file), through the toolkit's file-dialog hook; print jobs write their
// EPS through the program's writer, as the shell installs it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/vector/EPSWriter.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/threads/IxelLocks.h"

namespace testsupport {

struct CibleEps {
  std::string folder;  // ends with '/'
  std::string name;
};
inline CibleEps& CibleEnregistrementEps() {
  static CibleEps cible;
  return cible;
}

inline int16_t EnregistreEps(Point, const char*, const char*, StandardFileReply* reply, FileFilterProc, void*) {
  reply->good = 1;
  LockFileMutex();
  reply->folderId = GetFolderIDForPath(CibleEnregistrementEps().folder.c_str());
  UnlockFileMutex();
  std::snprintf(reply->name, sizeof reply->name, "%s", CibleEnregistrementEps().name.c_str());
  return 1;
}

// The program's prolog in the sources (TESSARO_SOURCE_DIR, else the build folder's parent);
// null, the data folder's, when it is not there.
inline const char* PrologueEps() {
  static const std::string chemin = [] {
    const char* d = std::getenv("TESSARO_SOURCE_DIR");
    const std::string p = std::string(d && *d ? d : "..") + "/resources/Data/Setup.ps";
    return access(p.c_str(), R_OK) == 0 ? p : std::string();
  }();
  return chemin.empty() ? nullptr : chemin.c_str();
}

// The typed form: the name chosen is given back in the name buffer too; the first filter.
inline int16_t EnregistreEpsType(const char*, char* name, size_t nameSize, const char*, StandardFileReply* reply,
                                 IxelPreviewProc, uint64_t) {
  EnregistreEps(Point{}, nullptr, nullptr, reply, nullptr, nullptr);
  if (name != nullptr && nameSize > 0) std::snprintf(name, nameSize, "%s", reply->name);
  return 1;
}

inline IxelAppHooks& HooksAvantEps() {
  static IxelAppHooks avant{};
  return avant;
}

// Saves go to folder/name from now on, the other hooks kept; RetireEnregistrementEps puts the
// table back as it was.
inline void InstalleEnregistrementEps(const std::string& folder, const std::string& name) {
  CibleEnregistrementEps() = CibleEps{folder + "/", name};
  if (IxelHooks().saveFileDialog != EnregistreEps) HooksAvantEps() = IxelHooks();
  IxelAppHooks hooks = IxelHooks();
  hooks.saveFileDialog = EnregistreEps;
  hooks.saveFileTyped = EnregistreEpsType;
  hooks.epsBegin = [](EPSSink body, EPSSink head, void* ref) {
    return static_cast<void*>(BeginEPSStream(body, head, ref, PrologueEps()));
  };
  hooks.epsAddPage = [](void* doc, Handle picture, const Rect* paper, const Rect* target, int16_t resolution,
                        bool portrait) {
    return AddEPSStreamPage(static_cast<EPSStream*>(doc), picture, paper, target, resolution, portrait) != 0;
  };
  hooks.epsEnd = [](void* doc, bool write) { return EndEPSStream(static_cast<EPSStream*>(doc), write); };
  InstallIxelHooks(hooks);
}
inline void RetireEnregistrementEps() { InstallIxelHooks(HooksAvantEps()); }

}  // namespace testsupport
