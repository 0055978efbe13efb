// The Chord script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct ChordTypeState {
  int32_t tag = 0;
};
ChordTypeState gChordType;
ScriptMethodRecord gChordMethods[] = {{"", nullptr, 0}};
void ResetChordType() {
  gChordType = ChordTypeState{};
  ResetScriptMethodTags(gChordMethods);
}
[[maybe_unused]] const bool kChordTypeReset = RegisterStateReset(StateLayer::kUpper, ResetChordType);
int32_t ChordFrameTag() { return gChordType.tag; }
const ScriptTypeFrame kChordFrame = {"Chord", true, nullptr, nullptr, gChordMethods, ChordFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueChord(ScriptState* state) { return ScriptFrameGet(state, kChordFrame); }
int VXSetValueChord(ScriptState* state) { return ScriptFrameSet(state, kChordFrame); }

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeChord(ScriptState* state) {
  gChordType.tag = NewScriptType(state, VXGetValueChord, VXSetValueChord);
  RegisterMethodTable(state, gChordMethods);
}

int32_t ScriptTagChord() { return gChordType.tag; }

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsChord(ScriptState*) {}
