// Interpreter states: the allocator and its limit, the libraries opened and left out, the
// text-only loaders, the engine's globals and the 4.0 globals scripts use, the count hook,
// and the close hooks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "script/JournalScript.h"
#include "script/engine/EngineState.h"
#include "script/objects/ScriptRegistry.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"

namespace {

// Creates, sets up and closes the Lua states that scripts run in. NewScriptState allocates a
// record, hands it to Lua as the allocator's user data, and opens the libraries and globals inside
// a protected call; CloseScriptState runs the close hooks and takes everything down in the
// opposite order. While a script runs, LimitedAlloc holds the state to its byte limit and
// CountHook checks for stop requests and the instruction limit. The settings in gEngine are shared
// by all states, whereas usage and instruction counts live in each state's record. The loaders for
// strings, files and reader functions all end in LoadScriptText.
constexpr size_t kDefaultMemoryLimit = size_t{1} << 30;
constexpr int kMaxCloseHooks = 32;

// The member initialisers double as the reset values, because ResetEngineGlobalsRecord simply
// assigns a fresh record. A new field therefore needs an initialiser that is right after a reset
// too.
struct EngineGlobals {
  ScriptState* running = nullptr;
  // Copied into the record when a state is made, so a change reaches only states made afterwards.
  size_t memoryLimit = kDefaultMemoryLimit;
  bool background = false;
  void (*pump)() = nullptr;
  // One flag for all states: the first count hook to fire takes the request and clears it.
  bool stopRequested = false;
  int64_t instructionLimit = 0;
};
EngineGlobals gEngine;
void ResetEngineGlobalsRecord() { gEngine = EngineGlobals{}; }
[[maybe_unused]] const bool kEngineReset = RegisterStateReset(StateLayer::kUpper, ResetEngineGlobalsRecord);

// Stays across resets: the modules add their close hooks once, at load or at start-up.
struct CloseHooks {
  ScriptCloseHook hooks[kMaxCloseHooks] = {};
  int count = 0;
};
CloseHooks gCloseHooks;

// Lua's allocator contract: a new size of 0 frees, and a null return for a growing block means out
// of memory. The total changes only once realloc has succeeded, since the old block stays valid
// when it fails.
void* LimitedAlloc(void* user, void* block, size_t oldSize, size_t newSize) {
  ScriptStateRecord* rec = static_cast<ScriptStateRecord*>(user);
  if (newSize == 0) {
    std::free(block);
    rec->used -= oldSize;
    return nullptr;
  }
  // Only growth is checked, because Lua 5.1 expects shrinking a block to succeed. With limit 1000
  // and used 900, growing a block from 100 to 250 would give 1050 and is refused.
  if (newSize > oldSize && rec->used - oldSize + newSize > rec->limit) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (grown != nullptr) rec->used = rec->used - oldSize + newSize;
  return grown;
}

// Lua calls this for an error outside any protected call and ends the process once it returns, so
// the log line is the last trace of the cause.
int AtPanic(lua_State* L) {
  LogPrintf("VorScript: unprotected error (%s)", lua_isstring(L, -1) ? lua_tostring(L, -1) : "?");
  return 0;
}

void CountHook(lua_State* L, lua_Debug*) {
  ScriptStateRecord* rec = StateRecord(L);
  // Must equal the count given to lua_sethook in NewScriptState, as the hook fires once per that
  // many instructions.
  rec->instructions += 1000;
  // A limit of 0 or less means none. The check is as coarse as the hook: a limit of 2500 trips on
  // the third call, at 3000.
  const bool overLimit = gEngine.instructionLimit > 0 && rec->instructions > gEngine.instructionLimit;
  if (gEngine.stopRequested || overLimit) {
    // Cleared before raising, because lua_error does not return and a flag left set would stop the
    // next script as well.
    gEngine.stopRequested = false;
    lua_pushlightuserdata(L, const_cast<char*>(&kScriptStopMarker));
    lua_error(L);
  }
  if (gEngine.background && gEngine.pump != nullptr) gEngine.pump();
}

// ---- Globals ----

int VSPrint(lua_State* L) {
  char line[8192];
  size_t used = 0;
  line[0] = 0;
  const int n = lua_gettop(L);
  // Looked up for each print, so a script's own replacement of tostring is honoured. It stays on
  // top of the arguments between rounds, which is why index -1 finds it again.
  lua_getglobal(L, "tostring");
  for (int i = 1; i <= n; ++i) {
    lua_pushvalue(L, -1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    const char* s = lua_tostring(L, -1);
    if (s == nullptr) return luaL_error(L, "'tostring' must return a string to 'print'");
    const int wrote = std::snprintf(line + used, sizeof line - used, "%s%s", i > 1 ? "\t" : "", s);
    if (wrote > 0) used += static_cast<size_t>(wrote);
    // snprintf returns the length it wanted, not what fitted. From 8000, a tab and 500 characters
    // give 8501; clamping to 8191 keeps the remaining size at 1 instead of letting the unsigned
    // subtraction wrap. Longer output is cut.
    if (used >= sizeof line) used = sizeof line - 1;
    lua_pop(L, 1);
  }
  LogPrintf("%s", line);
  return 0;
}

int VSExit(lua_State* L) {
  // The error value is the marker's address, which no error message string can equal.
  lua_pushlightuserdata(L, const_cast<char*>(&kScriptExitMarker));
  return lua_error(L);
}

int VSType(lua_State* L) {
  if (lua_gettop(L) < 1) {
    ScriptError("type() failed. Value expected");
    return 0;
  }
  const int type = lua_type(L, 1);
  if (type == LUA_TUSERDATA || type == LUA_TTABLE) {
    const char* name = ScriptTypeName(VSTag(L, 1));
    // An empty name or one starting with '?' counts as unnamed, and the plain Lua type name is
    // used. For a table VSTag gives 0, since only userdata carries a tag.
    if (name != nullptr && name[0] != 0 && name[0] != '?') {
      lua_pushstring(L, name);
      return 1;
    }
  }
  lua_pushstring(L, lua_typename(L, type));
  return 1;
}

// Pushes the chunk of a text argument or its message; the loaders' common end.
int FinishLoad(lua_State* L, int status) {
  if (status == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

int VSLoadString(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const char* chunk = luaL_optstring(L, 2, text);
  return FinishLoad(L, LoadScriptText(L, text, length, chunk));
}

// Reads a reader function's pieces into one string (load's first argument).
int VSLoad(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  const char* chunk = luaL_optstring(L, 2, "=(load)");
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  for (;;) {
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    if (!lua_isstring(L, -1)) return luaL_error(L, "reader function must return a string");
    // Pops the piece. The buffer may keep parts of its own on the stack, so each round has to
    // leave the stack as the buffer expects it, and the nil is popped before the result is pushed.
    luaL_addvalue(&buffer);
  }
  luaL_pushresult(&buffer);
  size_t length = 0;
  const char* text = lua_tolstring(L, -1, &length);
  return FinishLoad(L, LoadScriptText(L, text, length, chunk));
}

// Loads a file's text (the loaders' path); pushes the chunk or the message.
int LoadFileText(lua_State* L, const char* path) {
  FILE* file = OpenFileExact(path, "rb");
  if (file == nullptr) {
    lua_pushfstring(L, "cannot open %s", path);
    // Any nonzero status works for the callers. What matters is that one value, the message, is on
    // the stack, just as after a failed load.
    return LUA_ERRFILE;
  }
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  char piece[4096];
  size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) luaL_addlstring(&buffer, piece, got);
  std::fclose(file);
  luaL_pushresult(&buffer);
  size_t length = 0;
  const char* text = lua_tolstring(L, -1, &length);
  char chunk[1100];
  // The leading '@' tells Lua that the chunk name is a file name, so messages show it as path and
  // line.
  std::snprintf(chunk, sizeof chunk, "@%s", path);
  const int status = LoadScriptText(L, text, length, chunk);
  // Drops the source text from under the chunk or message. It must stay on the stack until the
  // load is over, because text points into that string.
  lua_remove(L, -2);
  return status;
}

int VSLoadFile(lua_State* L) { return FinishLoad(L, LoadFileText(L, luaL_checkstring(L, 1))); }

int VSDoFile(lua_State* L) {
  const int base = lua_gettop(L);
  if (LoadFileText(L, luaL_checkstring(L, 1)) != 0) return lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  // The call consumes the chunk, so all above base is its results: with one argument and three
  // returned values the top is 4, giving 3.
  return lua_gettop(L) - base;
}

int VSDoString(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const int base = lua_gettop(L);
  if (LoadScriptText(L, text, length, luaL_optstring(L, 2, text)) != 0) return lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - base;
}

int VSDate(lua_State* L) {
  const char* format = luaL_optstring(L, 1, "%c");
  std::time_t t = lua_isnoneornil(L, 2) ? std::time(nullptr) : static_cast<std::time_t>(luaL_checknumber(L, 2));
  std::tm when{};
  // As in os.date, a leading '!' asks for UTC and is not part of the format.
  if (*format == '!') {
    gmtime_r(&t, &when);
    ++format;
  } else {
    localtime_r(&t, &when);
  }
  char text[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // The script's own date format (strftime reads no arguments from it).
  const size_t n = std::strftime(text, sizeof text, format, &when);
#pragma GCC diagnostic pop
  // strftime gives 0 when the result does not fit the 512 bytes, and the script then gets an empty
  // string.
  lua_pushlstring(L, text, n);
  return 1;
}

int VSClock(lua_State* L) {
  // Processor time used by the process, not wall-clock time, so it hardly advances while the
  // program waits.
  lua_pushnumber(L, static_cast<lua_Number>(std::clock()) / static_cast<lua_Number>(CLOCKS_PER_SEC));
  return 1;
}

// The 4.0 globals written in Lua over the 5.1 libraries.
const char kPrelude[] =
    "local s, t, m = string, table, math\n"
    "strlen, strsub, strlower, strupper, strrep = s.len, s.sub, s.lower, s.upper, s.rep\n"
    "strbyte, strchar, strfind, gsub, format = s.byte, s.char, s.find, s.gsub, s.format\n"
    "getn, tinsert, tremove, sort, foreach, foreachi = t.getn, t.insert, t.remove, t.sort, t.foreach, t.foreachi\n"
    "rawgettable, rawsettable = rawget, rawset\n"
    "mod, floor, abs, sqrt, min, max, exp = m.fmod, m.floor, m.abs, m.sqrt, m.min, m.max, m.exp\n"
    "log, log10, random, randomseed = m.log, m.log10, m.random, m.randomseed\n"
    "PI = m.pi\n"
    "local r, d = m.pi / 180, 180 / m.pi\n"
    "local msin, mcos, mtan, masin, macos, matan, matan2 = m.sin, m.cos, m.tan, m.asin, m.acos, m.atan, m.atan2\n"
    "function sin(x) return msin(x * r) end\n"
    "function cos(x) return mcos(x * r) end\n"
    "function tan(x) return mtan(x * r) end\n"
    "function asin(x) return masin(x) * d end\n"
    "function acos(x) return macos(x) * d end\n"
    "function atan(x) return matan(x) * d end\n"
    "function atan2(y, x) return matan2(y, x) * d end\n"
    "local unpack, nxt, tp = unpack, next, type\n"
    "function call(f, a) return f(unpack(a)) end\n"
    "function __vsiter(t, ...) if tp(t) == 'function' then return t, ... end return nxt, t, nil end\n";

// Lua 5.1 requires the luaopen functions to be called through Lua rather than directly from C.
void OpenLibrary(lua_State* L, lua_CFunction open, const char* name) {
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

void SetGlobalFunction(lua_State* L, const char* name, lua_CFunction function) {
  lua_pushcfunction(L, function);
  lua_setglobal(L, name);
}

// Runs under lua_cpcall, so an error here, including a refused allocation, comes back as a status
// instead of reaching AtPanic.
int OpenStateProtected(lua_State* L) {
  OpenScriptGlobals(L);
  ScriptTypeRegistry(L);
  return 0;
}

}  // namespace

// Only the addresses of the two markers matter; the characters are never compared here.
const char kScriptExitMarker = 'x';
const char kScriptStopMarker = 's';

int OpenScriptGlobals(ScriptState* L) {
  OpenLibrary(L, luaopen_base, "");
  OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
  OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
  OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME);
  lua_getglobal(L, LUA_STRLIBNAME);
  lua_pushnil(L);
  // Takes away the function that turns a Lua function into its binary form.
  lua_setfield(L, -2, "dump");
  lua_pop(L, 1);
  // Has to follow luaopen_base, which sets its own loadstring, load, loadfile, dofile, print and
  // type and would overwrite these.
  SetGlobalFunction(L, "loadstring", VSLoadString);
  SetGlobalFunction(L, "load", VSLoad);
  SetGlobalFunction(L, "loadfile", VSLoadFile);
  SetGlobalFunction(L, "dofile", VSDoFile);
  SetGlobalFunction(L, "dostring", VSDoString);
  SetGlobalFunction(L, "_ALERT", ScriptAlert);
  SetGlobalFunction(L, "print", VSPrint);
  SetGlobalFunction(L, "exit", VSExit);
  SetGlobalFunction(L, "type", VSType);
  SetGlobalFunction(L, "date", VSDate);
  SetGlobalFunction(L, "clock", VSClock);
  // Scripts must compare this with 1, since the number 0 counts as true in Lua.
  lua_pushnumber(L, StateRecord(L)->debugMode ? 1 : 0);
  lua_setglobal(L, "ScriptInDebugMode");
  // Run last because it copies library functions, and the replaced type, into locals. The size
  // leaves out the terminating zero.
  if (luaL_loadbuffer(L, kPrelude, sizeof kPrelude - 1, "=VorScript") != 0) return lua_error(L);
  lua_call(L, 0, 0);
  return 0;
}

ScriptState* NewScriptState(bool withHook, bool debugMode) {
  ScriptStateRecord* rec = static_cast<ScriptStateRecord*>(std::calloc(1, sizeof(ScriptStateRecord)));
  if (rec == nullptr) return nullptr;
  rec->limit = gEngine.memoryLimit;
  rec->nextTag = 1;
  // LUA_NOREF is not zero, so the cleared memory from calloc does not already mean "no reference".
  rec->eqRef = LUA_NOREF;
  rec->sourcesRef = LUA_NOREF;
  rec->debugMode = debugMode;
  lua_State* L = lua_newstate(LimitedAlloc, rec);
  if (L == nullptr) {
    std::free(rec);
    return nullptr;
  }
  lua_atpanic(L, AtPanic);
  CountOpenState(1);
  const int status = lua_cpcall(L, OpenStateProtected, nullptr);
  if (status != 0) {
    LogPrintf("VorScript: the state cannot be made (%s)", lua_isstring(L, -1) ? lua_tostring(L, -1) : "?");
    lua_close(L);
    ReleaseTagTables(rec);
    std::free(rec);
    CountOpenState(-1);
    return nullptr;
  }
  // Set after the globals are open, so the set-up work is not counted as script instructions.
  if (withHook) lua_sethook(L, CountHook, LUA_MASKCOUNT, 1000);
  return L;
}

void CloseScriptState(ScriptState* state, bool flag) {
  if (state == nullptr) return;
  // Last added runs first, while the state is still open and usable by the hooks.
  for (int i = gCloseHooks.count - 1; i >= 0; --i) gCloseHooks.hooks[i](state, flag);
  if (gEngine.running == state) gEngine.running = nullptr;
  // Fetched before lua_close, as the state is gone afterwards, and freed after it, as closing
  // still calls LimitedAlloc with this record.
  ScriptStateRecord* rec = StateRecord(state);
  lua_close(state);
  ReleaseTagTables(rec);
  std::free(rec);
  CountOpenState(-1);
}

// Adding the same hook twice has no further effect, and once 32 are held more are ignored.
void AddScriptCloseHook(ScriptCloseHook hook) {
  if (hook == nullptr) return;
  for (int i = 0; i < gCloseHooks.count; ++i)
    if (gCloseHooks.hooks[i] == hook) return;
  if (gCloseHooks.count < kMaxCloseHooks) gCloseHooks.hooks[gCloseHooks.count++] = hook;
}

ScriptState* RunningScriptState() { return gEngine.running; }
void SetRunningScriptState(ScriptState* state) { gEngine.running = state; }
bool IsScriptDebugMode() { return gEngine.running != nullptr && StateRecord(gEngine.running)->debugMode; }
// Passing 0 restores the default of 1 GiB.
void SetScriptMemoryLimit(size_t bytes) { gEngine.memoryLimit = bytes != 0 ? bytes : kDefaultMemoryLimit; }
size_t ScriptMemoryLimit() { return gEngine.memoryLimit; }
void SetScriptBackgroundFlag(bool on) { gEngine.background = on; }
void SetScriptEventPump(void (*pump)()) { gEngine.pump = pump; }
bool ScriptBackgroundFlag() { return gEngine.background; }
// Takes effect at the next CountHook call, so a state made without the hook does not react to it.
void RequestScriptStop() { gEngine.stopRequested = true; }
void SetScriptInstructionLimit(int64_t instructions) { gEngine.instructionLimit = instructions; }
