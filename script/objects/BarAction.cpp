// The BarAction script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct BarActionTypeState {
  int32_t tag = 0;
};
BarActionTypeState gBarActionType;
ScriptMethodRecord gBarActionMethods[] = {{"", nullptr, 0}};
void ResetBarActionType() {
  gBarActionType = BarActionTypeState{};
  ResetScriptMethodTags(gBarActionMethods);
}
[[maybe_unused]] const bool kBarActionTypeReset = RegisterStateReset(StateLayer::kUpper, ResetBarActionType);
int32_t BarActionFrameTag() { return gBarActionType.tag; }
const ScriptTypeFrame kBarActionFrame = {"BarAction", true, nullptr, nullptr, gBarActionMethods, BarActionFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueBarAction(ScriptState* state) { return ScriptFrameGet(state, kBarActionFrame); }
int VXSetValueBarAction(ScriptState* state) { return ScriptFrameSet(state, kBarActionFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeBarAction(ScriptState* state) {
  gBarActionType.tag = NewScriptType(state, VXGetValueBarAction, VXSetValueBarAction);
  RegisterMethodTable(state, gBarActionMethods);
}

int32_t ScriptTagBarAction() { return gBarActionType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsBarAction(ScriptState*) {}
