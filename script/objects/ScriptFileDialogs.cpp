// The File type's file dialogs: music and other files to load, a name to save under and a
// folder, each through the dialogs the shell installs; the current folder is kept.
#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "script/objects/ScriptFiles.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr int16_t kMessageReplaceFile = 593;

struct ScriptFileDialogsState {
  char loadFolder[kIxelPathBufferSize] = "";
  char chosenFolder[kIxelPathBufferSize] = "";
};
ScriptFileDialogsState gScriptFileDialogs;
// Stays across resets: installed once by the shell at start.
ScriptFileDialogServices gScriptFileDialogServices;
void ResetScriptFileDialogs() { gScriptFileDialogs = ScriptFileDialogsState{}; }
[[maybe_unused]] const bool kScriptFileDialogsReset = RegisterStateReset(StateLayer::kUpper, ResetScriptFileDialogs);

// The current folder followed by the name, or the folder alone for an empty name ("" when
// it does not fit).
void DialogFolderPath(const char* name, char* out, size_t size) {
  char folder[kIxelPathBufferSize] = "";
  GetCurrentDirPath(folder, sizeof folder);
  const size_t n = std::strlen(folder);
  const int written = std::snprintf(out, size, "%s%s%s", folder, n > 0 && folder[n - 1] != '/' ? "/" : "", name);
  if (written < 0 || static_cast<size_t>(written) >= size) out[0] = 0;
}

struct DialogKeptFolder {
  char path[kIxelPathBufferSize] = "";
};
void KeepDialogFolder(DialogKeptFolder* kept) { GetCurrentDirPath(kept->path, sizeof kept->path); }
void RestoreDialogFolder(const DialogKeptFolder& kept) {
  if (kept.path[0] != 0) SetCurrentFolderByPath(0, kept.path);
}

int VSGetMusicFileNameLoad(ScriptState* L) {
  if (gScriptFileDialogServices.musicLoad == nullptr) return 0;
  DialogKeptFolder kept;
  KeepDialogFolder(&kept);
  char name[kIxelPathBufferSize] = "";
  char path[kIxelPathBufferSize * 2];
  const bool ok = gScriptFileDialogServices.musicLoad(name, sizeof name);
  if (ok) DialogFolderPath(name, path, sizeof path);
  RestoreDialogFolder(kept);
  if (!ok) return 0;
  PushScriptPathOfNative(L, path);
  return 1;
}

int VSGetFileNameLoad(ScriptState* L) {
  if (gScriptFileDialogServices.load == nullptr) return 0;
  char extensions[256] = "";
  if (lua_gettop(L) >= 1) std::snprintf(extensions, sizeof extensions, "%s", GetStringArg(L, 1));
  DialogKeptFolder kept;
  KeepDialogFolder(&kept);
  if (gScriptFileDialogs.loadFolder[0] != 0) SetCurrentFolderByPath(0, gScriptFileDialogs.loadFolder);
  char name[kIxelPathBufferSize] = "";
  char path[kIxelPathBufferSize * 2];
  const bool ok = gScriptFileDialogServices.load(extensions, name, sizeof name);
  if (ok) {
    DialogFolderPath(name, path, sizeof path);
    DialogFolderPath("", gScriptFileDialogs.loadFolder, sizeof gScriptFileDialogs.loadFolder);
  }
  RestoreDialogFolder(kept);
  if (!ok) return 0;
  PushScriptPathOfNative(L, path);
  return 1;
}

// The save dialog's name for the script's path and extension; true when it starts in the
// path's folder (made current).
bool ProposedSaveName(ScriptState* L, char* name, size_t size) {
  name[0] = 0;
  bool currentFolder = false;
  if (lua_gettop(L) >= 1) {
    char path[kIxelPathBufferSize], folder[kIxelPathBufferSize] = "", part[kIxelPathBufferSize] = "";
    ScriptPathArg(L, 1, path);
    SplitPath(path, folder, part);
    if (folder[0] != 0) currentFolder = SetCurrentFolderByPath(0, folder) == 0;
    std::snprintf(name, size, "%s", part);
    if (lua_gettop(L) >= 2 && name[0] != 0) ChangeExtension(name, GetStringArg(L, 2));
  }
  if (name[0] == 0) std::snprintf(name, size, "Anonyme");
  return currentFolder;
}

int VSGetFileNameSave(ScriptState* L) {
  if (gScriptFileDialogServices.save == nullptr) return 0;
  DialogKeptFolder kept;
  KeepDialogFolder(&kept);
  char name[kIxelPathBufferSize];
  const bool currentFolder = ProposedSaveName(L, name, sizeof name);
  char extension[64] = "";
  if (lua_gettop(L) >= 2) std::snprintf(extension, sizeof extension, "%s", GetStringArg(L, 2));
  bool ok = gScriptFileDialogServices.save(name, sizeof name, currentFolder);
  char path[kIxelPathBufferSize * 2];
  if (ok && extension[0] != 0 && !HasExtension(name, extension)) {
    const size_t n = std::strlen(name);
    std::snprintf(name + n, sizeof name - n, ".%s", extension);
    DialogFolderPath(name, path, sizeof path);
    if (FileExists(path)) {
      char question[1024];
      FillScriptQuestion(FormatMessage(kMessageReplaceFile, "s", "The file \"%s\" exists already. Replace it?"), name,
                         question, sizeof question);
      ok = (ConfirmeTexte(nullptr, 0, question) & 0xFF) != 0;
    }
  }
  if (ok) DialogFolderPath(name, path, sizeof path);
  RestoreDialogFolder(kept);
  if (!ok) return 0;
  PushScriptPathOfNative(L, path);
  return 1;
}

int VSGetFolderName(ScriptState* L) {
  if (gScriptFileDialogServices.folder == nullptr) return 0;
  char path[kIxelPathBufferSize];
  if (lua_gettop(L) == 1) ScriptPathArg(L, 1, path);
  else std::snprintf(path, sizeof path, "%s", gScriptFileDialogs.chosenFolder);
  if (!gScriptFileDialogServices.folder(path, sizeof path)) return 0;
  std::snprintf(gScriptFileDialogs.chosenFolder, sizeof gScriptFileDialogs.chosenFolder, "%s", path);
  PushScriptPathOfNative(L, path);
  return 1;
}

const ScriptFileGlobal kScriptFileDialogs[] = {
    {"GetMusicFileNameLoad", VSGetMusicFileNameLoad},
    {"GetFileNameLoad", VSGetFileNameLoad},
    {"GetFileNameSave", VSGetFileNameSave},
    {"GetFolderName", VSGetFolderName},
};

}  // namespace

void InstallScriptFileDialogServices(const ScriptFileDialogServices& services) { gScriptFileDialogServices = services; }

void RegisterScriptFileDialogs(ScriptState* state) { SetScriptFileGlobals(state, kScriptFileDialogs); }

void ForgetScriptLoadFolder() { gScriptFileDialogs.loadFolder[0] = 0; }
