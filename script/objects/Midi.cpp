// The Midi script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct MidiTypeState {
  int32_t tag = 0;
};
MidiTypeState gMidiType;
ScriptMethodRecord gMidiMethods[] = {{"", nullptr, 0}};
void ResetMidiType() {
  gMidiType = MidiTypeState{};
  ResetScriptMethodTags(gMidiMethods);
}
[[maybe_unused]] const bool kMidiTypeReset = RegisterStateReset(StateLayer::kUpper, ResetMidiType);
int32_t MidiFrameTag() { return gMidiType.tag; }
const ScriptTypeFrame kMidiFrame = {"Midi", false, nullptr, nullptr, gMidiMethods, MidiFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueMidi(ScriptState* state) { return ScriptFrameGet(state, kMidiFrame); }
int VXSetValueMidi(ScriptState* state) { return ScriptFrameSet(state, kMidiFrame); }

// Least form: the tag, the null-object globals and an empty method table; no members; its global functions are missing.
void RegisterTypeMidi(ScriptState* state) {
  gMidiType.tag = NewScriptType(state, VXGetValueMidi, VXSetValueMidi);
  SetScriptNullGlobal(state, gMidiType.tag, "Midi");
  RegisterMethodTable(state, gMidiMethods);
}

int32_t ScriptTagMidi() { return gMidiType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsMidi(ScriptState*) {}
