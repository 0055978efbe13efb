// The Ornament script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct OrnamentTypeState {
  int32_t tag = 0;
};
OrnamentTypeState gOrnamentType;
ScriptMethodRecord gOrnamentMethods[] = {{"", nullptr, 0}};
void ResetOrnamentType() {
  gOrnamentType = OrnamentTypeState{};
  ResetScriptMethodTags(gOrnamentMethods);
}
[[maybe_unused]] const bool kOrnamentTypeReset = RegisterStateReset(StateLayer::kUpper, ResetOrnamentType);
int32_t OrnamentFrameTag() { return gOrnamentType.tag; }
const ScriptTypeFrame kOrnamentFrame = {"Ornament", true, nullptr, nullptr, gOrnamentMethods, OrnamentFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 35's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueOrnament(ScriptState* state) { return ScriptFrameGet(state, kOrnamentFrame); }
int VXSetValueOrnament(ScriptState* state) { return ScriptFrameSet(state, kOrnamentFrame); }

// Least form: subsystem 35's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeOrnament(ScriptState* state) {
  gOrnamentType.tag = NewScriptType(state, VXGetValueOrnament, VXSetValueOrnament);
  RegisterMethodTable(state, gOrnamentMethods);
}

int32_t ScriptTagOrnament() { return gOrnamentType.tag; }

// Least form: subsystem 35's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsOrnament(ScriptState*) {}
