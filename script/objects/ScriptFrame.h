// The common frame of the script object types: a type described once (its name, kind,
// members, methods and the calls that resolve, read and write it) gives its getter and
// setter with the common messages.
#pragma once

#include <cstdint>

#include "script/engine/ScriptEngine.h"

// What an element object's resolution found.
enum class ScriptResolve { kOk, kStale, kWrongEmbedding };

struct ScriptTypeFrame {
  const char* name;                 // "Clef"
  bool element;                     // element objects (else handle objects)
  const char* const* readable;      // member names in the type's order, null-ended (or null)
  const char* const* writable;      // writable member names, null-ended (or null)
  ScriptMethodRecord* methods;      // the method table
  int32_t (*tag)();                 // the type's kept tag
  // Element objects: the object at index 1 resolved again (null: always found).
  ScriptResolve (*resolve)(ScriptState* state);
  // A collection (index slot `indexSlot` -1): its count (null: no collections).
  int32_t (*count)(ScriptState* state);
  int indexSlot;
  // Pushes member `member` (index in readable) and returns 1, or 0 for nil.
  int (*read)(ScriptState* state, int member);
  // Writes member `member` (index in writable) from argument 3.
  void (*write)(ScriptState* state, int member);
  // Handle types whose setter reports a wrong call through Collapse add " : bad argument".
  bool collapseBadArgument;
  // Handle types whose getter adds " bad param number" to its wrong-argument message.
  bool getterBadParamNumber;
};

// The getter and setter of a frame (each type's VXGetValue and VXSetValue call them).
int ScriptFrameGet(ScriptState* state, const ScriptTypeFrame& frame);
int ScriptFrameSet(ScriptState* state, const ScriptTypeFrame& frame);
// The common refusal of a member write: "cannot set" for a member the type has (known) or a
// known keyword of its tag, else "does not exist".
void ScriptRefuseMemberWrite(int32_t tag, const char* typeName, const char* key, bool known);

// Argument 2 as a member key in a 256-byte buffer (cut); "" when it is no string or number.
void CopyScriptMemberKey(ScriptState* state, char* key);
constexpr int kScriptMemberKeySize = 256;

// The null object of a handle tag stored as a global.
void SetScriptNullGlobal(ScriptState* state, int32_t tag, const char* global);

// Keyword collection of a type: its global functions (null-ended, may be null) as functions,
// its member names (each list null-ended) readable and its writable ones writable (an entry of
// both gets both flags), its methods as methods.
struct ScriptTypeKeywords {
  int32_t tag;
  const char* const* readable[4];  // up to four lists, null for none
  const char* const* writable[4];
  const ScriptMethodRecord* methods;
  const char* const* globals;
};
void CollectScriptTypeKeywords(const ScriptTypeKeywords& keywords);
