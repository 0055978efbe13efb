// The VelocityFilter script type (element objects: slot 0 the filter number 1 to 4, slot 1 the
// document, slot 2 the instrument's index in its current score): one of an instrument's four
// velocity filters and its four settings.
#include <lua5.1/lua.hpp>

#include <cstdint>

#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"

namespace {
// Lets scripts read and change one velocity filter of an instrument. The object holds numbers, not
// a pointer, so VelocityFilterOf finds the filter again on each access and returns null when the
// document, score or instrument can no longer be used. Both accessors then switch on the member's
// position in one shared name list, and a write goes through ScriptChangeScore first.
struct VelocityFilterTypeState {
  int32_t tag = 0;
};
VelocityFilterTypeState gVelocityFilterType;
// This type has no methods, but the registration, reset and lookup calls still expect a table, so
// it holds just the end record.
ScriptMethodRecord gVelocityFilterMethods[] = {{"", nullptr, 0}};
void ResetVelocityFilterType() {
  gVelocityFilterType = VelocityFilterTypeState{};
  ResetScriptMethodTags(gVelocityFilterMethods);
}
[[maybe_unused]] const bool kVelocityFilterTypeReset = RegisterStateReset(StateLayer::kUpper, ResetVelocityFilterType);

// The position of each name is the case number in both the getter and the setter, so a change of
// order here must be made in both switches.
const char* const kVelocityFilterMembers[] = {"IsHighPass", "Power", "CutOffHarmonic", "Resonance", nullptr};

// The filter of the object at index 1 with its document; null when the object is deprecated.
FiltreVelocite* VelocityFilterOf(ScriptState* L, DocumentPartition** docOut) {
  const intptr_t number = GetObjectSlot(L, 1, 0);
  auto* doc = static_cast<DocumentPartition*>(GetObjectArg(L, 1, 1));
  const auto index = static_cast<int16_t>(GetObjectSlot(L, 1, 2));
  // The order of the tests matters: the document is checked for null and for being closed before
  // its current score is read.
  if (number < 1 || number > 4 || doc == nullptr || IsScoreDocumentClosed(doc) || doc->currentScore == nullptr)
    return nullptr;
  PartitionRecord* score = *doc->currentScore;
  // The index comes from the object and the instrument list may have changed since, so it is
  // checked against the current count. An instrument whose enService is 0 is treated as gone.
  if (index < 0 || index >= score->instrumentCount || score->instruments == nullptr ||
      score->instruments[index].enService == 0)
    return nullptr;
  *docOut = doc;
  // Scripts number the filters from 1 to 4 and the array starts at 0, so filter 4 is filtres[3].
  return &score->instruments[index].sons.filtres[number - 1];
}
}  // namespace

int VXGetValueVelocityFilter(ScriptState* L) {
  if (lua_gettop(L) != 2 || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueVelocityFilter bad param number");
    return 0;
  }
  DocumentPartition* doc = nullptr;
  // The object's kind is checked before its slots are read, so a value of another kind gives no
  // filter and the read returns nothing.
  const FiltreVelocite* f = IsScriptElementObject(L, 1) ? VelocityFilterOf(L, &doc) : nullptr;
  if (f == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  switch (ScriptFindMember(kVelocityFilterMembers, key)) {
    // Any stored value other than zero reads as 1.
    case 0: lua_pushnumber(L, f->IsHighPass != 0 ? 1 : 0); return 1;
    case 1: lua_pushnumber(L, f->Power); return 1;
    case 2: lua_pushnumber(L, f->coupure); return 1;
    case 3: lua_pushnumber(L, f->Resonance); return 1;
    default: break;
  }
  if (PushMethodByName(L, nullptr, key, gVelocityFilterMethods)) return 1;
  ScriptError("Member '%s' is not part of 'VelocityFilter' object type", key);
  return 0;
}

int VXSetValueVelocityFilter(ScriptState* L) {
  char key[kScriptMemberKeySize];
  // The key is copied before the object is examined because the error for a deprecated object
  // quotes it.
  CopyScriptMemberKey(L, key);
  DocumentPartition* doc = nullptr;
  FiltreVelocite* f = lua_gettop(L) == 3 && IsScriptElementObject(L, 1) ? VelocityFilterOf(L, &doc) : nullptr;
  if (f == nullptr) {
    ScriptError("Deprecated 'VelocityFilter' object for '%s' field.", key);
    return 0;
  }
  // An unknown member name also gets past this point; it is refused only after the switch.
  if (!ScriptChangeScore(doc)) return 0;
  switch (ScriptFindMember(kVelocityFilterMembers, key)) {
    case 0: f->IsHighPass = static_cast<uint8_t>(GetIntArgInRange(L, 0, 1)); return 0;
    case 1: f->Power = static_cast<float>(GetFloatArgInRange(L, 0, 100)); return 0;
    // The cut-off has its own limits, 0.1 to 29.9, so zero is outside its range, whereas Power and
    // Resonance run from 0 to 100.
    case 2: f->coupure = static_cast<float>(GetFloatArgInRange(L, 0.1, 29.9)); return 0;
    case 3: f->Resonance = static_cast<float>(GetFloatArgInRange(L, 0, 100)); return 0;
    default: break;
  }
  ScriptRefuseMemberWrite(gVelocityFilterType.tag, "VelocityFilter", key, false);
  return 0;
}

void RegisterTypeVelocityFilter(ScriptState* state) {
  gVelocityFilterType.tag = NewScriptType(state, VXGetValueVelocityFilter, VXSetValueVelocityFilter);
  RegisterMethodTable(state, gVelocityFilterMethods);
}

int32_t ScriptTagVelocityFilter() { return gVelocityFilterType.tag; }

void CollectKeywordsVelocityFilter(ScriptState*) {
  CollectScriptTypeKeywords(
      {gVelocityFilterType.tag, {kVelocityFilterMembers}, {kVelocityFilterMembers}, gVelocityFilterMethods, nullptr});
}
