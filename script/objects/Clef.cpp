// The Clef script type (element objects: slot 0 the embedding type's tag, always BarSetting's,
// slot 1 the staff, slot 2 the measure): the clef of the settings entry in force at the measure.
#include <lua5.1/lua.hpp>

#include "engine/score/Portee.h"
#include "engine/score/ReglagesPortee.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"

namespace {
// The tag is 0 until RegisterTypeClef stores the number of the new script type, and it goes back
// to 0 on a state reset.
struct ClefTypeState {
  int32_t tag = 0;
};
ClefTypeState gClefType;

// The position of a name is its member number: ClefRead's table of values has to keep this same
// order.
const char* const kClefReadable[] = {"Type", "LineOffset", "OctaveOffset", "BaseNote", "Scale", "IsDisplayStaffLines", nullptr};
// BaseNote is absent here, so the numbers differ from the readable list after OctaveOffset: Scale
// is 4 when read but 3 when written. The cases of ClefWrite follow this list.
const char* const kClefWritable[] = {"Type", "LineOffset", "OctaveOffset", "Scale", "IsDisplayStaffLines", nullptr};

using ClefRef = ScriptSettingsPlace;
ScriptResolve ClefResolve(ScriptState* L, ClefRef* r) { return ScriptResolveSettingsPlace(L, r); }

// The result refers to the entry inside the staff's settings, so an assignment through it changes
// the score. Call it only with a place that resolved as kOk, because the staff and the entry
// number are used unchecked.
ClefRecord& ClefOf(const ClefRef& r) {
  int32_t count = 0;
  return ScriptStaffSettings(r.staff, &count)[r.entry].clef;
}

ScriptResolve ClefFrameResolve(ScriptState* L) {
  ClefRef r;
  return ClefResolve(L, &r);
}

int ClefRead(ScriptState* L, int member) {
  ClefRef r;
  if (ClefResolve(L, &r) != ScriptResolve::kOk) return 0;
  const ClefRecord& c = ClefOf(r);
  // Only the low byte of staffHidden tells whether the lines are hidden, and the member has the
  // opposite sense: 0x0100 reads as 1 and 0x0001 as 0.
  const int32_t values[] = {c.type, c.lineOffset, c.octaveOffset, c.baseNote, c.scale, (c.staffHidden & 0xFF) == 0 ? 1 : 0};
  lua_pushnumber(L, values[member]);
  return 1;
}

void ClefWrite(ScriptState* L, int member) {
  ClefRef r;
  // ScriptChangeScore has to agree before anything is written, and the reference to the clef is
  // taken only after it.
  if (ClefResolve(L, &r) != ScriptResolve::kOk || !ScriptChangeScore(r.doc)) return;
  ClefRecord& c = ClefOf(r);
  switch (member) {
    case 0: c.type = GetIntArgInRange(L, 0, 3); break;
    case 1: c.lineOffset = static_cast<int8_t>(GetIntArgInRange(L, -4, 4)); break;
    case 2: c.octaveOffset = static_cast<int8_t>(GetIntArgInRange(L, -2, 2)); break;
    case 3: c.scale = static_cast<uint8_t>(GetIntArgInRange(L, 0, 255)); return;
    // The high byte is kept and just the low byte is replaced, by the inverse of the argument:
    // 0x0301 set to true becomes 0x0300.
    default: c.staffHidden = static_cast<int16_t>((c.staffHidden & ~0xFF) | (GetBoolArg(L) != 0 ? 0 : 1)); return;
  }
  // Type, LineOffset and OctaveOffset break out of the switch to get here, since the base note is
  // derived from the clef record. Scale and IsDisplayStaffLines return earlier and leave it as it
  // was.
  c.baseNote = GetHauteurClef(&c);
}

// Transpose(kind, lineOffset, octaveOffset, mode): the clef changed from the object's measure on
// by the editor's insertion action; 1, or 0.
int ClefTranspose(ScriptState* L) {
  ClefRef r;
  const ScriptResolve found = ClefResolve(L, &r);
  // A wrong embedding is reported and yields no value at all, whereas the other failures below
  // push 0.
  if (found == ScriptResolve::kWrongEmbedding) {
    ScriptError("Clef : unknown type of embedding object");
    return 0;
  }
  PartitionHandle score = r.staff != nullptr && found == ScriptResolve::kOk ? (*r.staff)->score : nullptr;
  // Five values are the object and its four arguments. ScriptChangeScore stands last, so a call
  // with a wrong count or an unresolved clef does not reach it.
  if (lua_gettop(L) != 5 || score == nullptr || !ScriptChangeScore(r.doc)) {
    lua_pushnumber(L, 0);
    return 1;
  }
  int32_t count = 0;
  // The entry is copied by value: the new clef is built on the copy, and the insertion action gets
  // flags and a parameter that do not depend on the staff's settings while it changes them.
  const PorteeDescription entry = ScriptStaffSettings(r.staff, &count)[r.entry];
  ClefRecord clef = entry.clef;
  clef.type = GetIntArg(L, 2);
  clef.lineOffset = static_cast<int8_t>(GetIntArg(L, 3));
  clef.octaveOffset = static_cast<int8_t>(GetIntArg(L, 4));
  clef.baseNote = GetHauteurClef(&clef);
  const auto mode = static_cast<int16_t>(GetIntArg(L, 5));
  InsertToolAction(score, r.staff, static_cast<int16_t>(r.measure), nullptr, &clef, mode, entry.flags, entry.parameter, -1);
  lua_pushnumber(L, 1);
  return 1;
}

ScriptMethodRecord gClefMethods[] = {{"Transpose", ClefTranspose, 0}, {"", nullptr, 0}};
// The tags held in the method table are cleared together with the type's own tag, so that both are
// ready for a new registration.
void ResetClefType() {
  gClefType = ClefTypeState{};
  ResetScriptMethodTags(gClefMethods);
}
// The constant exists for its initializer, which registers the reset while static objects are
// being set up.
[[maybe_unused]] const bool kClefTypeReset = RegisterStateReset(StateLayer::kUpper, ResetClefType);
int32_t ClefFrameTag() { return gClefType.tag; }
const ScriptTypeFrame kClefFrame = {"Clef", true, kClefReadable, kClefWritable, gClefMethods, ClefFrameTag,
                                    ClefFrameResolve, nullptr, 0, ClefRead, ClefWrite, false, false};
}  // namespace

int VXGetValueClef(ScriptState* state) {
  // These stricter checks apply to a clef embedded in a BarSetting and read with exactly two
  // values; other calls go straight to the frame.
  if (lua_gettop(state) == 2 && IsScriptElementObject(state, 1) && GetObjectSlot(state, 1, 0) == ScriptTagBarSetting()) {
    ClefRef r;
    if (ClefResolve(state, &r) != ScriptResolve::kOk) {
      ScriptError("VXGetValueClef bad param number");
      return 0;
    }
    if (lua_type(state, 2) != LUA_TSTRING && lua_type(state, 2) != LUA_TNUMBER) {
      ScriptError("Deprecated 'Clef' object");
      return 0;
    }
  }
  return ScriptFrameGet(state, kClefFrame);
}
int VXSetValueClef(ScriptState* state) {
  ClefRef r;
  // BaseNote can be read but not set, so a write to it on a clef that resolves gets its own error
  // here. Everything else is left to the frame.
  if (lua_gettop(state) == 3 && lua_type(state, 2) == LUA_TSTRING && ClefResolve(state, &r) == ScriptResolve::kOk &&
      ScriptMemberIs(lua_tostring(state, 2), "BaseNote")) {
    ScriptErrorCannotSet("Clef", "BaseNote");
    return 0;
  }
  return ScriptFrameSet(state, kClefFrame);
}

void RegisterTypeClef(ScriptState* state) {
  gClefType.tag = NewScriptType(state, VXGetValueClef, VXSetValueClef);
  RegisterMethodTable(state, gClefMethods);
}

int32_t ScriptTagClef() { return gClefType.tag; }

void CollectKeywordsClef(ScriptState*) {
  CollectScriptTypeKeywords({gClefType.tag, {kClefReadable}, {kClefWritable}, gClefMethods, nullptr});
}
