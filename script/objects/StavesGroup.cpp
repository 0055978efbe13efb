// The StavesGroup script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct StavesGroupTypeState {
  int32_t tag = 0;
};
StavesGroupTypeState gStavesGroupType;
ScriptMethodRecord gStavesGroupMethods[] = {{"", nullptr, 0}};
void ResetStavesGroupType() {
  gStavesGroupType = StavesGroupTypeState{};
  ResetScriptMethodTags(gStavesGroupMethods);
}
[[maybe_unused]] const bool kStavesGroupTypeReset = RegisterStateReset(StateLayer::kUpper, ResetStavesGroupType);
int32_t StavesGroupFrameTag() { return gStavesGroupType.tag; }
const ScriptTypeFrame kStavesGroupFrame = {"StavesGroup", true, nullptr, nullptr, gStavesGroupMethods, StavesGroupFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueStavesGroup(ScriptState* state) { return ScriptFrameGet(state, kStavesGroupFrame); }
int VXSetValueStavesGroup(ScriptState* state) { return ScriptFrameSet(state, kStavesGroupFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeStavesGroup(ScriptState* state) {
  gStavesGroupType.tag = NewScriptType(state, VXGetValueStavesGroup, VXSetValueStavesGroup);
  RegisterMethodTable(state, gStavesGroupMethods);
}

int32_t ScriptTagStavesGroup() { return gStavesGroupType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsStavesGroup(ScriptState*) {}
