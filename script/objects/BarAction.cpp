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

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueBarAction(ScriptState* state) { return ScriptFrameGet(state, kBarActionFrame); }
int VXSetValueBarAction(ScriptState* state) { return ScriptFrameSet(state, kBarActionFrame); }

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeBarAction(ScriptState* state) {
  gBarActionType.tag = NewScriptType(state, VXGetValueBarAction, VXSetValueBarAction);
  RegisterMethodTable(state, gBarActionMethods);
}

int32_t ScriptTagBarAction() { return gBarActionType.tag; }

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsBarAction(ScriptState*) {}
