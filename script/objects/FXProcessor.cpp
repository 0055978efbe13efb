// The FXProcessor script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct FXProcessorTypeState {
  int32_t tag = 0;
};
FXProcessorTypeState gFXProcessorType;
ScriptMethodRecord gFXProcessorMethods[] = {{"", nullptr, 0}};
void ResetFXProcessorType() {
  gFXProcessorType = FXProcessorTypeState{};
  ResetScriptMethodTags(gFXProcessorMethods);
}
[[maybe_unused]] const bool kFXProcessorTypeReset = RegisterStateReset(StateLayer::kUpper, ResetFXProcessorType);
int32_t FXProcessorFrameTag() { return gFXProcessorType.tag; }
const ScriptTypeFrame kFXProcessorFrame = {"FXProcessor", true, nullptr, nullptr, gFXProcessorMethods, FXProcessorFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueFXProcessor(ScriptState* state) { return ScriptFrameGet(state, kFXProcessorFrame); }
int VXSetValueFXProcessor(ScriptState* state) { return ScriptFrameSet(state, kFXProcessorFrame); }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeFXProcessor(ScriptState* state) {
  gFXProcessorType.tag = NewScriptType(state, VXGetValueFXProcessor, VXSetValueFXProcessor);
  RegisterMethodTable(state, gFXProcessorMethods);
}

int32_t ScriptTagFXProcessor() { return gFXProcessorType.tag; }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsFXProcessor(ScriptState*) {}
