// The VorScript engine's face: interpreter states, script types and their tags, handle and
// element objects, errors, argument readers and running a text or a file.
//
// Lua raises errors with longjmp: a getter, setter, method or any function that calls a
// raising function below (ScriptError, RaiseLuaError, the readers' Lua calls) keeps no C++
// object with a destructor in its frame; fixed buffers and plain records only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "toolkit/core/IxelTypes.h"

struct lua_State;
// One interpreter state (a Lua 5.1 state with the program's 4.0 tag layer).
using ScriptState = lua_State;
// A native function as Lua calls it: its arguments on the stack, its result count returned.
using ScriptFunction = int (*)(ScriptState*);

// ---- Types, tags and objects ----

// One method of a type: name, native function, and the method's tag (0 in the table,
// stored by RegisterMethodTable). A table ends with a record whose name is empty.
struct ScriptMethodRecord {
  char name[64];
  ScriptFunction function;
  int32_t tag;
};

// The end mark of the slot values of PushObjectTable and PushMethodFromTables.
constexpr intptr_t kScriptEndMark = -2;
// An element object holds at most this many slots.
constexpr int kScriptMaxSlots = 8;

// A new tag whose member reads call getter(object, key) and writes setter(object, key, value).
int32_t NewScriptType(ScriptState* state, ScriptFunction getter, ScriptFunction setter);
// A new tag whose values, when called, run function with the called value as argument 1 and
// the call's arguments after it.
int32_t NewScriptFunctionTag(ScriptState* state, ScriptFunction function);
// Gives each record of the table (up to the empty name) a function tag of its own.
void RegisterMethodTable(ScriptState* state, ScriptMethodRecord* table);

// Pushes the handle object of (tag, pointer): the same pair pushes the same value. A non-null
// pointer is registered as live until ForgetScriptHandle.
void PushTaggedObject(ScriptState* state, int32_t tag, const void* pointer);
// Pushes the method value of the first record named `name` (through the method matcher) as
// a handle object of the record's tag on `object`; 1, or 0 with nothing pushed.
int PushMethodByName(ScriptState* state, const void* object, const char* name,
                     const ScriptMethodRecord* table);

// Element objects: the slots given as an array (count values).
void PushObjectSlots(ScriptState* state, int32_t tag, const intptr_t* slots, int count);
int PushMethodFromSlots(ScriptState* state, const char* name, const ScriptMethodRecord* table,
                        const intptr_t* slots, int count);

namespace scriptslots {
template <typename T>
intptr_t AsSlot(T value) {
  if constexpr (std::is_pointer_v<T>) return reinterpret_cast<intptr_t>(value);
  else return static_cast<intptr_t>(value);
}
inline intptr_t AsSlot(std::nullptr_t) { return 0; }
// The values before the first end mark.
inline int SlotCount(const intptr_t* values, int total) {
  int n = 0;
  while (n < total && values[n] != kScriptEndMark) ++n;
  return n;
}
}  // namespace scriptslots

// Pushes an element object of the tag whose slots hold the values up to the end mark -2.
template <typename... T>
void PushObjectTable(ScriptState* state, int32_t tag, T... values) {
  const intptr_t slots[] = {scriptslots::AsSlot(values)..., kScriptEndMark};
  PushObjectSlots(state, tag, slots, scriptslots::SlotCount(slots, static_cast<int>(sizeof...(T))));
}
// The method value of the first record named `name`: an element object of the record's
// tag holding the values up to the end mark; 1, or 0 with nothing pushed.
template <typename... T>
int PushMethodFromTables(ScriptState* state, const char* name, const ScriptMethodRecord* table,
                         T... values) {
  const intptr_t slots[] = {scriptslots::AsSlot(values)..., kScriptEndMark};
  return PushMethodFromSlots(state, name, table, slots,
                             scriptslots::SlotCount(slots, static_cast<int>(sizeof...(T))));
}

// The native value in slot `slot` of argument 1 (GetSelfObject) or of argument `index`;
// null when it is no element object or has no such slot.
void* GetSelfObject(ScriptState* state, int slot);
void* GetObjectArg(ScriptState* state, int index, int slot);
// The same as an integer (0 when absent).
intptr_t GetSelfSlot(ScriptState* state, int slot);
intptr_t GetObjectSlot(ScriptState* state, int index, int slot);
// The number of slots of the element object at index (0 for anything else).
int ScriptObjectSlotCount(ScriptState* state, int index);

// The tag of the value at index: a handle or element object's tag, 0 for anything else.
int32_t VSTag(ScriptState* state, int index);
// The native pointer of the handle object at index; null for anything else.
void* VSToPointer(ScriptState* state, int index);
// True when the value at index is a handle object (false for element objects).
bool IsScriptHandleObject(ScriptState* state, int index);
// True when the value at index is an element object.
bool IsScriptElementObject(ScriptState* state, int index);

// The liveness registry of handle pointers: the owner of a record forgets it when it frees
// it; a forgotten pointer is gone until pushed again.
void ForgetScriptHandle(const void* pointer);
bool IsScriptHandleGone(const void* pointer);
// True when the value at index is a handle object whose record is gone.
bool IsScriptObjectUnavailable(ScriptState* state, int index);

// The name comparison of the method lookups: exact by default; the keyword services install
// theirs (which records the names while keywords are collected). Null restores the default.
using ScriptNameMatcher = bool (*)(const char* key, const char* name);
void SetScriptMethodMatcher(ScriptNameMatcher matcher);
// The member comparison of the types' getters and setters, installed the same way.
void SetScriptMemberMatcher(ScriptNameMatcher matcher);
bool ScriptMemberIs(const char* key, const char* name);
// The index of the key in a null-ended name list, -1 when absent (while keywords are collected
// every name is compared).
int ScriptFindMember(const char* const* names, const char* key);
bool ScriptMethodIs(const char* key, const char* name);
// Whether a name is a known keyword of a type (the keyword dictionary answers once built;
// until then, and with no lookup installed, no).
using ScriptKeywordLookup = bool (*)(int32_t tag, const char* name, int kind, int access);
void SetScriptKeywordLookup(ScriptKeywordLookup lookup);
bool IsScriptKnownKeyword(int32_t tag, const char* name, int kind, int access);
// Puts the method tags of a table back to 0 (the tables' resets).
void ResetScriptMethodTags(ScriptMethodRecord* table);
// Keyword collection: while on, ScriptError returns at once.
void SetScriptKeywordCollection(bool on);
bool IsScriptKeywordCollection();

// ---- Errors ----

// Formats the message (520 bytes at most), logs "What happened at HH:MM:SS on VorScript :"
// and the message, and raises it in the running state (does not return while a script
// runs); with no running state logs it and returns; while keywords are collected returns.
void ScriptError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "You cannot set the '%s' member of a '%s' object" (member, then type).
void ScriptErrorCannotSet(const char* typeName, const char* member);
// "'%s': bad param number".
void ScriptErrorBadParamNumber(const char* routine);
// Raises the text exactly as a Lua error in the state.
[[noreturn]] void RaiseLuaError(ScriptState* state, const char* text);
// The setter of the read-only variant tags: the protection message with argument 2.
int RefuseProtectedWrite(ScriptState* state);
inline int ScriptErrorProtectedField(ScriptState* state) { return RefuseProtectedWrite(state); }
// The text the error report appends after a carriage return (511 characters kept).
const char* ScriptExtraErrorText();
void SetScriptExtraErrorText(const char* text);

// ---- Argument readers ----

// Argument n as an integer: a number truncated toward zero, a boolean 1 or 0, a string's
// leading blanks, plus signs, optional minus and digits; 0 otherwise.
int32_t GetIntArg(ScriptState* state, int n);
bool IsNumberArg(ScriptState* state, int n);
int32_t GetIntArgInRange(ScriptState* state, int32_t min, int32_t max);
double GetFloatArgInRange(ScriptState* state, double min, double max);
int GetBoolArg(ScriptState* state);
// Argument 3 into a buffer of size bytes: whole when it fits, else its plain text cut.
void CopyStringArg(ScriptState* state, char* buffer, size_t size);
// Argument 3 without its leading style block, cut to size - 1.
void CopyConvertedStringArg(ScriptState* state, char* buffer, size_t size);
// String argument 3 into a stored field of n bytes (style block skipped, converted).
void CopyStoredStringArg(ScriptState* state, char* field, size_t n);
// Argument n converted to the program's text encoding (GetStringArg); argument n without its
// leading style block (GetPlainStringArg); unconverted (GetRawStringArg). "" when absent;
// the text lives in the state until the argument leaves the stack or the next call.
const char* GetStringArg(ScriptState* state, int n);
const char* GetPlainStringArg(ScriptState* state, int n);
const char* GetRawStringArg(ScriptState* state, int n);
// Pushes a stored text in the scripts' form.
void PushStoredString(ScriptState* state, const char* text);

// ---- States ----

// A new state: base, string, table and math libraries, text-only loaders, the engine's
// globals and the script types. withHook installs the count hook; debugMode is what
// ScriptInDebugMode answers. Null when no state can be made.
ScriptState* NewScriptState(bool withHook, bool debugMode);
// Runs the close hooks (the last added first), then closes the state.
void CloseScriptState(ScriptState* state, bool flag = false);
// Close hooks: each module adds its release once (the same hook is added once).
using ScriptCloseHook = void (*)(ScriptState* state, bool flag);
void AddScriptCloseHook(ScriptCloseHook hook);

// The running state (null when none); a run sets it and restores the one before.
ScriptState* RunningScriptState();
void SetRunningScriptState(ScriptState* state);
bool IsScriptDebugMode();
// Memory a state may hold, in bytes (1 GiB by default; 0 restores the default).
void SetScriptMemoryLimit(size_t bytes);
size_t ScriptMemoryLimit();

// ---- Running ----

// Loads a text (through the 4.0 pre-pass; an ESC first byte is refused) and runs it in the
// state; 0, or the Lua error code with the report alerted. The results are popped unless
// keepResults, which leaves them on the stack (ScriptResultCount gives their count).
int RunScriptText(ScriptState* state, const char* text, size_t length, const char* chunkName,
                  bool keepResults = false);
int ScriptResultCount();
// Reads and runs a script file with "@" + path as chunk name: 0, the Lua code, or 2 when it
// cannot be read; the current folder is left as it was.
int RunScriptFile(ScriptState* state, const char* path);
// Runs a script file in a state of its own, the background flag cleared meanwhile; its code.
int RunScriptInNewState(const char* path, int flags);
// Looks for a script file under the name in the current folder, "Includes" of the user's
// script folder, then "Includes" of the program's Scripts/; the folder found is left current.
bool FindIncludeFile(const char* name);

// Writes the function at index (a chunk one of the engine's loaders made) into handle as its
// chunk name and source text, never byte code; false for any other value.
bool DumpChunkToHandle(ScriptState* state, int index, Handle handle);
// Compiles a dumped chunk again and runs it as RunScriptText does.
int RunDumpedChunk(ScriptState* state, Handle handle);

// The last error report of a run (the message with the script's position), "" when none.
const char* LastScriptErrorReport();
// The text of the value at index as the tests and the log show it (tostring's rules).
const char* ScriptValueText(ScriptState* state, int index, char* buffer, size_t size);
int ScriptStackTop(ScriptState* state);
void ScriptSetTop(ScriptState* state, int top);

// The count hook: when set, each pass takes one pending event through the event pump the
// shell installs (null: none).
void SetScriptBackgroundFlag(bool on);
bool ScriptBackgroundFlag();
void SetScriptEventPump(void (*pump)());
// Asks the running script to stop at the next pass of the count hook ("Script stopped.").
void RequestScriptStop();
// Tests: the count hook stops a script after this many instructions (0: never).
void SetScriptInstructionLimit(int64_t instructions);
