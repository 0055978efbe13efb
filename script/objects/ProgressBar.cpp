// The ProgressBar script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct ProgressBarTypeState {
  int32_t tag = 0;
};
ProgressBarTypeState gProgressBarType;
ScriptMethodRecord gProgressBarMethods[] = {{"", nullptr, 0}};
void ResetProgressBarType() {
  gProgressBarType = ProgressBarTypeState{};
  ResetScriptMethodTags(gProgressBarMethods);
}
[[maybe_unused]] const bool kProgressBarTypeReset = RegisterStateReset(StateLayer::kUpper, ResetProgressBarType);
int32_t ProgressBarFrameTag() { return gProgressBarType.tag; }
const ScriptTypeFrame kProgressBarFrame = {"ProgressBar", false, nullptr, nullptr, gProgressBarMethods, ProgressBarFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 35's handle type: its tag and its null object "ProgressBar" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueProgressBar(ScriptState* state) { return ScriptFrameGet(state, kProgressBarFrame); }
int VXSetValueProgressBar(ScriptState* state) { return ScriptFrameSet(state, kProgressBarFrame); }

// Least form: subsystem 35's handle type: its tag and its null object "ProgressBar" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeProgressBar(ScriptState* state) {
  gProgressBarType.tag = NewScriptType(state, VXGetValueProgressBar, VXSetValueProgressBar);
  SetScriptNullGlobal(state, gProgressBarType.tag, "ProgressBar");
  RegisterMethodTable(state, gProgressBarMethods);
}

int32_t ScriptTagProgressBar() { return gProgressBarType.tag; }

// Least form: subsystem 35's handle type: its tag and its null object "ProgressBar" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsProgressBar(ScriptState*) {}
