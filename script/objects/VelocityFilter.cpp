// The VelocityFilter script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct VelocityFilterTypeState {
  int32_t tag = 0;
};
VelocityFilterTypeState gVelocityFilterType;
ScriptMethodRecord gVelocityFilterMethods[] = {{"", nullptr, 0}};
void ResetVelocityFilterType() {
  gVelocityFilterType = VelocityFilterTypeState{};
  ResetScriptMethodTags(gVelocityFilterMethods);
}
[[maybe_unused]] const bool kVelocityFilterTypeReset = RegisterStateReset(StateLayer::kUpper, ResetVelocityFilterType);
int32_t VelocityFilterFrameTag() { return gVelocityFilterType.tag; }
const ScriptTypeFrame kVelocityFilterFrame = {"VelocityFilter", true, nullptr, nullptr, gVelocityFilterMethods, VelocityFilterFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 36's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueVelocityFilter(ScriptState* state) { return ScriptFrameGet(state, kVelocityFilterFrame); }
int VXSetValueVelocityFilter(ScriptState* state) { return ScriptFrameSet(state, kVelocityFilterFrame); }

// Least form: subsystem 36's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeVelocityFilter(ScriptState* state) {
  gVelocityFilterType.tag = NewScriptType(state, VXGetValueVelocityFilter, VXSetValueVelocityFilter);
  RegisterMethodTable(state, gVelocityFilterMethods);
}

int32_t ScriptTagVelocityFilter() { return gVelocityFilterType.tag; }

// Least form: subsystem 36's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsVelocityFilter(ScriptState*) {}
