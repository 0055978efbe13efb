// The Application script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct ApplicationTypeState {
  int32_t tag = 0;
};
ApplicationTypeState gApplicationType;
ScriptMethodRecord gApplicationMethods[] = {{"", nullptr, 0}};
void ResetApplicationType() {
  gApplicationType = ApplicationTypeState{};
  ResetScriptMethodTags(gApplicationMethods);
}
[[maybe_unused]] const bool kApplicationTypeReset = RegisterStateReset(StateLayer::kUpper, ResetApplicationType);
int32_t ApplicationFrameTag() { return gApplicationType.tag; }
const ScriptTypeFrame kApplicationFrame = {"Application", false, nullptr, nullptr, gApplicationMethods, ApplicationFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueApplication(ScriptState* state) { return ScriptFrameGet(state, kApplicationFrame); }
int VXSetValueApplication(ScriptState* state) { return ScriptFrameSet(state, kApplicationFrame); }

// Least form: the tag, the null-object globals and an empty method table; no members; its global functions are missing.
void RegisterTypeApplication(ScriptState* state) {
  gApplicationType.tag = NewScriptType(state, VXGetValueApplication, VXSetValueApplication);
  SetScriptNullGlobal(state, gApplicationType.tag, "Application");
  RegisterMethodTable(state, gApplicationMethods);
}

int32_t ScriptTagApplication() { return gApplicationType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsApplication(ScriptState*) {}
