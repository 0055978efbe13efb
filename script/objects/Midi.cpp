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

// Least form: subsystem 35's handle type: its tag and its null object "Midi" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueMidi(ScriptState* state) { return ScriptFrameGet(state, kMidiFrame); }
int VXSetValueMidi(ScriptState* state) { return ScriptFrameSet(state, kMidiFrame); }

// Least form: subsystem 35's handle type: its tag and its null object "Midi" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeMidi(ScriptState* state) {
  gMidiType.tag = NewScriptType(state, VXGetValueMidi, VXSetValueMidi);
  SetScriptNullGlobal(state, gMidiType.tag, "Midi");
  RegisterMethodTable(state, gMidiMethods);
}

int32_t ScriptTagMidi() { return gMidiType.tag; }

// Least form: subsystem 35's handle type: its tag and its null object "Midi" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsMidi(ScriptState*) {}
