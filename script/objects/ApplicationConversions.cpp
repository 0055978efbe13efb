// The Application's Base64 conversions of texts and files.
#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "script/objects/ApplicationInternal.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptPaths.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Gives 0 for an absent argument, NaN or a value outside the range, so the cast to int16_t cannot
// overflow: 76.9 gives 76, while 40000 gives 0.
int16_t LineLengthArg(ScriptState* L, int n) {
  if (lua_gettop(L) < n) return 0;
  const double v = lua_tonumber(L, n);
  return v > 0 && v < 32000 ? static_cast<int16_t>(v) : 0;
}

// The handle's Base64 text pushed (the handle disposed of); nothing when memory runs out.
int PushBase64(ScriptState* L, Handle data, int16_t lineLength) {
  Handle text = EncodeBase64Handle(data, lineLength);
  if (text == nullptr) return 0;
  const int32_t size = IxelGetHandleSize(text);
  // A memory error of the push leaves the handle unreleased; nothing else is held.
  lua_pushlstring(L, size > 0 ? *text : "", static_cast<size_t>(size > 0 ? size : 0));
  IxelDisposeHandle(text);
  return 1;
}

}  // namespace

int VSConvertStringToBase64(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  size_t length = 0;
  const char* text = lua_isstring(L, 2) ? lua_tolstring(L, 2, &length) : "";
  // The closing zero is encoded with the text, so "abc" becomes four bytes and gives "YWJjAA==". A
  // zero byte inside the Lua string ends the text there.
  const size_t withZero = std::strlen(text) + 1;
  Handle data = IxelNewHandle(static_cast<int32_t>(withZero), FourCC("b64s"));
  if (data == nullptr) return 0;
  std::memcpy(*data, text, withZero);
  // PushBase64 takes over the handle, so it must not be used or released afterwards.
  return PushBase64(L, data, LineLengthArg(L, 3));
}

int VSConvertFileToBase64(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 2, path);
  Handle data = ReadFileToHandle(path);
  if (data == nullptr) return 0;
  // The file's bytes are encoded as they are, without the closing zero that
  // VSConvertStringToBase64 adds.
  return PushBase64(L, data, LineLengthArg(L, 3));
}

int VSConvertBase64ToString(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  Handle data = IxelNewHandle(0, FourCC("b64d"));
  if (data == nullptr) return 0;
  Base64DecodeToHandle(GetRawStringArg(L, 2), data);
  // An empty handle may hold a null pointer, so size and bytes are guarded and an empty string is
  // pushed.
  const int32_t size = *data != nullptr ? IxelGetHandleSize(data) : 0;
  const char* bytes = size > 0 ? *data : "";
  // Cuts at the first zero byte, which removes the terminator encoded by VSConvertStringToBase64.
  const void* zero = size > 0 ? std::memchr(bytes, 0, static_cast<size_t>(size)) : nullptr;
  const size_t n = zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : static_cast<size_t>(size);
  lua_pushlstring(L, bytes, n);
  IxelDisposeHandle(data);
  return 1;
}

int VSConvertBase64ToFile(ScriptState* L) {
  if (lua_gettop(L) < 3) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 2, path);
  // The access check comes first, so a refused path is never opened and no file there is emptied.
  // The script gets 0.
  FILE* out = CheckScriptFileAccess(path) ? OpenFileNoFollow(path, "wb") : nullptr;
  if (out == nullptr) {
    lua_pushnumber(L, 0);
    return 1;
  }
  Handle data = IxelNewHandle(0, FourCC("b64f"));
  bool ok = false;
  if (data != nullptr) {
    Base64DecodeToHandle(GetRawStringArg(L, 3), data);
    const int32_t size = *data != nullptr ? IxelGetHandleSize(data) : 0;
    // Writes all the decoded bytes, zeros included. Data that decodes to nothing counts as success
    // and leaves an empty file.
    ok = size <= 0 || std::fwrite(*data, 1, static_cast<size_t>(size), out) == static_cast<size_t>(size);
    IxelDisposeHandle(data);
  }
  // Buffered bytes may reach the disk only on closing, so a full disk can show up here after a
  // successful fwrite.
  if (std::fclose(out) != 0) ok = false;
  lua_pushnumber(L, ok ? 1 : 0);
  return 1;
}
