// The DigitalSound script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct DigitalSoundTypeState {
  int32_t tag = 0;
};
DigitalSoundTypeState gDigitalSoundType;
ScriptMethodRecord gDigitalSoundMethods[] = {{"", nullptr, 0}};
void ResetDigitalSoundType() {
  gDigitalSoundType = DigitalSoundTypeState{};
  ResetScriptMethodTags(gDigitalSoundMethods);
}
[[maybe_unused]] const bool kDigitalSoundTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDigitalSoundType);
int32_t DigitalSoundFrameTag() { return gDigitalSoundType.tag; }
const ScriptTypeFrame kDigitalSoundFrame = {"DigitalSound", true, nullptr, nullptr, gDigitalSoundMethods, DigitalSoundFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueDigitalSound(ScriptState* state) { return ScriptFrameGet(state, kDigitalSoundFrame); }
int VXSetValueDigitalSound(ScriptState* state) { return ScriptFrameSet(state, kDigitalSoundFrame); }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeDigitalSound(ScriptState* state) {
  gDigitalSoundType.tag = NewScriptType(state, VXGetValueDigitalSound, VXSetValueDigitalSound);
  RegisterMethodTable(state, gDigitalSoundMethods);
}

int32_t ScriptTagDigitalSound() { return gDigitalSoundType.tag; }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsDigitalSound(ScriptState*) {}
