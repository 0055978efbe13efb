// The Jukebox script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct JukeboxTypeState {
  int32_t tag = 0;
};
JukeboxTypeState gJukeboxType;
ScriptMethodRecord gJukeboxMethods[] = {{"", nullptr, 0}};
void ResetJukeboxType() {
  gJukeboxType = JukeboxTypeState{};
  ResetScriptMethodTags(gJukeboxMethods);
}
[[maybe_unused]] const bool kJukeboxTypeReset = RegisterStateReset(StateLayer::kUpper, ResetJukeboxType);
int32_t JukeboxFrameTag() { return gJukeboxType.tag; }
const ScriptTypeFrame kJukeboxFrame = {"Jukebox", false, nullptr, nullptr, gJukeboxMethods, JukeboxFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's handle type: its tag and its null object "Jukebox" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueJukebox(ScriptState* state) { return ScriptFrameGet(state, kJukeboxFrame); }
int VXSetValueJukebox(ScriptState* state) { return ScriptFrameSet(state, kJukeboxFrame); }

// Least form: subsystem 34's handle type: its tag and its null object "Jukebox" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeJukebox(ScriptState* state) {
  gJukeboxType.tag = NewScriptType(state, VXGetValueJukebox, VXSetValueJukebox);
  SetScriptNullGlobal(state, gJukeboxType.tag, "Jukebox");
  RegisterMethodTable(state, gJukeboxMethods);
}

int32_t ScriptTagJukebox() { return gJukeboxType.tag; }

// Least form: subsystem 34's handle type: its tag and its null object "Jukebox" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsJukebox(ScriptState*) {}
