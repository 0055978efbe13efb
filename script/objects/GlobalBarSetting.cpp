// The GlobalBarSetting script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct GlobalBarSettingTypeState {
  int32_t tag = 0;
};
GlobalBarSettingTypeState gGlobalBarSettingType;
ScriptMethodRecord gGlobalBarSettingMethods[] = {{"", nullptr, 0}};
void ResetGlobalBarSettingType() {
  gGlobalBarSettingType = GlobalBarSettingTypeState{};
  ResetScriptMethodTags(gGlobalBarSettingMethods);
}
[[maybe_unused]] const bool kGlobalBarSettingTypeReset = RegisterStateReset(StateLayer::kUpper, ResetGlobalBarSettingType);
int32_t GlobalBarSettingFrameTag() { return gGlobalBarSettingType.tag; }
const ScriptTypeFrame kGlobalBarSettingFrame = {"GlobalBarSetting", true, nullptr, nullptr, gGlobalBarSettingMethods, GlobalBarSettingFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueGlobalBarSetting(ScriptState* state) { return ScriptFrameGet(state, kGlobalBarSettingFrame); }
int VXSetValueGlobalBarSetting(ScriptState* state) { return ScriptFrameSet(state, kGlobalBarSettingFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeGlobalBarSetting(ScriptState* state) {
  gGlobalBarSettingType.tag = NewScriptType(state, VXGetValueGlobalBarSetting, VXSetValueGlobalBarSetting);
  RegisterMethodTable(state, gGlobalBarSettingMethods);
}

int32_t ScriptTagGlobalBarSetting() { return gGlobalBarSettingType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsGlobalBarSetting(ScriptState*) {}
