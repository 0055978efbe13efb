// Inside the engine: the record each state carries (the allocator's user value), and the
// calls the engine's files share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "script/engine/ScriptEngine.h"

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
#include <lua5.1/lualib.h>
}

// The block of a handle or element object: its header, then its slots.
struct VSObjectBlock {
  uint32_t magic;
  int32_t tag;
  int32_t count;     // slots used
  int32_t element;   // 1 element object, 0 handle object
  intptr_t slots[1]; // count slots (a handle: its pointer)
};
constexpr uint32_t kVSObjectMagic = 0x56534F42;  // 'VSOB'

struct ScriptStateRecord {
  size_t used;
  size_t limit;
  int32_t nextTag;
  int32_t tagCapacity;
  int* metatableRefs;  // per tag: the registry reference of its metatable (LUA_NOREF: none)
  int* internRefs;     // per tag: the weak table of its handle objects
  int eqRef;           // the one __eq function of element objects
  int sourcesRef;      // weak table: loaded function -> {text, chunk name}
  bool debugMode;
  bool alerted;        // the warning alert was shown this run
  int64_t instructions;
  int depth;           // runs in progress in this state
};

// The record of a state (never null for a state the engine made).
inline ScriptStateRecord* StateRecord(ScriptState* state) {
  void* user = nullptr;
  lua_getallocf(state, &user);
  return static_cast<ScriptStateRecord*>(user);
}

// The object block at index, or null when the value is none of the engine's objects.
VSObjectBlock* ObjectBlockAt(ScriptState* state, int index);
// Frees the tag tables of a closing state's record.
void ReleaseTagTables(ScriptStateRecord* record);
// One more or one fewer open state (the liveness registry empties with the last).
void CountOpenState(int delta);

// The 4.0 dialect pre-pass: a new malloc'ed text (its length in *outLength), or null when
// memory fails. Line numbers, strings and comments are kept.
char* TranslateDialect(const char* text, size_t length, size_t* outLength);
// True when the text is a precompiled chunk (its first byte ESC).
inline bool IsPrecompiledText(const char* text, size_t length) {
  return length > 0 && text[0] == 0x1B;
}
// Loads a text as the engine's loaders do (refusing precompiled chunks, through the
// pre-pass); the Lua code with the function or the message pushed.
int LoadScriptText(ScriptState* state, const char* text, size_t length, const char* chunkName);
// Opens the libraries and the engine's globals (under lua_cpcall).
int OpenScriptGlobals(ScriptState* state);
// "_ALERT": the report to the debug log, and to the warning alert once per run.
int ScriptAlert(ScriptState* state);
// The error report's handler (stays in the stack under a run's function).
int ScriptMessageHandler(ScriptState* state);
// The markers that end a script without an error (exit) and that stop it (the hook).
extern const char kScriptExitMarker;
extern const char kScriptStopMarker;
