// The Dynamic script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct DynamicTypeState {
  int32_t tag = 0;
};
DynamicTypeState gDynamicType;
ScriptMethodRecord gDynamicMethods[] = {{"", nullptr, 0}};
void ResetDynamicType() {
  gDynamicType = DynamicTypeState{};
  ResetScriptMethodTags(gDynamicMethods);
}
[[maybe_unused]] const bool kDynamicTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDynamicType);
int32_t DynamicFrameTag() { return gDynamicType.tag; }
const ScriptTypeFrame kDynamicFrame = {"Dynamic", true, nullptr, nullptr, gDynamicMethods, DynamicFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueDynamic(ScriptState* state) { return ScriptFrameGet(state, kDynamicFrame); }
int VXSetValueDynamic(ScriptState* state) { return ScriptFrameSet(state, kDynamicFrame); }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeDynamic(ScriptState* state) {
  gDynamicType.tag = NewScriptType(state, VXGetValueDynamic, VXSetValueDynamic);
  RegisterMethodTable(state, gDynamicMethods);
}

int32_t ScriptTagDynamic() { return gDynamicType.tag; }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsDynamic(ScriptState*) {}
