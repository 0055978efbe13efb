// The FrettedTab script type (handle objects on a staff): the fretted settings of the tablature
// record that serves the staff, found again at every access.
#include <lua5.1/lua.hpp>

#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"

namespace {
// The tag stays 0 until RegisterTypeFrettedTab stores the one it gets from NewScriptType. Keeping
// it in a struct lets the reset restore the initial state with one assignment.
struct FrettedTabTypeState {
  int32_t tag = 0;
};
FrettedTabTypeState gFrettedTabType;

constexpr int32_t kFrettedCustomTuning = 1001;
// A name's position here is the member number that FrettedRead and FrettedWrite switch on, so
// adding or moving a name means changing both switches and the bounds tables. Positions 3 to 8 map
// to fingering[0] to fingering[5]. The closing nullptr ends the search.
const char* const kFrettedTabMembers[] = {
    "ImplicitTransposition", "SpecialMode", "NumberOfStrings", "MaximumGap", "FretChangePenalty",
    "EmptyStringPenalty", "StringChangePenalty", "VoidStringPenalty", "CalculationDepth", "IsArpeggio",
    "CapodastreFret", "IsDisplayTuning", "IsDisplayTAB", nullptr};

// Filled by FrettedResolve for one access and not kept between accesses. The pointers may be used
// only when that call returned true.
struct FrettedRef {
  PorteeHandle staff = nullptr;
  DocumentPartition* doc = nullptr;
  TablatureRecord* record = nullptr;
  DonneesFrettees* data = nullptr;
};

// The staff of the object at index 1 and its fretted data; false for the null object, a staff
// gone, a staff without tablature or one of another kind.
bool FrettedResolve(ScriptState* L, FrettedRef* r) {
  r->staff = IsScriptHandleObject(L, 1) ? static_cast<PorteeHandle>(VSToPointer(L, 1)) : nullptr;
  r->doc = FindScriptStaffDocument(r->staff);
  if (r->doc == nullptr) return false;
  TablatureRecord** part = GetPartStaffRecord(r->staff);
  r->record = part != nullptr ? *part : nullptr;
  // The kind is tested before DonneesFretteesPartie is called, so a record of another kind is not
  // read as fretted data. A non-null data implies that staff, doc and record are set too, so
  // callers need only test the result.
  r->data = r->record != nullptr && r->record->partKind < 2000 ? DonneesFretteesPartie(r->record) : nullptr;
  return r->data != nullptr;
}

int FrettedTabFind(const char* key) {
  for (int i = 0; kFrettedTabMembers[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kFrettedTabMembers[i])) return i;
  return -1;
}

int FrettedRead(ScriptState* L, const FrettedRef& r, int member) {
  const DonneesFrettees& d = *r.data;
  double v = 0;
  switch (member) {
    case 0: v = static_cast<int8_t>(d.transposition); break;
    case 1: v = static_cast<uint32_t>(r.record->notationKind); break;
    case 2: v = r.record->stringCount; break;
    case 9: v = d.arpeggio; break;
    case 10: v = d.capo; break;
    case 11: v = d.showTuningNames; break;
    case 12: v = d.showTAB; break;
    // Members 3 to 8 share this line: CalculationDepth is member 8 and reads fingering[5].
    default: v = d.fingering[member - 3]; break;
  }
  lua_pushnumber(L, v);
  return 1;
}

void FrettedWrite(ScriptState* L, const FrettedRef& r, int member) {
  DonneesFrettees& d = *r.data;
  const auto range = [&](int32_t lo, int32_t hi) { return static_cast<int16_t>(GetIntArgInRange(L, lo, hi)); };
  const auto flag = [&] { return static_cast<uint8_t>(GetBoolArg(L) != 0 ? 1 : 0); };
  // Both tables are indexed by member - 3: MaximumGap (3) takes 0 to 100 and CalculationDepth (8)
  // takes 2 to 128.
  static const int16_t kLow[] = {0, -100, -100, -100, 0, 2}, kHigh[] = {100, 200, 200, 200, 500, 128};
  switch (member) {
    // The signed value is kept in an unsigned byte: -2 is stored as 254, and FrettedRead casts it
    // back to int8_t to return -2.
    case 0: d.transposition = static_cast<uint8_t>(static_cast<int8_t>(range(-64, 64))); break;
    case 1: r.record->notationKind = range(0, 2); break;
    case 2: r.record->stringCount = range(1, 16); break;
    case 9: d.arpeggio = flag(); break;
    case 10: d.capo = range(0, 128); break;
    case 11: d.showTuningNames = flag(); break;
    case 12: d.showTAB = flag(); break;
    default: d.fingering[member - 3] = range(kLow[member - 3], kHigh[member - 3]); break;
  }
}

int FrettedGetString(ScriptState* L) {
  FrettedRef r;
  if (lua_gettop(L) != 2 || !FrettedResolve(L, &r)) return 0;
  const int32_t n = GetIntArg(L, 2) - 1;
  // Strings are numbered from 1 in scripts. Both upper limits matter: stringCount is a setting
  // that scripts can change, while kCordesFretteesMax bounds the index whatever that setting says.
  // A number out of range returns no values.
  if (n < 0 || n >= r.record->stringCount || n >= kCordesFretteesMax) return 0;
  const CordeFrettee c = r.data->strings[n];
  lua_pushnumber(L, c.pitch);
  lua_pushnumber(L, c.fretCount);
  lua_pushnumber(L, c.firstFret);
  return 3;
}

// SetString(n, pitch [, frets [, third]]): the tuning becomes a custom one; the values given are
// stored in string n.
int FrettedSetString(ScriptState* L) {
  FrettedRef r;
  const int count = lua_gettop(L);
  if (count < 3 || !FrettedResolve(L, &r) || !ScriptChangeScore(r.doc)) return 0;
  r.data->tuningId = kFrettedCustomTuning;
  const int32_t n = GetIntArg(L, 2) - 1;
  if (n < 0 || n >= r.record->stringCount || n >= kCordesFretteesMax) return 0;
  CordeFrettee& c = r.data->strings[n];
  int16_t* const fields[] = {&c.pitch, &c.fretCount, &c.firstFret};
  // Arguments 3, 4 and 5 go to pitch, fretCount and firstFret. With four arguments only the first
  // two are visited, and a nil leaves its field as it was, so SetString(2, nil, 20) changes just
  // the fret count.
  for (int i = 0; i < 3 && 3 + i <= count; ++i)
    if (!lua_isnil(L, 3 + i)) *fields[i] = static_cast<int16_t>(GetIntArg(L, 3 + i));
  UpdatePartStaffRecord(r.staff);
  return 0;
}

ScriptMethodRecord gFrettedTabMethods[] = {
    {"GetString", FrettedGetString, 0},
    {"SetString", FrettedSetString, 0},
    {"", nullptr, 0},
};
void ResetFrettedTabType() {
  gFrettedTabType = FrettedTabTypeState{};
  ResetScriptMethodTags(gFrettedTabMethods);
}
// The constant exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const bool kFrettedTabTypeReset = RegisterStateReset(StateLayer::kUpper, ResetFrettedTabType);
}  // namespace

int VXGetValueFrettedTab(ScriptState* L) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || (lua_type(L, 2) != LUA_TSTRING && lua_type(L, 2) != LUA_TNUMBER)) {
    ScriptError("VXGetValueFrettedTab");
    return 0;
  }
  FrettedRef r;
  if (!FrettedResolve(L, &r)) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = FrettedTabFind(key);
  // Members are looked up before methods, and only a key found in neither list raises the error.
  // An object that no longer resolves has already returned nothing, without an error.
  if (member >= 0) return FrettedRead(L, r, member);
  if (PushMethodByName(L, r.staff, key, gFrettedTabMethods)) return 1;
  ScriptError("Method '%s' is not part of object FrettedTab", key);
  return 0;
}

int VXSetValueFrettedTab(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueFrettedTab : bad argument");
    return 0;
  }
  FrettedRef r;
  if (!FrettedResolve(L, &r) || !ScriptChangeScore(r.doc)) return 0;
  UpdatePartStaffRecord(r.staff);
  // The reference is resolved again after UpdatePartStaffRecord, so that FrettedWrite works on the
  // record the staff has after that call and not on pointers taken before it.
  if (!FrettedResolve(L, &r)) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = FrettedTabFind(key);
  if (member < 0) {
    ScriptError("SetValue : Field '%s' unknown in FrettedTab", key);
    return 0;
  }
  FrettedWrite(L, r, member);
  return 0;
}

void RegisterTypeFrettedTab(ScriptState* state) {
  // The tag must be stored first, because the null global on the next line is created with it.
  gFrettedTabType.tag = NewScriptType(state, VXGetValueFrettedTab, VXSetValueFrettedTab);
  SetScriptNullGlobal(state, gFrettedTabType.tag, "FrettedTab");
  RegisterMethodTable(state, gFrettedTabMethods);
}

int32_t ScriptTagFrettedTab() { return gFrettedTabType.tag; }

void CollectKeywordsFrettedTab(ScriptState*) {
  // The same list is given as readable and writable, since FrettedRead and FrettedWrite cover the
  // same members.
  CollectScriptTypeKeywords({gFrettedTabType.tag, {kFrettedTabMembers}, {kFrettedTabMembers}, gFrettedTabMethods, nullptr});
}
