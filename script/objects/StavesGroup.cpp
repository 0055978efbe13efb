// The StavesGroup script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct StavesGroupTypeState {
  int32_t tag = 0;
};
StavesGroupTypeState gStavesGroupType;
ScriptMethodRecord gStavesGroupMethods[] = {{"", nullptr, 0}};
void ResetStavesGroupType() {
  gStavesGroupType = StavesGroupTypeState{};
  ResetScriptMethodTags(gStavesGroupMethods);
}
[[maybe_unused]] const bool kStavesGroupTypeReset = RegisterStateReset(StateLayer::kUpper, ResetStavesGroupType);
int32_t StavesGroupFrameTag() { return gStavesGroupType.tag; }
const ScriptTypeFrame kStavesGroupFrame = {"StavesGroup", true, nullptr, nullptr, gStavesGroupMethods, StavesGroupFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 36's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueStavesGroup(ScriptState* state) { return ScriptFrameGet(state, kStavesGroupFrame); }
int VXSetValueStavesGroup(ScriptState* state) { return ScriptFrameSet(state, kStavesGroupFrame); }

// Least form: subsystem 36's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeStavesGroup(ScriptState* state) {
  gStavesGroupType.tag = NewScriptType(state, VXGetValueStavesGroup, VXSetValueStavesGroup);
  RegisterMethodTable(state, gStavesGroupMethods);
}

int32_t ScriptTagStavesGroup() { return gStavesGroupType.tag; }

// Least form: subsystem 36's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsStavesGroup(ScriptState*) {}
