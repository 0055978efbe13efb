// The Application's log tool: the log window's text saved into a file the user allows.
#include <cstdio>

#include <lua5.1/lua.hpp>

#include "script/objects/ApplicationInternal.h"
#include "script/objects/ScriptFiles.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelSafeFiles.h"

int VSSaveLog(ScriptState* L) {
  bool ok = false;
  const ScriptWindowRecord* log = lua_gettop(L) == 2 ? ScriptLogWindow(false) : nullptr;
  const int32_t length = log != nullptr && log->te != nullptr && (*log->te)->hText != nullptr ? (*log->te)->length : 0;
  if (length > 0) {
    char path[kIxelPathBufferSize];
    ScriptPathArg(L, 2, path);
    FILE* f = CheckScriptFileAccess(path) ? OpenFileNoFollow(path, "wb") : nullptr;
    if (f != nullptr) {
      ok = std::fwrite(*(*log->te)->hText, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
      if (std::fclose(f) != 0) ok = false;
    }
  }
  lua_pushnumber(L, ok ? 1 : 0);
  return 1;
}
