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

int VXGetValueChord(ScriptState* state) { return ScriptFrameGet(state, kChordFrame); }
int VXSetValueChord(ScriptState* state) { return ScriptFrameSet(state, kChordFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeChord(ScriptState* state) {
  gChordType.tag = NewScriptType(state, VXGetValueChord, VXSetValueChord);
  RegisterMethodTable(state, gChordMethods);
}

int32_t ScriptTagChord() { return gChordType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsChord(ScriptState*) {}
