// The Instrument script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct InstrumentTypeState {
  int32_t tag = 0;
};
InstrumentTypeState gInstrumentType;
ScriptMethodRecord gInstrumentMethods[] = {{"", nullptr, 0}};
void ResetInstrumentType() {
  gInstrumentType = InstrumentTypeState{};
  ResetScriptMethodTags(gInstrumentMethods);
}
[[maybe_unused]] const bool kInstrumentTypeReset = RegisterStateReset(StateLayer::kUpper, ResetInstrumentType);
int32_t InstrumentFrameTag() { return gInstrumentType.tag; }
const ScriptTypeFrame kInstrumentFrame = {"Instrument", true, nullptr, nullptr, gInstrumentMethods, InstrumentFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueInstrument(ScriptState* state) { return ScriptFrameGet(state, kInstrumentFrame); }
int VXSetValueInstrument(ScriptState* state) { return ScriptFrameSet(state, kInstrumentFrame); }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeInstrument(ScriptState* state) {
  gInstrumentType.tag = NewScriptType(state, VXGetValueInstrument, VXSetValueInstrument);
  RegisterMethodTable(state, gInstrumentMethods);
}

int32_t ScriptTagInstrument() { return gInstrumentType.tag; }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsInstrument(ScriptState*) {}
