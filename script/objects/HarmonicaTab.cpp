// The HarmonicaTab script type (handle objects on a staff): the harmonica model, base note and
// display options of the staff's tablature record of the harmonica kind, found again at every
// access; a change of the model's contents makes it the staff's own.
#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstring>

#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "engine/tablature/TablatureFrettee.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"

namespace {
struct HarmonicaTabTypeState {
  int32_t tag = 0;
};
HarmonicaTabTypeState gHarmonicaTabType;

const char* const kHarmonicaTabMembers[] = {
    "Type", "Name", "BaseNote", "NumberOfHoles", "IsSlideBar", "SymbolMode", "DisplayMode", "IsDisplayThinLines",
    "InvertNumberSymbol", "SlideAsCircle", "ShowTimePosition", "IsOptimiseBreath", "IsComputeBend",
    "IsComputeOverBend", "IsDisplayUnresolvedNotes", nullptr};
enum HarmonicaMember {
  kHType, kHName, kHBaseNote, kHHoles, kHSlideBar, kHSymbolMode, kHDisplayMode, kHThinLines, kHInvert,
  kHSlideCircle, kHTimePosition, kHOptimise, kHBend, kHOverBend, kHUnresolved
};

struct HarmonicaRef {
  PorteeHandle staff = nullptr;
  DocumentPartition* doc = nullptr;
  DonneesHarmonica* data = nullptr;
};

// The staff of the object at index 1 and its harmonica data; false for the null object, a
// staff gone, or a staff without a harmonica tablature.
bool HarmonicaResolve(ScriptState* L, HarmonicaRef* r) {
  r->staff = IsScriptHandleObject(L, 1) ? static_cast<PorteeHandle>(VSToPointer(L, 1)) : nullptr;
  r->doc = FindScriptStaffDocument(r->staff);
  if (r->doc == nullptr) return false;
  TablatureRecord** part = GetPartStaffRecord(r->staff);
  TablatureRecord* record = part != nullptr ? *part : nullptr;
  r->data = record != nullptr && record->partKind >= PartieHarmonica && record->partKind < PartieAccordeon
                ? DonneesHarmonicaPartie(record)
                : nullptr;
  return r->data != nullptr;
}

// The model the staff plays now (its own, or the built-in one in its key); false when unknown.
bool CurrentHarmonicaModel(const HarmonicaRef& r, ModeleHarmonica* out) {
  std::memset(out, 0, sizeof *out);
  return GetModeleHarmonica(r.data->modelId, r.staff, out);
}

// The current model made the staff's own (a built-in one copied, its type -1).
ModeleHarmonica& OwnHarmonicaModel(const HarmonicaRef& r) {
  if (r.data->modelId != -1) {
    ModeleHarmonica model;
    if (CurrentHarmonicaModel(r, &model)) r.data->custom = model;
    r.data->custom.identifier = -1;
    r.data->modelId = -1;
  }
  return r.data->custom;
}

uint8_t* HarmonicaOption(DonneesHarmonica& d, int member) {
  switch (member) {
    case kHThinLines: return &d.lines;
    case kHInvert: return &d.reversed;
    case kHSlideCircle: return &d.circleSlide;
    case kHTimePosition: return &d.beatTicks;
    case kHOptimise: return &d.optimiseMoves;
    case kHBend: return &d.bends;
    case kHOverBend: return &d.overNotes;
    default: return &d.markUnplayable;
  }
}

int HarmonicaRead(ScriptState* L, const HarmonicaRef& r, int member) {
  ModeleHarmonica model;
  const bool known = CurrentHarmonicaModel(r, &model);
  switch (member) {
    case kHType: lua_pushnumber(L, r.data->modelId); return 1;
    case kHName:
      if (!known) return 0;
      model.nameEN[sizeof model.nameEN - 1] = 0;
      lua_pushstring(L, model.nameEN);
      return 1;
    case kHBaseNote: lua_pushnumber(L, r.data->baseNote); return 1;
    case kHHoles: lua_pushnumber(L, known ? model.holeCount : 0); return 1;
    case kHSlideBar: lua_pushnumber(L, known ? model.chromatic : 0); return 1;
    case kHSymbolMode: lua_pushnumber(L, r.data->notationStyle); return 1;
    case kHDisplayMode: lua_pushnumber(L, r.data->layout); return 1;
    default: lua_pushnumber(L, *HarmonicaOption(*r.data, member)); return 1;
  }
}

void HarmonicaWrite(ScriptState* L, const HarmonicaRef& r, int member) {
  DonneesHarmonica& d = *r.data;
  switch (member) {
    case kHName: {
      ModeleHarmonica& own = OwnHarmonicaModel(r);
      std::snprintf(own.nameEN, sizeof own.nameEN, "%s", GetPlainStringArg(L, 3));
      break;
    }
    case kHBaseNote: d.baseNote = static_cast<int16_t>(GetIntArgInRange(L, 0, 255)); break;
    case kHHoles: OwnHarmonicaModel(r).holeCount = static_cast<int16_t>(GetIntArgInRange(L, 1, kTrousHarmonicaMax)); break;
    case kHSlideBar: {
      const uint8_t on = GetBoolArg(L) != 0 ? 1 : 0;
      OwnHarmonicaModel(r).chromatic = on;
      d.chromatic = on;
      break;
    }
    case kHSymbolMode: d.notationStyle = GetIntArgInRange(L, 0, 3); break;
    case kHDisplayMode: d.layout = GetIntArgInRange(L, 0, 2); break;
    default: *HarmonicaOption(d, member) = GetBoolArg(L) != 0 ? 1 : 0; break;
  }
}

// The note table of blow and slide on the model; null for a slide without slide bar.
uint8_t* HarmonicaRow(ModeleHarmonica& m, bool blow, bool hasSlide, bool slide) {
  if (hasSlide && m.chromatic == 0) return nullptr;
  if (slide) return blow ? m.blowSlide : m.drawSlide;
  return blow ? m.blow : m.draw;
}

bool LowByteOn(ScriptState* L, int n) { return (static_cast<uint32_t>(GetIntArg(L, n)) & 0xFF) != 0; }

int HarmonicaGetHole(ScriptState* L) {
  HarmonicaRef r;
  const int count = lua_gettop(L);
  if (count < 3 || !HarmonicaResolve(L, &r)) return 0;
  ModeleHarmonica model;
  if (!CurrentHarmonicaModel(r, &model)) return 0;
  const int32_t hole = GetIntArg(L, 2);
  if (hole < 1 || hole > model.holeCount || hole > kTrousHarmonicaMax) return 0;
  const bool hasSlide = count >= 4;
  const uint8_t* row = HarmonicaRow(model, LowByteOn(L, 3), hasSlide, hasSlide && LowByteOn(L, 4));
  if (row == nullptr) return 0;
  lua_pushnumber(L, static_cast<int8_t>(row[hole - 1]));
  return 1;
}

int HarmonicaSetHole(ScriptState* L) {
  HarmonicaRef r;
  const int count = lua_gettop(L);
  if (count < 4 || !HarmonicaResolve(L, &r) || !ScriptChangeScore(r.doc)) {
    lua_pushnumber(L, 0);
    return 1;
  }
  ModeleHarmonica& own = OwnHarmonicaModel(r);
  const int32_t hole = GetIntArg(L, 3);
  const bool hasSlide = count >= 5;
  uint8_t* row = hole >= 1 && hole <= own.holeCount && hole <= kTrousHarmonicaMax
                     ? HarmonicaRow(own, LowByteOn(L, 4), hasSlide, hasSlide && LowByteOn(L, 5))
                     : nullptr;
  if (row != nullptr) {
    row[hole - 1] = static_cast<uint8_t>(GetIntArg(L, 2) & 0xFF);
    UpdatePartStaffRecord(r.staff);
  }
  lua_pushnumber(L, row != nullptr ? 1 : 0);
  return 1;
}

ScriptMethodRecord gHarmonicaTabMethods[] = {
    {"GetHole", HarmonicaGetHole, 0},
    {"SetHole", HarmonicaSetHole, 0},
    {"", nullptr, 0},
};
void ResetHarmonicaTabType() {
  gHarmonicaTabType = HarmonicaTabTypeState{};
  ResetScriptMethodTags(gHarmonicaTabMethods);
}
[[maybe_unused]] const bool kHarmonicaTabTypeReset = RegisterStateReset(StateLayer::kUpper, ResetHarmonicaTabType);
}  // namespace

int VXGetValueHarmonicaTab(ScriptState* L) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueHarmonicaTab");
    return 0;
  }
  HarmonicaRef r;
  if (!HarmonicaResolve(L, &r)) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = ScriptFindMember(kHarmonicaTabMembers, key);
  if (member >= 0) return HarmonicaRead(L, r, member);
  if (PushMethodByName(L, r.staff, key, gHarmonicaTabMethods)) return 1;
  ScriptError("Method '%s' is not part of object HarmonicaTab", key);
  return 0;
}

int VXSetValueHarmonicaTab(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueHarmonicaTab : bad argument");
    return 0;
  }
  HarmonicaRef r;
  if (!HarmonicaResolve(L, &r)) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = ScriptFindMember(kHarmonicaTabMembers, key);
  if (member <= kHType) {
    ScriptError("SetValue : Field '%s' unknown in StrTitre", key);
    return 0;
  }
  if (!ScriptChangeScore(r.doc)) return 0;
  UpdatePartStaffRecord(r.staff);
  if (!HarmonicaResolve(L, &r)) return 0;
  HarmonicaWrite(L, r, member);
  return 0;
}

void RegisterTypeHarmonicaTab(ScriptState* state) {
  gHarmonicaTabType.tag = NewScriptType(state, VXGetValueHarmonicaTab, VXSetValueHarmonicaTab);
  SetScriptNullGlobal(state, gHarmonicaTabType.tag, "HarmonicaTab");
  RegisterMethodTable(state, gHarmonicaTabMethods);
}

int32_t ScriptTagHarmonicaTab() { return gHarmonicaTabType.tag; }

void CollectKeywordsHarmonicaTab(ScriptState*) {
  CollectScriptTypeKeywords({gHarmonicaTabType.tag, {kHarmonicaTabMembers}, {kHarmonicaTabMembers + 1},
                             gHarmonicaTabMethods, nullptr});
}
