// The permission rule of the scripts' file changes: real paths compared with the allowed
// folders, the user asked about any other.
#include <cstdio>
#include <cstring>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/FichiersTemporaires.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptPaths.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr int16_t kMessageScriptFileAccess = 504;

// The real path of a folder the rule allows, with its trailing '/'; false when it is unknown.
bool AllowedFolder(int which, char* out, size_t size) {
  char path[kIxelPathBufferSize] = "";
  if (which == 1) {
    if (GetCheminDossierTemporaire()[0] == 0) InitDossierTemporaire();
    std::snprintf(path, sizeof path, "%s", GetCheminDossierTemporaire());
  } else {
    PushPath("ScriptFileAccess");
    const bool found = which == 0 ? VaDossierDocuments() == noErr : VaDossierPreferences() == noErr;
    if (found && which == 2) {
      int32_t id = 0;
      bool created = false;
      if (CreeDossier("VorScript", &id, &created) == noErr) ChangeToFolderPath("VorScript/");
      else path[0] = 0;
    }
    if (found) GetCurrentDirPath(path, sizeof path);
    PopPath("ScriptFileAccess");
  }
  if (path[0] == 0 || !ResolvePathFully(path, out, size)) return false;
  const size_t n = std::strlen(out);
  if (n == 0 || n + 2 > size) return false;
  if (out[n - 1] != '/') std::snprintf(out + n, size - n, "/");
  return true;
}

// The real folder of the path (relative paths against the current folder), with a trailing
// '/'; a link as the final component gives false, as a folder that cannot be resolved does.
bool RealParentFolder(const char* path, char* out, size_t size) {
  if (IsSymbolicLinkEntry(path)) return false;
  char folder[kIxelPathBufferSize];
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    if (GetCurrentDirPath(folder, sizeof folder) == nullptr) return false;
  } else {
    const size_t n = static_cast<size_t>(slash - path) + 1;
    if (n >= sizeof folder) return false;
    std::memcpy(folder, path, n);
    folder[n] = 0;
  }
  if (!ResolvePathFully(folder, out, size)) return false;
  const size_t n = std::strlen(out);
  if (n == 0 || n + 2 > size) return false;
  if (out[n - 1] != '/') std::snprintf(out + n, size - n, "/");
  return true;
}

}  // namespace

void FillScriptQuestion(const char* format, const char* text, char* out, size_t size) {
  size_t n = 0;
  bool used = false;
  for (const char* p = format; *p != 0 && n + 1 < size; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      out[n++] = '%';
      ++p;
    } else if (p[0] == '%' && p[1] == 's' && !used) {
      for (const char* q = text; *q != 0 && n + 1 < size; ++q) out[n++] = *q;
      used = true;
      ++p;
    } else {
      out[n++] = *p;
    }
  }
  out[n] = 0;
}

bool IsScriptFolderAllowed(const char* folder) {
  if (!ReglagesGeneraux().ScriptaccesControleAuxFichiers) return true;
  char real[kIxelPathBufferSize];
  if (folder == nullptr || folder[0] == 0 || !ResolvePathFully(folder, real, sizeof real)) return false;
  const size_t n = std::strlen(real);
  if (n == 0 || n + 2 > sizeof real) return false;
  if (real[n - 1] != '/') std::snprintf(real + n, sizeof real - n, "/");
  for (int which = 0; which < 3; ++which) {
    char allowed[kIxelPathBufferSize];
    if (AllowedFolder(which, allowed, sizeof allowed) && std::strncmp(real, allowed, std::strlen(allowed)) == 0)
      return true;
  }
  return false;
}

bool CheckScriptFileAccess(const char* path) {
  if (!ReglagesGeneraux().ScriptaccesControleAuxFichiers) return true;
  if (path == nullptr || path[0] == 0) return false;
  char folder[kIxelPathBufferSize];
  const bool resolved = RealParentFolder(path, folder, sizeof folder);
  if (resolved)
    for (int which = 0; which < 3; ++which) {
      char allowed[kIxelPathBufferSize];
      if (AllowedFolder(which, allowed, sizeof allowed) && std::strncmp(folder, allowed, std::strlen(allowed)) == 0)
        return true;
    }
  char shown[kIxelPathBufferSize];
  std::snprintf(shown, sizeof shown, "%s", resolved ? folder : path);
  NativePathToScript(shown);
  char question[kIxelPathBufferSize + 300];
  FillScriptQuestion(FormatMessage(kMessageScriptFileAccess, "s", "%s"), shown, question, sizeof question);
  return (ConfirmeTexte(nullptr, 0, question) & 0xFF) != 0;
}
