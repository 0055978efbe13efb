// The GraceNote script type (element objects: slot 0 the holder's tag; for a symbol holder slot 1
// the symbol and slot 2 the grace note's index, -1 the whole list), resolved at every access.
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/links/OstLois.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SlotsObjets.h"
#include "script/SymbolesScript.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/SymbolObjects.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"

namespace {
struct GraceNoteTypeState {
  int32_t tag = 0;
};
GraceNoteTypeState gGraceNoteType;

// The number of entries in a holder's list. A list ends at its first entry with used at 0, or here
// when it is full.
constexpr int32_t kGraceNotesHeld = 16;
// GraceRead switches on positions in this list and GraceWrite on positions in the writable one.
// The orders differ: Velocity is 5 here and 3 there, so a position from one list must not be
// passed to the other's function.
const char* const kGraceNoteReadable[] = {"Next", "Previous", "Index", "IsAfter", "PitchOffset", "Velocity",
                                          "Accidental", "Divider", "IsInChord", "IsParenthesis", nullptr};
const char* const kGraceNoteWritable[] = {"IsAfter", "PitchOffset", "Accidental", "Velocity", "Divider",
                                          "IsInChord", "IsParenthesis", nullptr};

// A symbol's grace note uses id and position; a rule's uses rule, and its position stays -1. Code
// that needs the holder tests rule >= 0 to tell them apart.
struct GraceRef {
  bool knownHolder = false;
  uint32_t id = 0;
  PorteeHandle staff = nullptr;
  int32_t position = -1;
  int32_t index = -1;
  DocumentPartition* doc = nullptr;
  int32_t rule = -1;  // the rule holding it, -1 a symbol's
};

// The holder: a symbol {Symbol tag, symbol, index} or a rule {Rule tag, staff, rule, index}.
bool GraceResolve(ScriptState* L, int at, GraceRef* r) {
  const intptr_t holder = GetObjectSlot(L, at, 0);
  // Set before any check that can fail, so callers can tell an object with an unknown holder,
  // which is an error, from one whose holder is gone.
  r->knownHolder = holder == ScriptTagSymbol() || holder == ScriptTagRule();
  if (holder == ScriptTagRule()) {
    r->staff = static_cast<PorteeHandle>(GetObjectArg(L, at, 1));
    r->rule = static_cast<int32_t>(GetObjectSlot(L, at, 2));
    r->index = static_cast<int32_t>(GetObjectSlot(L, at, 3));
    r->doc = r->staff != nullptr ? FindScriptStaffDocument(r->staff) : nullptr;
    if (r->doc == nullptr || (*r->staff)->rules == nullptr || r->rule < 0 || r->rule >= (*r->staff)->ruleCount) return false;
    // An objectSlot of -1 means the rule has no applied object, hence no grace notes to reach.
    return GetLoiPortee(r->staff, static_cast<int16_t>(r->rule))->applique.objectSlot != -1;
  }
  if (holder != ScriptTagSymbol()) return false;
  r->id = ScriptSymbolPointerId(GetObjectArg(L, at, 1));
  r->index = static_cast<int32_t>(GetObjectSlot(L, at, 2));
  // The symbol's position is looked up from its id at each access instead of being stored, so the
  // object does not depend on an old position. The lookup also supplies the staff, which is why
  // the document is sought only when a position was found.
  r->position = r->id != 0 ? GetScriptSymbolIndex(r->id, &r->staff) : -1;
  r->doc = r->position >= 0 ? FindScriptStaffDocument(r->staff) : nullptr;
  return r->doc != nullptr && GetObjetSymbole(r->staff, r->position) != nullptr;
}
// Call only after GraceResolve returned true. The result points into the staff's data, so it is
// taken again after ScriptChangeScore.
ObjetPortee* GraceHolder(const GraceRef& r) {
  if (r.rule >= 0) return &GetLoiPortee(r.staff, static_cast<int16_t>(r.rule))->objetApplique;
  return GetObjetSymbole(r.staff, r.position);
}
// The GraceNote object of grace note `index` of the same holder.
void GracePush(ScriptState* L, const GraceRef& r, int32_t index) {
  // The slots pushed must keep the order GraceResolve reads: tag, staff, rule and index for a
  // rule.
  if (r.rule >= 0)
    PushObjectTable(L, gGraceNoteType.tag, static_cast<intptr_t>(ScriptTagRule()), r.staff, static_cast<intptr_t>(r.rule),
                    static_cast<intptr_t>(index));
  else PushSymbolPart(L, gGraceNoteType.tag, r.id, index);
}
// Counts the entries in use from the start and stops at the first free one, so the list must have
// no gaps. The limit is tested before the entry is read, and a null holder gives 0.
int32_t GraceCount(const ObjetPortee* o) {
  int32_t n = 0;
  while (o != nullptr && n < kGraceNotesHeld && AppogiaturesLues(o)[n].used != 0) ++n;
  return n;
}

int GraceNumber(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}

int GraceRead(ScriptState* L, const GraceRef& r, const Appogiature& g, int32_t count, int member) {
  switch (member) {
    case 0:
      // Next on the last grace note, like Previous on the first, returns nothing instead of an
      // error.
      if (r.index + 1 >= count) return 0;
      GracePush(L, r, r.index + 1);
      return 1;
    case 1:
      if (r.index == 0) return 0;
      GracePush(L, r, r.index - 1);
      return 1;
    case 2: return GraceNumber(L, r.index + 1);
    case 3: return GraceNumber(L, g.IsAfter);
    case 4: return GraceNumber(L, g.PitchOffset);
    case 5: return GraceNumber(L, g.Velocity);
    // The stored byte is read as signed, so 255 comes back as -1.
    case 6: return GraceNumber(L, static_cast<int8_t>(g.Accidental));
    case 7: return GraceNumber(L, static_cast<int8_t>(g.Divider));
    case 8: return GraceNumber(L, static_cast<int8_t>(g.IsInChord));
    default: return GraceNumber(L, g.IsParenthesis);
  }
}

void GraceWrite(ScriptState* L, Appogiature& g, int member) {
  const auto range = [&](int32_t lo, int32_t hi) { return GetIntArgInRange(L, lo, hi); };
  switch (member) {
    case 0: g.IsAfter = static_cast<uint8_t>(range(0, 1)); break;
    case 1: g.PitchOffset = static_cast<int8_t>(range(-127, 127)); break;
    case 2: g.Accidental = static_cast<uint8_t>(range(0, 5)); break;
    case 3: g.Velocity = static_cast<int8_t>(range(-1, 127)); break;
    case 4: g.Divider = static_cast<uint8_t>(range(0, 8)); break;
    case 5: g.IsInChord = static_cast<uint8_t>(range(0, 1)); break;
    default: g.IsParenthesis = static_cast<uint8_t>(range(0, 1)); break;
  }
}

// Delete(): the grace note taken out of its list, the later ones moving down; a record left
// holding nothing is released. 1, or 0.
int GraceDelete(ScriptState* L) {
  GraceRef r;
  const bool found = GraceResolve(L, 1, &r);
  if (!r.knownHolder) {
    ScriptError("VXDeleteGraceNote : Unknown embedding object for 'GraceNote'");
    return 0;
  }
  ObjetPortee* o = found ? GraceHolder(r) : nullptr;
  // The index test also rejects the unindexed list, whose index is -1. ScriptChangeScore comes
  // last, so a refused deletion does not open the score for change.
  if (lua_gettop(L) != 1 || o == nullptr || r.index < 0 || r.index >= GraceCount(o) || !ScriptChangeScore(r.doc))
    return GraceNumber(L, 0);
  o = GraceHolder(r);
  Appogiature* graces = AppogiaturesEcrites(o);
  if (graces == nullptr) return GraceNumber(L, 0);
  // Deleting index 3 moves the 12 entries 4 to 15 down to 3 to 14; at index 15 nothing moves. The
  // ranges overlap, hence memmove. The last entry is then zeroed, otherwise a full list would keep
  // its final grace note twice.
  std::memmove(&graces[r.index], &graces[r.index + 1],
               sizeof(Appogiature) * static_cast<size_t>(kGraceNotesHeld - 1 - r.index));
  std::memset(&graces[kGraceNotesHeld - 1], 0, sizeof(Appogiature));
  RecalculeFlagsObjet(o);
  // The steps below find the event by r.position, which is -1 for a rule, so a rule must leave
  // here.
  if (r.rule >= 0) return GraceNumber(L, 1);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*r.staff)->events) + r.position;
  const int32_t slot = ev->objectSlot;
  // When the record is released, the event's slot must go to -1, or the event would still refer to
  // it. The event is reached again through the handle after the call.
  if (slot >= 0 && LibereObjetSiVide(r.staff, slot) != 0)
    reinterpret_cast<EvenementRecord*>(*(*r.staff)->events)[r.position].objectSlot = -1;
  if ((*r.staff)->score != nullptr) InvalideCalculsPartition((*r.staff)->score, 5);
  return GraceNumber(L, 1);
}

ScriptMethodRecord gGraceNoteMethods[] = {{"Delete", GraceDelete, 0}, {"", nullptr, 0}};
void ResetGraceNoteType() {
  gGraceNoteType = GraceNoteTypeState{};
  ResetScriptMethodTags(gGraceNoteMethods);
}
[[maybe_unused]] const bool kGraceNoteTypeReset = RegisterStateReset(StateLayer::kUpper, ResetGraceNoteType);

int GraceFind(const char* const* names, const char* key) { return ScriptFindMember(names, key); }

int GraceIndexed(ScriptState* L, const GraceRef& r, int32_t count) {
  // Only the whole list, index -1, accepts a number as key; a single grace note does not.
  if (r.index != -1) {
    ScriptError("Only an unindexed GraceNote (Symbol.GraceNotes or Rule.AppliedGraceNotes) can be indexed.");
    return 0;
  }
  const int32_t n = GetIntArg(L, 2) - 1;
  if (n < 0 || n >= count) {
    ScriptError("Index %ld is out of range in grace note index", static_cast<long>(n));
    return 0;
  }
  GracePush(L, r, n);
  return 1;
}
}  // namespace

int VXGetValueGraceNote(ScriptState* L) {
  if (lua_gettop(L) != 2) {
    ScriptError("VXGetValueGraceNote bad param number");
    return 0;
  }
  GraceRef r;
  const bool found = IsScriptElementObject(L, 1) && GraceResolve(L, 1, &r);
  if (!r.knownHolder) {
    ScriptError("VXGetPlayParams : Unknown embedding object for 'GraceNote'");
    return 0;
  }
  if (!found) return 0;
  const int32_t count = GraceCount(GraceHolder(r));
  // Number keys are handled before the range test below, since that test would turn away the list
  // object with its index of -1.
  if (IsNumberArg(L, 2)) return GraceIndexed(L, r, count);
  if (count == 0 || r.index < 0 || r.index >= count || lua_type(L, 2) != LUA_TSTRING) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = GraceFind(kGraceNoteReadable, key);
  if (member >= 0) {
    const Appogiature g = AppogiaturesLues(GraceHolder(r))[r.index];
    return GraceRead(L, r, g, count, member);
  }
  // A method receives the same slots as the object it was read from, so that Delete can resolve it
  // again: four for a rule, three for a symbol.
  if (r.rule >= 0 ? PushMethodFromTables(L, key, gGraceNoteMethods, GetObjectSlot(L, 1, 0), GetObjectArg(L, 1, 1),
                                         GetObjectSlot(L, 1, 2), GetObjectSlot(L, 1, 3))
                  : PushMethodFromTables(L, key, gGraceNoteMethods, GetObjectSlot(L, 1, 0), GetObjectArg(L, 1, 1),
                                         GetObjectSlot(L, 1, 2)))
    return 1;
  ScriptError("Member '%s' is not part of 'GraceNote' object type", key);
  return 0;
}

int VXSetValueGraceNote(ScriptState* L) {
  char key[kScriptMemberKeySize];
  // The key is copied before the argument count is checked because the error message names it.
  CopyScriptMemberKey(L, key);
  if (lua_gettop(L) != 3) {
    ScriptError("Deprecated 'Symbol' object for 'GraceNote.%s'.", key);
    return 0;
  }
  GraceRef r;
  const bool found = IsScriptElementObject(L, 1) && GraceResolve(L, 1, &r);
  if (!r.knownHolder) {
    ScriptError("VXSetValueGraceNote : Unknown embedding object for 'GraceNote'");
    return 0;
  }
  const ObjetPortee* o = found ? GraceHolder(r) : nullptr;
  // The upper bound is tested before the entry is read, and a free entry is refused, so a write
  // cannot create a grace note.
  if (o == nullptr || r.index < 0 || r.index >= kGraceNotesHeld || AppogiaturesLues(o)[r.index].used == 0) {
    ScriptError("Deprecated 'GraceNote' object for '%s' field.", key);
    return 0;
  }
  if (!ScriptChangeScore(r.doc)) return 0;
  const int member = GraceFind(kGraceNoteWritable, key);
  if (member >= 0) {
    // The slot has its own entries: one of them is in use.
    GraceWrite(L, AppogiaturesEcrites(GraceHolder(r))[r.index], member);
    if ((*r.staff)->score != nullptr) InvalideCalculsPartition((*r.staff)->score, 5);
    return 0;
  }
  // Reached when the key is not writable. A name that can be read but not set, such as Index, gets
  // its own message, separate from that for an unknown field.
  if (IsScriptKnownKeyword(gGraceNoteType.tag, key, kKeywordKindMember, kKeywordAccessRead)) {
    ScriptErrorCannotSet("GraceNote", key);
    return 0;
  }
  ScriptError("Field '%s' of 'GraceNote' object type does not exist.", key);
  return 0;
}

void RegisterTypeGraceNote(ScriptState* state) {
  gGraceNoteType.tag = NewScriptType(state, VXGetValueGraceNote, VXSetValueGraceNote);
  RegisterMethodTable(state, gGraceNoteMethods);
}

int32_t ScriptTagGraceNote() { return gGraceNoteType.tag; }

void CollectKeywordsGraceNote(ScriptState*) {
  CollectScriptTypeKeywords({gGraceNoteType.tag, {kGraceNoteReadable}, {kGraceNoteWritable}, gGraceNoteMethods, nullptr});
}
