// The File type's global functions: names made valid, paths split, file queries, the current
// folder and the changes of files under the permission rule.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/paths/Dossiers.h"
#include "engine/utils/FichiersTemporaires.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptPaths.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr const char* kAccessForbidden = "Access forbidden by user.";
constexpr size_t kMaxNameCharacters = 216;

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The byte offset after the first count UTF-8 characters of text[0..length).
size_t CharacterOffset(const char* text, size_t length, size_t count) {
  size_t i = 0;
  for (size_t seen = 0; i < length; ++i) {
    if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
    if (seen == count) break;
    ++seen;
  }
  return i;
}

size_t CharacterCount(const char* text, size_t length) {
  size_t n = 0;
  for (size_t i = 0; i < length; ++i)
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) ++n;
  return n;
}

// The name made valid in place: forbidden characters replaced, cut to 216 characters keeping
// its extension (buffer of kIxelPathBufferSize).
void SanitizeScriptFileName(char* name) {
  size_t length = std::strlen(name);
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 32) name[i] = '_';
    else if (std::strchr("/\\*:?<>\"|", c) != nullptr) name[i] = '~';
  }
  if (CharacterCount(name, length) <= kMaxNameCharacters) return;
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr || dot == name) {
    name[CharacterOffset(name, length, kMaxNameCharacters)] = 0;
    return;
  }
  char extension[kIxelPathBufferSize];
  std::snprintf(extension, sizeof extension, "%s", dot);
  size_t extLength = std::strlen(extension);
  size_t extCount = CharacterCount(extension, extLength);
  size_t baseCount = kMaxNameCharacters - extCount;
  if (extCount > kMaxNameCharacters - 2) {
    extension[CharacterOffset(extension, extLength, kMaxNameCharacters - 2)] = 0;
    baseCount = 2;
  }
  const size_t base = CharacterOffset(name, static_cast<size_t>(dot - name), baseCount);
  std::snprintf(name + base, kIxelPathBufferSize - base, "%s", extension);
}

int VSAdjustFileName(ScriptState* L) {
  if (lua_gettop(L) < 1) return 0;
  char name[kIxelPathBufferSize];
  std::snprintf(name, sizeof name, "%s", GetStringArg(L, 1));
  SanitizeScriptFileName(name);
  lua_pushstring(L, name);
  return 1;
}

int VSAdjustPathName(ScriptState* L) {
  if (lua_gettop(L) < 1) return 0;
  const char* path = GetStringArg(L, 1);
  luaL_Buffer out;
  luaL_buffinit(L, &out);
  const char* p = path;
  if (((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z') && p[1] == ':') {
    luaL_addlstring(&out, p, 2);
    p += 2;
  }
  for (;;) {
    const char* slash = std::strchr(p, '/');
    const size_t n = slash != nullptr ? static_cast<size_t>(slash - p) : std::strlen(p);
    char part[kIxelPathBufferSize];
    std::snprintf(part, sizeof part, "%.*s", static_cast<int>(n < sizeof part ? n : sizeof part - 1), p);
    SanitizeScriptFileName(part);
    luaL_addstring(&out, part);
    if (slash == nullptr) break;
    luaL_addchar(&out, '/');
    p = slash + 1;
  }
  luaL_pushresult(&out);
  return 1;
}

int VSSplitName(ScriptState* L) {
  if (lua_gettop(L) < 1) return 0;
  const char* path = GetStringArg(L, 1);
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  lua_pushlstring(L, path, static_cast<size_t>(name - path));
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) {
    lua_pushstring(L, name);
    lua_pushstring(L, "");
  } else {
    lua_pushlstring(L, name, static_cast<size_t>(dot - name));
    lua_pushstring(L, dot + 1);
  }
  return 3;
}

int VSFileExist(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 1, path);
  lua_pushnumber(L, FileExists(path) ? 1 : 0);
  return 1;
}

int VSFileSize(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 1, path);
  FILE* f = OpenFileByPathAlt(path, "rb");
  long size = 0;
  if (f != nullptr) {
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::fclose(f);
  }
  lua_pushnumber(L, size > 0 ? static_cast<double>(size) : 0);
  return 1;
}

int VSIsFolderExist(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 1, path);
  lua_pushnumber(L, IsFolder(path) ? 1 : 0);
  return 1;
}

int VSGetCurrentPath(ScriptState* L) {
  char path[kIxelPathBufferSize];
  if (GetCurrentDirPath(path, sizeof path) == nullptr) return 0;
  PushScriptPathOfNative(L, path);
  return 1;
}

int VSSetCurrentPath(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 1, path);
  ForgetScriptLoadFolder();
  lua_pushnumber(L, std::strlen(path) > 778 ? -108 : SetCurrentFolderByPath(0, path));
  return 1;
}

int VSGetVorlaneDocumentsPathName(ScriptState* L) {
  if (lua_gettop(L) != 0) return 0;
  char path[kIxelPathBufferSize] = "";
  PushPath("ScriptDocuments");
  if (VaDossierDocuments() == noErr) GetCurrentDirPath(path, sizeof path);
  PopPath("ScriptDocuments");
  const size_t n = std::strlen(path);
  if (n > 0 && path[n - 1] != '/' && n + 1 < sizeof path) std::strcat(path, "/");
  PushScriptPathOfNative(L, path);
  return 1;
}

int VSGetTemporaryFilesPathName(ScriptState* L) {
  if (GetCheminDossierTemporaire()[0] == 0) InitDossierTemporaire();
  PushScriptPathOfNative(L, GetCheminDossierTemporaire());
  return 1;
}

int VSRemoveFile(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 1, path);
  if (!CheckScriptFileAccess(path)) {
    lua_pushstring(L, kAccessForbidden);
    return 1;
  }
  if (std::remove(path) == 0) return 0;
  lua_pushstring(L, std::strerror(errno));
  return 1;
}

int VSRenameFile(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  char from[kIxelPathBufferSize], to[kIxelPathBufferSize];
  ScriptPathArg(L, 1, from);
  const char* name = GetRawStringArg(L, 2);
  const char* slash = std::strrchr(from, '/');
  if (name[0] == '/' || slash == nullptr) std::snprintf(to, sizeof to, "%s", name);
  else std::snprintf(to, sizeof to, "%.*s%s", static_cast<int>(slash - from + 1), from, name);
  ScriptPathToNative(to);
  if (!CheckScriptFileAccess(from) || !CheckScriptFileAccess(to)) {
    lua_pushstring(L, kAccessForbidden);
    return 1;
  }
  if (EntryExists(to)) {
    lua_pushstring(L, "Destination file already exists.");
    return 1;
  }
  if (RenameNoReplace(from, to) == 0) return 0;
  lua_pushstring(L, std::strerror(errno));
  return 1;
}

int VSSetFileSize(ScriptState* L) {
  if (lua_gettop(L) < 2) {
    lua_pushnumber(L, -1);
    return 1;
  }
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 1, path);
  if (!CheckScriptFileAccess(path)) {
    lua_pushnumber(L, -1);
    return 1;
  }
  const double size = lua_tonumber(L, 2);
  const bool ok = size >= 0 && FileExists(path) && TruncateFileByPath(path, static_cast<int64_t>(size)) == 0;
  lua_pushnumber(L, ok ? 0 : 1);
  return 1;
}

const ScriptFileGlobal kFileGlobals[] = {
    {"FileExist", VSFileExist},
    {"FileSize", VSFileSize},
    {"SplitName", VSSplitName},
    {"IsFolderExist", VSIsFolderExist},
    {"GetCurrentPath", VSGetCurrentPath},
    {"SetCurrentPath", VSSetCurrentPath},
    {"GetTemporaryFilesPathName", VSGetTemporaryFilesPathName},
    {"GetVorlaneDocumentsPathName", VSGetVorlaneDocumentsPathName},
    {"AdjustFileName", VSAdjustFileName},
    {"AdjustPathName", VSAdjustPathName},
    {"RemoveFile", VSRemoveFile},
    {"SetFileSize", VSSetFileSize},
    {"RenameFile", VSRenameFile},
};

}  // namespace

void ScriptPathArg(ScriptState* L, int n, char* out) {
  std::snprintf(out, kIxelPathBufferSize, "%s", GetRawStringArg(L, n));
  ScriptPathToNative(out);
}

void SetScriptFileGlobals(ScriptState* state, const ScriptFileGlobal* globals, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    lua_pushcfunction(state, globals[i].function);
    lua_setglobal(state, globals[i].name);
  }
}

void PushScriptPathOfNative(ScriptState* L, const char* native) {
  char path[kIxelPathBufferSize];
  std::snprintf(path, sizeof path, "%s", native);
  NativePathToScript(path);
  lua_pushstring(L, path);
}

void RegisterScriptFileGlobals(ScriptState* state) {
  SetScriptFileGlobals(state, kFileGlobals);
  RegisterScriptFileDialogs(state);
  RegisterScriptFileOperations(state);
  RegisterScriptFolderFunctions(state);
}
