// The Clef script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct ClefTypeState {
  int32_t tag = 0;
};
ClefTypeState gClefType;
ScriptMethodRecord gClefMethods[] = {{"", nullptr, 0}};
void ResetClefType() {
  gClefType = ClefTypeState{};
  ResetScriptMethodTags(gClefMethods);
}
[[maybe_unused]] const bool kClefTypeReset = RegisterStateReset(StateLayer::kUpper, ResetClefType);
int32_t ClefFrameTag() { return gClefType.tag; }
const ScriptTypeFrame kClefFrame = {"Clef", true, nullptr, nullptr, gClefMethods, ClefFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueClef(ScriptState* state) { return ScriptFrameGet(state, kClefFrame); }
int VXSetValueClef(ScriptState* state) { return ScriptFrameSet(state, kClefFrame); }

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeClef(ScriptState* state) {
  gClefType.tag = NewScriptType(state, VXGetValueClef, VXSetValueClef);
  RegisterMethodTable(state, gClefMethods);
}

int32_t ScriptTagClef() { return gClefType.tag; }

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsClef(ScriptState*) {}
