// The BarSetting script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct BarSettingTypeState {
  int32_t tag = 0;
};
BarSettingTypeState gBarSettingType;
ScriptMethodRecord gBarSettingMethods[] = {{"", nullptr, 0}};
void ResetBarSettingType() {
  gBarSettingType = BarSettingTypeState{};
  ResetScriptMethodTags(gBarSettingMethods);
}
[[maybe_unused]] const bool kBarSettingTypeReset = RegisterStateReset(StateLayer::kUpper, ResetBarSettingType);
int32_t BarSettingFrameTag() { return gBarSettingType.tag; }
const ScriptTypeFrame kBarSettingFrame = {"BarSetting", true, nullptr, nullptr, gBarSettingMethods, BarSettingFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueBarSetting(ScriptState* state) { return ScriptFrameGet(state, kBarSettingFrame); }
int VXSetValueBarSetting(ScriptState* state) { return ScriptFrameSet(state, kBarSettingFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeBarSetting(ScriptState* state) {
  gBarSettingType.tag = NewScriptType(state, VXGetValueBarSetting, VXSetValueBarSetting);
  RegisterMethodTable(state, gBarSettingMethods);
}

int32_t ScriptTagBarSetting() { return gBarSettingType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsBarSetting(ScriptState*) {}
