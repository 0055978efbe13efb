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

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueBarSetting(ScriptState* state) { return ScriptFrameGet(state, kBarSettingFrame); }
int VXSetValueBarSetting(ScriptState* state) { return ScriptFrameSet(state, kBarSettingFrame); }

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeBarSetting(ScriptState* state) {
  gBarSettingType.tag = NewScriptType(state, VXGetValueBarSetting, VXSetValueBarSetting);
  RegisterMethodTable(state, gBarSettingMethods);
}

int32_t ScriptTagBarSetting() { return gBarSettingType.tag; }

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsBarSetting(ScriptState*) {}
