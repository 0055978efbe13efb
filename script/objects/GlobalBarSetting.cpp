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

// Least form: subsystem 36's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueGlobalBarSetting(ScriptState* state) { return ScriptFrameGet(state, kGlobalBarSettingFrame); }
int VXSetValueGlobalBarSetting(ScriptState* state) { return ScriptFrameSet(state, kGlobalBarSettingFrame); }

// Least form: subsystem 36's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeGlobalBarSetting(ScriptState* state) {
  gGlobalBarSettingType.tag = NewScriptType(state, VXGetValueGlobalBarSetting, VXSetValueGlobalBarSetting);
  RegisterMethodTable(state, gGlobalBarSettingMethods);
}

int32_t ScriptTagGlobalBarSetting() { return gGlobalBarSettingType.tag; }

// Least form: subsystem 36's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsGlobalBarSetting(ScriptState*) {}
