// The GraceNote script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct GraceNoteTypeState {
  int32_t tag = 0;
};
GraceNoteTypeState gGraceNoteType;
ScriptMethodRecord gGraceNoteMethods[] = {{"", nullptr, 0}};
void ResetGraceNoteType() {
  gGraceNoteType = GraceNoteTypeState{};
  ResetScriptMethodTags(gGraceNoteMethods);
}
[[maybe_unused]] const bool kGraceNoteTypeReset = RegisterStateReset(StateLayer::kUpper, ResetGraceNoteType);
int32_t GraceNoteFrameTag() { return gGraceNoteType.tag; }
const ScriptTypeFrame kGraceNoteFrame = {"GraceNote", true, nullptr, nullptr, gGraceNoteMethods, GraceNoteFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueGraceNote(ScriptState* state) { return ScriptFrameGet(state, kGraceNoteFrame); }
int VXSetValueGraceNote(ScriptState* state) { return ScriptFrameSet(state, kGraceNoteFrame); }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeGraceNote(ScriptState* state) {
  gGraceNoteType.tag = NewScriptType(state, VXGetValueGraceNote, VXSetValueGraceNote);
  RegisterMethodTable(state, gGraceNoteMethods);
}

int32_t ScriptTagGraceNote() { return gGraceNoteType.tag; }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsGraceNote(ScriptState*) {}
