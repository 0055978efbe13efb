// The FrettedTab script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct FrettedTabTypeState {
  int32_t tag = 0;
};
FrettedTabTypeState gFrettedTabType;
ScriptMethodRecord gFrettedTabMethods[] = {{"", nullptr, 0}};
void ResetFrettedTabType() {
  gFrettedTabType = FrettedTabTypeState{};
  ResetScriptMethodTags(gFrettedTabMethods);
}
[[maybe_unused]] const bool kFrettedTabTypeReset = RegisterStateReset(StateLayer::kUpper, ResetFrettedTabType);
int32_t FrettedTabFrameTag() { return gFrettedTabType.tag; }
const ScriptTypeFrame kFrettedTabFrame = {"FrettedTab", false, nullptr, nullptr, gFrettedTabMethods, FrettedTabFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's handle type: its tag and its null object "FrettedTab" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueFrettedTab(ScriptState* state) { return ScriptFrameGet(state, kFrettedTabFrame); }
int VXSetValueFrettedTab(ScriptState* state) { return ScriptFrameSet(state, kFrettedTabFrame); }

// Least form: subsystem 34's handle type: its tag and its null object "FrettedTab" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeFrettedTab(ScriptState* state) {
  gFrettedTabType.tag = NewScriptType(state, VXGetValueFrettedTab, VXSetValueFrettedTab);
  SetScriptNullGlobal(state, gFrettedTabType.tag, "FrettedTab");
  RegisterMethodTable(state, gFrettedTabMethods);
}

int32_t ScriptTagFrettedTab() { return gFrettedTabType.tag; }

// Least form: subsystem 34's handle type: its tag and its null object "FrettedTab" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsFrettedTab(ScriptState*) {}
