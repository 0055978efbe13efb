// The EngraverSetup script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct EngraverSetupTypeState {
  int32_t tag = 0;
};
EngraverSetupTypeState gEngraverSetupType;
ScriptMethodRecord gEngraverSetupMethods[] = {{"", nullptr, 0}};
void ResetEngraverSetupType() {
  gEngraverSetupType = EngraverSetupTypeState{};
  ResetScriptMethodTags(gEngraverSetupMethods);
}
[[maybe_unused]] const bool kEngraverSetupTypeReset = RegisterStateReset(StateLayer::kUpper, ResetEngraverSetupType);
int32_t EngraverSetupFrameTag() { return gEngraverSetupType.tag; }
const ScriptTypeFrame kEngraverSetupFrame = {"EngraverSetup", false, nullptr, nullptr, gEngraverSetupMethods, EngraverSetupFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's handle type: its tag and its null object "EngraverSetup" with its
//   read-only variant and an empty method table; no members, methods or global functions, so every
//   read raises the unmatched-name message and every write the unknown-field message; the keyword
//   collection records nothing.
int VXGetValueEngraverSetup(ScriptState* state) { return ScriptFrameGet(state, kEngraverSetupFrame); }
int VXSetValueEngraverSetup(ScriptState* state) { return ScriptFrameSet(state, kEngraverSetupFrame); }

// Least form: subsystem 34's handle type: its tag and its null object "EngraverSetup" with its
//   read-only variant and an empty method table; no members, methods or global functions, so every
//   read raises the unmatched-name message and every write the unknown-field message; the keyword
//   collection records nothing.
void RegisterTypeEngraverSetup(ScriptState* state) {
  gEngraverSetupType.tag = NewScriptType(state, VXGetValueEngraverSetup, VXSetValueEngraverSetup);
  SetScriptNullGlobal(state, gEngraverSetupType.tag, "EngraverSetup");
  SetScriptNullGlobal(state, NewScriptType(state, VXGetValueEngraverSetup, RefuseProtectedWrite), "EngraverSetupReadOnly");
  RegisterMethodTable(state, gEngraverSetupMethods);
}

int32_t ScriptTagEngraverSetup() { return gEngraverSetupType.tag; }

// Least form: subsystem 34's handle type: its tag and its null object "EngraverSetup" with its
//   read-only variant and an empty method table; no members, methods or global functions, so every
//   read raises the unmatched-name message and every write the unknown-field message; the keyword
//   collection records nothing.
void CollectKeywordsEngraverSetup(ScriptState*) {}
