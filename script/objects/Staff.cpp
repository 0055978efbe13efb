// The Staff script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct StaffTypeState {
  int32_t tag = 0;
};
StaffTypeState gStaffType;
ScriptMethodRecord gStaffMethods[] = {{"", nullptr, 0}};
void ResetStaffType() {
  gStaffType = StaffTypeState{};
  ResetScriptMethodTags(gStaffMethods);
}
[[maybe_unused]] const bool kStaffTypeReset = RegisterStateReset(StateLayer::kUpper, ResetStaffType);
int32_t StaffFrameTag() { return gStaffType.tag; }
const ScriptTypeFrame kStaffFrame = {"Staff", false, nullptr, nullptr, gStaffMethods, StaffFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueStaff(ScriptState* state) { return ScriptFrameGet(state, kStaffFrame); }
int VXSetValueStaff(ScriptState* state) { return ScriptFrameSet(state, kStaffFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeStaff(ScriptState* state) {
  gStaffType.tag = NewScriptType(state, VXGetValueStaff, VXSetValueStaff);
  RegisterMethodTable(state, gStaffMethods);
}

int32_t ScriptTagStaff() { return gStaffType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsStaff(ScriptState*) {}
