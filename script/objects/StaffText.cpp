// The StaffText script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct StaffTextTypeState {
  int32_t tag = 0;
};
StaffTextTypeState gStaffTextType;
ScriptMethodRecord gStaffTextMethods[] = {{"", nullptr, 0}};
void ResetStaffTextType() {
  gStaffTextType = StaffTextTypeState{};
  ResetScriptMethodTags(gStaffTextMethods);
}
[[maybe_unused]] const bool kStaffTextTypeReset = RegisterStateReset(StateLayer::kUpper, ResetStaffTextType);
int32_t StaffTextFrameTag() { return gStaffTextType.tag; }
const ScriptTypeFrame kStaffTextFrame = {"StaffText", true, nullptr, nullptr, gStaffTextMethods, StaffTextFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 36's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueStaffText(ScriptState* state) { return ScriptFrameGet(state, kStaffTextFrame); }
int VXSetValueStaffText(ScriptState* state) { return ScriptFrameSet(state, kStaffTextFrame); }

// Least form: subsystem 36's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeStaffText(ScriptState* state) {
  gStaffTextType.tag = NewScriptType(state, VXGetValueStaffText, VXSetValueStaffText);
  RegisterMethodTable(state, gStaffTextMethods);
}

int32_t ScriptTagStaffText() { return gStaffTextType.tag; }

// Least form: subsystem 36's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsStaffText(ScriptState*) {}
