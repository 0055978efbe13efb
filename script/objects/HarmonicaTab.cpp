// The HarmonicaTab script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct HarmonicaTabTypeState {
  int32_t tag = 0;
};
HarmonicaTabTypeState gHarmonicaTabType;
ScriptMethodRecord gHarmonicaTabMethods[] = {{"", nullptr, 0}};
void ResetHarmonicaTabType() {
  gHarmonicaTabType = HarmonicaTabTypeState{};
  ResetScriptMethodTags(gHarmonicaTabMethods);
}
[[maybe_unused]] const bool kHarmonicaTabTypeReset = RegisterStateReset(StateLayer::kUpper, ResetHarmonicaTabType);
int32_t HarmonicaTabFrameTag() { return gHarmonicaTabType.tag; }
const ScriptTypeFrame kHarmonicaTabFrame = {"HarmonicaTab", false, nullptr, nullptr, gHarmonicaTabMethods, HarmonicaTabFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's handle type: its tag and its null object "HarmonicaTab" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueHarmonicaTab(ScriptState* state) { return ScriptFrameGet(state, kHarmonicaTabFrame); }
int VXSetValueHarmonicaTab(ScriptState* state) { return ScriptFrameSet(state, kHarmonicaTabFrame); }

// Least form: subsystem 34's handle type: its tag and its null object "HarmonicaTab" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeHarmonicaTab(ScriptState* state) {
  gHarmonicaTabType.tag = NewScriptType(state, VXGetValueHarmonicaTab, VXSetValueHarmonicaTab);
  SetScriptNullGlobal(state, gHarmonicaTabType.tag, "HarmonicaTab");
  RegisterMethodTable(state, gHarmonicaTabMethods);
}

int32_t ScriptTagHarmonicaTab() { return gHarmonicaTabType.tag; }

// Least form: subsystem 34's handle type: its tag and its null object "HarmonicaTab" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsHarmonicaTab(ScriptState*) {}
