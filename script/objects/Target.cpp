// The Target script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct TargetTypeState {
  int32_t tag = 0;
};
TargetTypeState gTargetType;
ScriptMethodRecord gTargetMethods[] = {{"", nullptr, 0}};
void ResetTargetType() {
  gTargetType = TargetTypeState{};
  ResetScriptMethodTags(gTargetMethods);
}
[[maybe_unused]] const bool kTargetTypeReset = RegisterStateReset(StateLayer::kUpper, ResetTargetType);
int32_t TargetFrameTag() { return gTargetType.tag; }
const ScriptTypeFrame kTargetFrame = {"Target", true, nullptr, nullptr, gTargetMethods, TargetFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueTarget(ScriptState* state) { return ScriptFrameGet(state, kTargetFrame); }
int VXSetValueTarget(ScriptState* state) { return ScriptFrameSet(state, kTargetFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeTarget(ScriptState* state) {
  gTargetType.tag = NewScriptType(state, VXGetValueTarget, VXSetValueTarget);
  RegisterMethodTable(state, gTargetMethods);
}

int32_t ScriptTagTarget() { return gTargetType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsTarget(ScriptState*) {}
