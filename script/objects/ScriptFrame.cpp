/*
 * Answers reads and writes of members on script objects, driven by a ScriptTypeFrame that
 * describes the type. The object is at stack index 1, the key at 2 and, for a write, the value at
 * 3. An element object is resolved again first, where its frame has a resolve call; a handle
 * object is tested for being still available. The key is then looked up in the frame's name lists,
 * and its position goes to the frame's read or write call. The remaining functions copy keys, word
 * refusals and collect a type's names as keywords.
 */
#include "script/objects/ScriptFrame.h"

#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "toolkit/errors/IxelErrors.h"
#include "script/tools/KeywordDictionary.h"

namespace {

// The slots of the element object at index 1 into slots (kScriptMaxSlots); their count.
int CopySelfSlots(ScriptState* L, intptr_t* slots) {
  const int count = ScriptObjectSlotCount(L, 1);
  for (int i = 0; i < count; ++i) slots[i] = GetSelfSlot(L, i);
  return count;
}

// The method value of a name, pushed with the object's slots or pointer; 1, or 0.
int PushFrameMethod(ScriptState* L, const ScriptTypeFrame& frame, const char* key) {
  if (frame.methods == nullptr) return 0;
  if (!frame.element) return PushMethodByName(L, VSToPointer(L, 1), key, frame.methods);
  intptr_t slots[kScriptMaxSlots];
  const int count = CopySelfSlots(L, slots);
  return PushMethodFromSlots(L, key, frame.methods, slots, count);
}

// Position of the key in a null-ended list, -1 for no match or a null list. The frame's read and
// write calls receive this position, so they depend on the order of the list: in {"Left", "Top"},
// "Top" gives 1.
int FindMember(const char* const* names, const char* key) {
  if (names == nullptr) return -1;
  int found = -1;
  // While keywords are collected every name is compared (the collection records each); else
  // the search ends at the first match.
  const bool all = IsScriptKeywordCollection();
  // ScriptMemberIs stands before the found test so that, during collection, it still runs on the
  // names after a match.
  for (int i = 0; names[i] != nullptr; ++i)
    if (ScriptMemberIs(key, names[i]) && found < 0) {
      found = i;
      if (!all) break;
    }
  return found;
}

// The member or method the key names pushed: its result count, or -1 when it names neither.
int ReadMemberOrMethod(ScriptState* L, const ScriptTypeFrame& frame, const char* key) {
  // Members come before methods, so a member hides a method of the same name. A member without a
  // read call gives 0 results, nil to the script, while -1 lets the caller report an unknown name.
  const int member = FindMember(frame.readable, key);
  if (member >= 0) return frame.read != nullptr ? frame.read(L, member) : 0;
  return PushFrameMethod(L, frame, key) ? 1 : -1;
}

// Writes the writable member the key names; false when it names none.
bool WriteMember(ScriptState* L, const ScriptTypeFrame& frame, const char* key) {
  const int member = FindMember(frame.writable, key);
  if (member < 0) return false;
  // A named member counts as handled even when the frame has no write call, so no error follows.
  if (frame.write != nullptr) frame.write(L, member);
  return true;
}

int ElementGet(ScriptState* L, const ScriptTypeFrame& frame) {
  if (lua_gettop(L) < 2 || !IsScriptElementObject(L, 1)) {
    ScriptError("VXGetValue%s bad param number", frame.name);
    return 0;
  }
  const ScriptResolve found = frame.resolve != nullptr ? frame.resolve(L) : ScriptResolve::kOk;
  if (found == ScriptResolve::kWrongEmbedding) {
    ScriptError("%s : unknown type of embedding object", frame.name);
    return 0;
  }
  if (found == ScriptResolve::kStale) {
    ScriptError("Deprecated '%s' object", frame.name);
    return 0;
  }
  // An index slot of -1 stands for the whole collection, and a number picks one element, counted
  // from 1. With five elements, key 3 stores 2 in the slot and keeps the other slots; 0 or 6 gives
  // nil without an error. This comes before CopyScriptMemberKey, which would take the number as a
  // name.
  if (frame.count != nullptr && GetSelfSlot(L, frame.indexSlot) == -1 && IsNumberArg(L, 2)) {
    const int32_t n = GetIntArg(L, 2);
    if (n < 1 || n > frame.count(L)) return 0;
    intptr_t slots[kScriptMaxSlots];
    const int count = CopySelfSlots(L, slots);
    if (frame.indexSlot < 0 || frame.indexSlot >= count) return 0;
    slots[frame.indexSlot] = n - 1;
    PushObjectSlots(L, frame.tag(), slots, count);
    return 1;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int pushed = ReadMemberOrMethod(L, frame, key);
  if (pushed >= 0) return pushed;
  ScriptError("Member '%s' is not part of '%s' object type", key, frame.name);
  return 0;
}

int HandleGet(ScriptState* L, const ScriptTypeFrame& frame) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || !lua_isstring(L, 2)) {
    if (frame.getterBadParamNumber) ScriptError("VXGetValue%s bad param number", frame.name);
    else ScriptError("VXGetValue%s", frame.name);
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  if (IsScriptObjectUnavailable(L, 1)) {
    ScriptError("Deprecated '%s' object", frame.name);
    return 0;
  }
  const int pushed = ReadMemberOrMethod(L, frame, key);
  if (pushed >= 0) return pushed;
  ScriptError("Method '%s' is not part of object %s", key, frame.name);
  return 0;
}

int ElementSet(ScriptState* L, const ScriptTypeFrame& frame) {
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // A wrong argument count or a non-element object is reported as stale, and resolve is called
  // only once both tests have passed. The key is copied earlier because the stale message names
  // it.
  const ScriptResolve found = lua_gettop(L) != 3 || !IsScriptElementObject(L, 1) ? ScriptResolve::kStale
                              : frame.resolve != nullptr                         ? frame.resolve(L)
                                                                                 : ScriptResolve::kOk;
  if (found == ScriptResolve::kWrongEmbedding) {
    ScriptError("%s : unknown type of embedding object", frame.name);
    return 0;
  }
  if (found == ScriptResolve::kStale) {
    ScriptError("Field '%s' : deprecated '%s' object.", key, frame.name);
    return 0;
  }
  if (WriteMember(L, frame, key)) return 0;
  ScriptRefuseMemberWrite(frame.tag(), frame.name, key, false);
  return 0;
}

int HandleSet(ScriptState* L, const ScriptTypeFrame& frame) {
  // The key must be a true string here, while lua_isstring in HandleGet also accepts a number.
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    if (frame.collapseBadArgument) IxelCollapse("VXSetValue%s : bad argument", frame.name);
    else IxelCollapse("VXSetValue%s", frame.name);
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  if (IsScriptObjectUnavailable(L, 1)) {
    ScriptError("Field '%s' : deprecated '%s' object.", key, frame.name);
    return 0;
  }
  if (WriteMember(L, frame, key)) return 0;
  ScriptError("SetValue : Field '%s' unknown in %s", key, frame.name);
  return 0;
}

}  // namespace

void CopyScriptMemberKey(ScriptState* state, char* key) {
  // The buffer must hold kScriptMemberKeySize bytes; a key of 300 characters is cut to 255 and a
  // zero. lua_tolstring turns a number at index 2 into a string on the stack itself, so a test for
  // a number belongs before this call.
  key[0] = 0;
  if (!lua_isstring(state, 2)) return;
  size_t length = 0;
  const char* text = lua_tolstring(state, 2, &length);
  if (length >= kScriptMemberKeySize) length = kScriptMemberKeySize - 1;
  std::memcpy(key, text, length);
  key[length] = 0;
}

int ScriptFrameGet(ScriptState* state, const ScriptTypeFrame& frame) {
  return frame.element ? ElementGet(state, frame) : HandleGet(state, frame);
}

int ScriptFrameSet(ScriptState* state, const ScriptTypeFrame& frame) {
  return frame.element ? ElementSet(state, frame) : HandleSet(state, frame);
}

void SetScriptNullGlobal(ScriptState* state, int32_t tag, const char* global) {
  PushTaggedObject(state, tag, nullptr);
  lua_setglobal(state, global);
}

void CollectScriptTypeKeywords(const ScriptTypeKeywords& k) {
  SetKeywordContext(k.tag, kKeywordAccessRead);
  for (int i = 0; k.globals != nullptr && k.globals[i] != nullptr; ++i) AddKeyword(k.globals[i], kKeywordKindFunction);
  for (const char* const* list : k.readable)
    for (int i = 0; list != nullptr && list[i] != nullptr; ++i) AddKeyword(list[i], kKeywordKindMember);
  for (const ScriptMethodRecord* m = k.methods; m != nullptr && m->name[0] != 0; ++m) AddKeyword(m->name, kKeywordKindMethod);
  // A name in both kinds of list is added once under each access. The context is cleared at the
  // end so that later keywords are not filed under this type.
  SetKeywordContext(k.tag, kKeywordAccessWrite);
  for (const char* const* list : k.writable)
    for (int i = 0; list != nullptr && list[i] != nullptr; ++i) AddKeyword(list[i], kKeywordKindMember);
  SetKeywordContext(0, 0);
}

// Tells a member that can be read but not set from a name the type lacks. ElementSet passes known
// as false, so there the keyword dictionary decides which message is given.
void ScriptRefuseMemberWrite(int32_t tag, const char* typeName, const char* key, bool known) {
  if (known || IsScriptKnownKeyword(tag, key, kKeywordKindMember, kKeywordAccessRead)) {
    ScriptErrorCannotSet(typeName, key);
    return;
  }
  ScriptError("Field '%s' of '%s' object type does not exist.", key, typeName);
}
