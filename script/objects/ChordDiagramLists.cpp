// The chord-diagram list operations of the Score and Staff methods.
#include "script/objects/ChordDiagramLists.h"

#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/diagrams/Diagrammes.h"
#include "engine/score/ValeursAccords.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// The pointer is taken from the handle at each use, so fetch it again after a call that may grow
// the list instead of keeping it.
AccordRecord* DiagramListRecords(Handle list) { return reinterpret_cast<AccordRecord*>(*list); }

// Entry 0 is pushed with slot 1 at -10000 and entry 3 with -10003, which keeps list entries apart
// from the codes -1 to -9999 that mean the global library.
void DiagramListPush(ScriptState* L, const void* owner, int32_t index) {
  PushObjectTable(L, ScriptTagDiagram(), owner, static_cast<intptr_t>(ScriptDiagramListCode(index)));
}

// The name of argument 2 cut to the record's field; false when it is no string.
bool DiagramListName(ScriptState* L, char (&name)[32]) {
  // The whole field is cleared first, and at most 31 characters are copied, so the last byte stays
  // 0 and a caller can copy or compare all 32 bytes.
  std::memset(name, 0, sizeof name);
  if (lua_type(L, 2) != LUA_TSTRING) return false;
  std::strncpy(name, GetPlainStringArg(L, 2), sizeof name - 1);
  return true;
}
}  // namespace

int AddDiagramToList(ScriptState* L, const void* owner, int32_t neck, Handle* list) {
  char name[32];
  // The name has to be read before the Diagram object is pushed: in a call with just one value on
  // the stack, that object would itself become value 2. The buffer stays unset when there is no
  // second value, so it is used only when `named` is true.
  const bool named = lua_gettop(L) >= 2 && DiagramListName(L, name);
  const int32_t index = GetNbAccordsAlloue(list);
  if (index < 0) return 0;
  DiagramListPush(L, owner, index);
  AccordRecord& r = DiagramListRecords(*list)[index];
  r.chord.neck = neck;
  if (named) std::memcpy(r.chord.name, name, sizeof name);
  r.key = SignatureAccord(&r);
  return 1;
}

int FindDiagramByName(ScriptState* L, const void* owner, int32_t neck, Handle list) {
  char name[32];
  if (!DiagramListName(L, name)) return 0;
  int32_t found = -1;
  const int32_t n = GetNbAccords(list);
  for (int32_t i = 0; i < n; ++i) {
    const AccordRecord& r = DiagramListRecords(list)[i];
    if ((neck != -1 && r.chord.neck != neck) || std::strncmp(r.chord.name, name, sizeof name) != 0) continue;
    // A preferred match ends the search at once, while a plain one is only remembered. With plain
    // matches at 2 and 4 and a preferred one at 5 the result is 5; without the preferred one it is
    // 2.
    if (r.preferred != 0) {
      found = i;
      break;
    }
    if (found < 0) found = i;
  }
  if (found < 0) return 0;
  DiagramListPush(L, owner, found);
  return 1;
}

int GetDiagramByIndex(ScriptState* L, const void* owner, Handle list) {
  const double v = lua_tonumber(L, 2) - 1;
  // Written as a negation so that a NaN is refused too. An argument that is no number reads as 0
  // and gives -1, which fails. The bounds are tested on the double, so the cast below stays in
  // range; 2.5 becomes 1.5 and picks entry 1.
  if (!(v >= 0) || v >= GetNbAccords(list)) return 0;
  DiagramListPush(L, owner, static_cast<int32_t>(v));
  return 1;
}

void DisposeDiagramList(Handle* list) {
  if (list != nullptr && *list != nullptr) *list = IxelDisposeHandle(*list);
}

bool ScriptAppendDiagramList(Handle source, Handle* target) {
  if (*target == nullptr && (*target = IxelNewHandle(0, FourCC("chor"))) == nullptr) return false;
  // An empty source counts as success, but only after the target has been made, so a true result
  // leaves *target non-null.
  if (GetNbAccords(source) == 0) return true;
  if (source != *target) return IxelHandAndHand(source, *target) == 0;
  // Onto itself: through a copy.
  Handle copy = IxelNewHandle(0, FourCC("chor"));
  // The block being read must not be the one that grows, so the entries go to a separate handle
  // first and from there to the target: a list of 3 entries ends up with 6.
  const bool done = copy != nullptr && IxelHandAndHand(source, copy) == 0 && IxelHandAndHand(copy, *target) == 0;
  IxelDisposeHandle(copy);
  return done;
}
