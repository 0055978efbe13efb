// The DigitalData script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct DigitalDataTypeState {
  int32_t tag = 0;
};
DigitalDataTypeState gDigitalDataType;
ScriptMethodRecord gDigitalDataMethods[] = {{"", nullptr, 0}};
void ResetDigitalDataType() {
  gDigitalDataType = DigitalDataTypeState{};
  ResetScriptMethodTags(gDigitalDataMethods);
}
[[maybe_unused]] const bool kDigitalDataTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDigitalDataType);
int32_t DigitalDataFrameTag() { return gDigitalDataType.tag; }
const ScriptTypeFrame kDigitalDataFrame = {"DigitalData", true, nullptr, nullptr, gDigitalDataMethods, DigitalDataFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueDigitalData(ScriptState* state) { return ScriptFrameGet(state, kDigitalDataFrame); }
int VXSetValueDigitalData(ScriptState* state) { return ScriptFrameSet(state, kDigitalDataFrame); }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeDigitalData(ScriptState* state) {
  gDigitalDataType.tag = NewScriptType(state, VXGetValueDigitalData, VXSetValueDigitalData);
  RegisterMethodTable(state, gDigitalDataMethods);
}

int32_t ScriptTagDigitalData() { return gDigitalDataType.tag; }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsDigitalData(ScriptState*) {}
