// The Tablature script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct TablatureTypeState {
  int32_t tag = 0;
};
TablatureTypeState gTablatureType;
ScriptMethodRecord gTablatureMethods[] = {{"", nullptr, 0}};
void ResetTablatureType() {
  gTablatureType = TablatureTypeState{};
  ResetScriptMethodTags(gTablatureMethods);
}
[[maybe_unused]] const bool kTablatureTypeReset = RegisterStateReset(StateLayer::kUpper, ResetTablatureType);
int32_t TablatureFrameTag() { return gTablatureType.tag; }
const ScriptTypeFrame kTablatureFrame = {"Tablature", false, nullptr, nullptr, gTablatureMethods, TablatureFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 36's handle type: its tag and an empty method table; no members, methods or
//   global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueTablature(ScriptState* state) { return ScriptFrameGet(state, kTablatureFrame); }
int VXSetValueTablature(ScriptState* state) { return ScriptFrameSet(state, kTablatureFrame); }

// Least form: subsystem 36's handle type: its tag and an empty method table; no members, methods or
//   global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeTablature(ScriptState* state) {
  gTablatureType.tag = NewScriptType(state, VXGetValueTablature, VXSetValueTablature);
  RegisterMethodTable(state, gTablatureMethods);
}

int32_t ScriptTagTablature() { return gTablatureType.tag; }

// Least form: subsystem 36's handle type: its tag and an empty method table; no members, methods or
//   global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsTablature(ScriptState*) {}
