// Running scripts: loading through the pre-pass, the message handler and its report,
// "_ALERT", files, new states and the include search.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "script/JournalScript.h"
#include "script/engine/EngineState.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The size is shared by the report built on the stack and by the stored copy, so copying one into
// the other cuts nothing.
constexpr size_t kReportSize = 2048;

// Outcome of the latest run, one record for all states. A nested run overwrites it, and lastReport
// outlives later successful runs, since RunScriptText clears just the count.
struct RunRecord {
  char lastReport[kReportSize] = "";
  int resultCount = 0;
};
RunRecord gRun;
void ResetRunRecord() { gRun = RunRecord{}; }
[[maybe_unused]] const bool kRunReset = RegisterStateReset(StateLayer::kUpper, ResetRunRecord);

// Cuts text to size - 1 bytes and always ends it with a zero; a null text gives an empty string.
void CopyText(char* buffer, size_t size, const char* text) {
  if (size == 0) return;
  std::snprintf(buffer, size, "%s", text != nullptr ? text : "");
}

// The message without a position Lua put before it ("name:12: "), and that line.
const char* StripPosition(const char* message, int* line) {
  *line = 0;
  // Looks no further than the first line of the message, so a number between colons further down
  // is never taken for a position.
  for (const char* p = message; *p != 0 && *p != '\n'; ++p) {
    if (*p != ':' || p[1] < '0' || p[1] > '9') continue;
    const char* q = p + 1;
    int value = 0;
    while (*q >= '0' && *q <= '9') value = value * 10 + (*q++ - '0');
    if (q[0] == ':' && q[1] == ' ') {
      *line = value;
      return q + 2;
    }
  }
  return message;
}

// The name a chunk's source shows in a report: a file's path, a name, or its text's start.
void SourceName(const char* source, char* out, size_t size) {
  if (source == nullptr) source = "?";
  // Lua's chunk name convention: '@' precedes a file name and '=' a name to show as it is;
  // anything else is the source text itself.
  if (source[0] == '@' || source[0] == '=') {
    CopyText(out, size, source + 1);
    return;
  }
  // Keeps the first line, at most 40 bytes of it: the source "x = 1\ny = 2" shows as [string "x =
  // 1"].
  size_t n = std::strcspn(source, "\r\n");
  if (n > 40) n = 40;
  std::snprintf(out, size, "[string \"%.*s\"]", static_cast<int>(n), source);
}

// Runs "_ALERT" of the state with the report (protected; its own errors are dropped).
void CallAlert(ScriptState* state, const char* report) {
  lua_getglobal(state, "_ALERT");
  if (!lua_isfunction(state, -1)) {
    lua_pop(state, 1);
    LogPrintf("%s", report);
    return;
  }
  lua_pushstring(state, report);
  // A failed call leaves one error value and a successful one leaves nothing, so the stack is back
  // at its entry height either way.
  if (lua_pcall(state, 1, 0, 0) != 0) lua_pop(state, 1);
}

// The last error report in the user folder's "PeltraneLog.txt", which the diagnostic report shows.
void WriteLastErrorFile(const char* report) {
  // No return lies between PushPath and PopPath, so the pair stays balanced whichever step fails.
  PushPath("WriteLastErrorFile");
  char folder[kIxelPathBufferSize] = "";
  if (VaDossierUtilisateur() == noErr && GetCurrentFolderPath(folder) != 0) {
    char path[kIxelPathBufferSize + 32];
    const size_t n = std::strlen(folder);
    std::snprintf(path, sizeof path, "%s%sPeltraneLog.txt", folder, n > 0 && folder[n - 1] == '/' ? "" : "/");
    // The "wb" mode empties the file first, so it holds one report and not a history.
    if (FILE* file = OpenFileExact(path, "wb")) {
      std::fputs(report, file);
      std::fclose(file);
    }
  }
  PopPath("WriteLastErrorFile");
}

}  // namespace

// Runs as the error function of lua_pcall, before the stack unwinds, which is why lua_getstack can
// still find the failing line. The single value it returns replaces the error object.
int ScriptMessageHandler(ScriptState* L) {
  // A light userdata passes through untouched, because RunProtected later compares its address
  // with kScriptStopMarker.
  if (lua_islightuserdata(L, 1)) return 1;
  const char* message = lua_isstring(L, 1) ? lua_tostring(L, 1) : "(error object is not a string)";
  lua_Debug info;
  char where[1100] = "";
  int line = 0;
  // Level 0 is this handler. C functions have no current line and are skipped, so an error raised
  // inside a C routine is reported at the script line that called it.
  for (int level = 1; lua_getstack(L, level, &info) != 0; ++level) {
    if (lua_getinfo(L, "Sl", &info) == 0 || info.currentline <= 0) continue;
    SourceName(info.source, where, sizeof where);
    line = info.currentline;
    break;
  }
  int ownLine = 0;
  const char* text = StripPosition(message, &ownLine);
  if (where[0] == 0 && ownLine > 0) line = ownLine;
  char report[kReportSize];
  const char* extra = ScriptExtraErrorText();
  // When a level was found, its position replaces the one Lua wrote, so the report doesn't carry
  // two. Otherwise the full message is kept, with any position it had.
  if (where[0] != 0)
    std::snprintf(report, sizeof report, "%s:%d: %s%s%s", where, line, text, extra[0] != 0 ? "\r" : "", extra);
  else
    std::snprintf(report, sizeof report, "%s%s%s", message, extra[0] != 0 ? "\r" : "", extra);
  lua_pushstring(L, report);
  return 1;
}

// Keeps the contract of luaL_loadbuffer: 0 with the function on top of the stack, or an error
// status with a message there.
int LoadScriptText(ScriptState* state, const char* text, size_t length, const char* chunkName) {
  if (IsPrecompiledText(text, length)) {
    lua_pushstring(state, "precompiled chunks are refused: scripts load as text");
    return LUA_ERRSYNTAX;
  }
  size_t translatedLength = 0;
  char* translated = TranslateDialect(text, length, &translatedLength);
  if (translated == nullptr) {
    lua_pushstring(state, "not enough memory");
    return LUA_ERRMEM;
  }
  const int status = luaL_loadbuffer(state, translated, translatedLength, chunkName);
  // The translated text belongs to this function, and Lua has finished reading it once
  // luaL_loadbuffer returns, so it is freed before the status is looked at.
  std::free(translated);
  if (status != 0) return status;
  // The chunk's source text, kept for DumpChunkToHandle (weak keys: it goes with the chunk).
  ScriptStateRecord* rec = StateRecord(state);
  // The table of sources is made at the first successful load in a state and then found again
  // through the registry reference in its record.
  if (rec->sourcesRef == LUA_NOREF) {
    lua_createtable(state, 0, 4);
    lua_createtable(state, 0, 1);
    lua_pushliteral(state, "k");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    rec->sourcesRef = luaL_ref(state, LUA_REGISTRYINDEX);
  }
  // Stores sources[function] = {text, chunkName}. The function lies just under the table, hence
  // the copy from -2, and the last pop leaves the function on top for the caller.
  lua_rawgeti(state, LUA_REGISTRYINDEX, rec->sourcesRef);
  lua_pushvalue(state, -2);
  lua_createtable(state, 2, 0);
  // The text before translation is stored, because a dumped chunk goes through LoadScriptText
  // again when it is run. The explicit length keeps any zero bytes.
  lua_pushlstring(state, text, length);
  lua_rawseti(state, -2, 1);
  lua_pushstring(state, chunkName);
  lua_rawseti(state, -2, 2);
  lua_rawset(state, -3);
  lua_pop(state, 1);
  return 0;
}

// Writes the source of a loaded chunk, not bytecode. A function that merely was defined inside a
// chunk has no entry in the table, so it gives false and leaves the handle alone.
bool DumpChunkToHandle(ScriptState* state, int index, Handle handle) {
  if (handle == nullptr || lua_type(state, index) != LUA_TFUNCTION) return false;
  ScriptStateRecord* rec = StateRecord(state);
  if (rec->sourcesRef == LUA_NOREF) return false;
  // A relative index is made absolute before the pushes below shift it: with a top of 5, index -1
  // becomes 5.
  const int function = index > 0 ? index : lua_gettop(state) + index + 1;
  if (!lua_checkstack(state, 4)) return false;
  lua_rawgeti(state, LUA_REGISTRYINDEX, rec->sourcesRef);
  lua_pushvalue(state, function);
  lua_rawget(state, -2);
  bool done = false;
  if (lua_istable(state, -1)) {
    lua_rawgeti(state, -1, 1);
    lua_rawgeti(state, -2, 2);
    size_t textLength = 0, nameLength = 0;
    const char* text = lua_tolstring(state, -2, &textLength);
    const char* name = lua_tolstring(state, -1, &nameLength);
    // The layout is the tag, the name, a zero byte, then the text without a terminator. Name "=a"
    // and text "x=1" take 4 + 2 + 1 + 3 = 10 bytes.
    const size_t total = 4 + nameLength + 1 + textLength;
    if (text != nullptr && name != nullptr && total < 0x7FFFFFFF) {
      SetHandleSize(handle, static_cast<int32_t>(total));
      // Reading the size back tells whether the resize worked. The handle is dereferenced only
      // after this, since resizing may move its block.
      if (GetHandleSize(handle) == static_cast<int32_t>(total)) {
        char* out = *handle;
        std::memcpy(out, "VSCH", 4);
        std::memcpy(out + 4, name, nameLength + 1);
        std::memcpy(out + 5 + nameLength, text, textLength);
        done = true;
      }
    }
    lua_pop(state, 2);
  }
  lua_pop(state, 2);
  return done;
}

int RunDumpedChunk(ScriptState* state, Handle handle) {
  if (state == nullptr || handle == nullptr || *handle == nullptr) return LUA_ERRSYNTAX;
  const int32_t size = GetHandleSize(handle);
  const char* data = *handle;
  // Five bytes is the least possible: the tag and the zero that ends an empty name.
  if (size < 5 || std::memcmp(data, "VSCH", 4) != 0) return LUA_ERRSYNTAX;
  const char* name = data + 4;
  // The search stops at the end of the data, so a name without its zero byte is refused instead of
  // being read past the handle.
  const void* end = std::memchr(name, 0, static_cast<size_t>(size - 4));
  if (end == nullptr) return LUA_ERRSYNTAX;
  const char* text = static_cast<const char*>(end) + 1;
  // The handle may move while the chunk runs: its text is copied first.
  const size_t textLength = static_cast<size_t>(data + size - text);
  // This length includes the zero after the name, so the copy starts with a complete C string and
  // the text follows at copy + nameLength. In the 10-byte example both lengths are 3.
  const size_t nameLength = static_cast<size_t>(text - name);
  char* copy = static_cast<char*>(std::malloc(nameLength + textLength + 1));
  if (copy == nullptr) return LUA_ERRMEM;
  std::memcpy(copy, name, nameLength + textLength);
  copy[nameLength + textLength] = 0;
  const int status = RunScriptText(state, copy + nameLength, textLength, copy);
  std::free(copy);
  return status;
}

int ScriptAlert(ScriptState* state) {
  const char* report = lua_isstring(state, 1) ? lua_tostring(state, 1) : "";
  LogPrintf("%s", report);
  WriteLastErrorFile(report);
  ScriptStateRecord* rec = StateRecord(state);
  // One dialog per outermost run: RunScriptText clears the flag at depth 0. Later alerts still
  // reach the log and replace the error file.
  if (!rec->alerted) {
    // Set before the dialog opens, so another alert in this state while it is up doesn't open a
    // second one.
    rec->alerted = true;
    Avertissement(nullptr, 0, report);
  }
  return 0;
}

namespace {

// Carries the arguments in and the outcome out through the single pointer lua_cpcall allows. The
// text and chunk pointers are borrowed for the length of the call.
struct RunCall {
  const char* text;
  size_t length;
  const char* chunk;
  bool keep;
  int status;
  int resultsRef;
};

// The run itself, under lua_cpcall: load, call under the message handler, report.
int RunProtected(lua_State* L) {
  RunCall* call = static_cast<RunCall*>(lua_touserdata(L, 1));
  // Dropping the argument puts the message handler at index 1, the position given to lua_pcall,
  // and the loaded chunk at index 2.
  lua_settop(L, 0);
  lua_pushcfunction(L, ScriptMessageHandler);
  int status = LoadScriptText(L, call->text, call->length, call->chunk);
  if (status == 0) {
    status = lua_pcall(L, 0, call->keep ? LUA_MULTRET : 0, 1);
  } else if (lua_isstring(L, -1)) {
    // A load error: the report names the whole chunk name, not Lua's shortened one.
    int line = 0;
    // A load error never passes through ScriptMessageHandler, so its report is put together here.
    const char* text = StripPosition(lua_tostring(L, -1), &line);
    char where[1100];
    SourceName(call->chunk, where, sizeof where);
    char report[kReportSize];
    if (line > 0) std::snprintf(report, sizeof report, "%s:%d: %s", where, line, text);
    else std::snprintf(report, sizeof report, "%s: %s", where, text);
    lua_pushstring(L, report);
  }
  call->status = status;
  if (status == 0) {
    // Everything above the handler is a result: three returned values make a top of 4 and a count
    // of 3.
    gRun.resultCount = lua_gettop(L) - 1;
    if (call->keep) {
      // lua_cpcall discards whatever its function returns, so kept results leave through a table
      // referenced in the registry.
      lua_createtable(L, gRun.resultCount, 0);
      for (int i = 1; i <= gRun.resultCount; ++i) {
        lua_pushvalue(L, i + 1);
        lua_rawseti(L, -2, i);
      }
      call->resultsRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    return 0;
  }
  if (lua_islightuserdata(L, -1)) {
    // The stop marker ends the run as an error without calling "_ALERT". Any other light userdata
    // counts as a normal end, with status 0.
    const bool stopped = lua_touserdata(L, -1) == &kScriptStopMarker;
    call->status = stopped ? LUA_ERRRUN : 0;
    if (stopped) CopyText(gRun.lastReport, sizeof gRun.lastReport, "Script stopped.");
    return 0;
  }
  CopyText(gRun.lastReport, sizeof gRun.lastReport, lua_isstring(L, -1) ? lua_tostring(L, -1) : "?");
  // The report is stored first, so LastScriptErrorReport already gives it while "_ALERT" runs.
  CallAlert(L, gRun.lastReport);
  return 0;
}

}  // namespace

// Returns 0 or a Lua error status, and raises no script error to its caller. With keepResults a
// successful run leaves its results on top of the stack; otherwise the stack is as it was.
int RunScriptText(ScriptState* state, const char* text, size_t length, const char* chunkName, bool keepResults) {
  gRun.resultCount = 0;
  if (state == nullptr) return LUA_ERRRUN;
  ScriptStateRecord* rec = StateRecord(state);
  // Only the outermost run resets these; nested runs share its alert flag and instruction count.
  if (rec->depth == 0) {
    rec->alerted = false;
    rec->instructions = 0;
  }
  RunCall call{text != nullptr ? text : "", text != nullptr ? length : 0,
               chunkName != nullptr ? chunkName : "=script", keepResults, 0, LUA_NOREF};
  const int base = lua_gettop(state);
  ScriptState* previous = RunningScriptState();
  SetRunningScriptState(state);
  ++rec->depth;
  // Errors are caught inside this call, so the lines after it always restore the depth, the
  // running state and the stack top.
  const int outer = lua_cpcall(state, RunProtected, &call);
  --rec->depth;
  SetRunningScriptState(previous);
  lua_settop(state, base);
  if (outer != 0) {
    // Memory ran out outside the script itself.
    CopyText(gRun.lastReport, sizeof gRun.lastReport, "not enough memory");
    gRun.resultCount = 0;
    return outer;
  }
  if (call.resultsRef != LUA_NOREF) {
    // The stack has LUA_MINSTACK free slots here: more results than that are dropped.
    if (gRun.resultCount > LUA_MINSTACK - 2) gRun.resultCount = LUA_MINSTACK - 2;
    // The table goes to base + 1 and its values above it; removing the table then moves the first
    // result down to base + 1. ScriptResultCount gives the number left after any cut.
    lua_rawgeti(state, LUA_REGISTRYINDEX, call.resultsRef);
    for (int i = 1; i <= gRun.resultCount; ++i) lua_rawgeti(state, base + 1, i);
    lua_remove(state, base + 1);
    luaL_unref(state, LUA_REGISTRYINDEX, call.resultsRef);
  }
  return call.status;
}

// Holds until the next run in any state, which sets it back to 0 at its start.
int ScriptResultCount() { return gRun.resultCount; }
const char* LastScriptErrorReport() { return gRun.lastReport; }

// Returns 2 when the file can't be opened or fully read. No script has run then, so the last
// report and result count are still those of an earlier run.
int RunScriptFile(ScriptState* state, const char* path) {
  if (state == nullptr || path == nullptr) return 2;
  FILE* file = OpenFileExact(path, "rb");
  if (file == nullptr) return 2;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  // The extra byte gives an empty file a real allocation, so a null pointer means failure and not
  // a size of 0.
  char* text = size >= 0 ? static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1)) : nullptr;
  const size_t got = text != nullptr ? std::fread(text, 1, static_cast<size_t>(size), file) : 0;
  std::fclose(file);
  if (text == nullptr || got != static_cast<size_t>(size)) {
    std::free(text);
    return 2;
  }
  char chunk[1100];
  std::snprintf(chunk, sizeof chunk, "@%s", path);
  char folder[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(folder);
  char scriptFolder[kIxelPathBufferSize];
  CopyText(scriptFolder, sizeof scriptFolder, path);
  // The script runs with its own folder current, which is where FindIncludeFile looks first.
  // "/a/b.lua" is cut to "/a/"; a path without a slash changes nothing.
  if (char* slash = std::strrchr(scriptFolder, '/')) {
    slash[1] = 0;
    ChdirPath(scriptFolder);
  }
  const int status = RunScriptText(state, text, got, chunk);
  std::free(text);
  if (folder[0] != 0) ChdirPath(folder);
  return status;
}

// Least form: its flags are not read; every error is reported alike.
int RunScriptInNewState(const char* path, int) {
  ScriptState* state = NewScriptState(true, false);
  if (state == nullptr) return LUA_ERRMEM;
  const bool background = ScriptBackgroundFlag();
  // The background flag is off during this run and put back afterwards, whatever the status.
  SetScriptBackgroundFlag(false);
  const int status = RunScriptFile(state, path);
  SetScriptBackgroundFlag(background);
  // The report survives the closing of the state, since gRun holds its own copy.
  CloseScriptState(state);
  return status;
}

// On success the folder containing the file is the current one, so the caller can open it relative
// to there. On failure the starting folder is restored.
bool FindIncludeFile(const char* name) {
  if (name == nullptr || name[0] == 0) return false;
  char start[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(start);
  char candidate[kIxelPathBufferSize];
  // No separator is added, so this relies on the folder path ending in a slash.
  std::snprintf(candidate, sizeof candidate, "%s%s", start, name);
  if (IsRegularFile(candidate)) return true;
  // The two arrays run in parallel: the user settings folder is tried before the scripts folder.
  OSErr (*const folders[])() = {VaDossierReglagesUtilisateur, VaDossierScripts};
  const char* const subfolders[] = {"Scripts/Includes/", "Includes/"};
  for (int i = 0; i < 2; ++i) {
    char base[kIxelPathBufferSize] = "";
    if (folders[i]() != noErr || GetCurrentFolderPath(base) == 0) continue;
    // A missing Scripts/ leaves the install folder current: it has no includes then.
    const size_t n = std::strlen(base);
    if (i == 1 && (n < 9 || std::strcmp(base + n - 9, "/Scripts/") != 0)) continue;
    char folder[kIxelPathBufferSize];
    std::snprintf(folder, sizeof folder, "%s%s", base, subfolders[i]);
    std::snprintf(candidate, sizeof candidate, "%s%s", folder, name);
    // A file found in a folder that can't be made current doesn't count, and the search goes on.
    if (IsRegularFile(candidate) && ChdirPath(folder) == 0) return true;
  }
  if (start[0] != 0) ChdirPath(start);
  return false;
}

// Describes a value without changing it or the stack; the result is the caller's buffer, or a
// constant empty string when there is no buffer.
const char* ScriptValueText(ScriptState* state, int index, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return "";
  switch (lua_type(state, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
      CopyText(buffer, size, "nil");
      break;
    case LUA_TBOOLEAN:
      CopyText(buffer, size, lua_toboolean(state, index) ? "true" : "false");
      break;
    case LUA_TNUMBER:
      // Formatted here because lua_tolstring would turn the number on the stack into a string in
      // place.
      std::snprintf(buffer, size, LUA_NUMBER_FMT, lua_tonumber(state, index));
      break;
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(state, index, &length);
      if (length >= size) length = size - 1;
      std::memcpy(buffer, text, length);
      buffer[length] = 0;
      break;
    }
    default:
      // Tables, functions and the remaining types show just their type name.
      CopyText(buffer, size, lua_typename(state, lua_type(state, index)));
      break;
  }
  return buffer;
}

int ScriptStackTop(ScriptState* state) { return lua_gettop(state); }
// A lower top drops values and a higher one fills the new slots with nil.
void ScriptSetTop(ScriptState* state, int top) { lua_settop(state, top); }
