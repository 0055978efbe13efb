// The DigitalTrack script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct DigitalTrackTypeState {
  int32_t tag = 0;
};
DigitalTrackTypeState gDigitalTrackType;
ScriptMethodRecord gDigitalTrackMethods[] = {{"", nullptr, 0}};
void ResetDigitalTrackType() {
  gDigitalTrackType = DigitalTrackTypeState{};
  ResetScriptMethodTags(gDigitalTrackMethods);
}
[[maybe_unused]] const bool kDigitalTrackTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDigitalTrackType);
int32_t DigitalTrackFrameTag() { return gDigitalTrackType.tag; }
const ScriptTypeFrame kDigitalTrackFrame = {"DigitalTrack", false, nullptr, nullptr, gDigitalTrackMethods, DigitalTrackFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's handle type: its tag and an empty method table; no members, methods or
//   global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueDigitalTrack(ScriptState* state) { return ScriptFrameGet(state, kDigitalTrackFrame); }
int VXSetValueDigitalTrack(ScriptState* state) { return ScriptFrameSet(state, kDigitalTrackFrame); }

// Least form: subsystem 34's handle type: its tag and an empty method table; no members, methods or
//   global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeDigitalTrack(ScriptState* state) {
  gDigitalTrackType.tag = NewScriptType(state, VXGetValueDigitalTrack, VXSetValueDigitalTrack);
  RegisterMethodTable(state, gDigitalTrackMethods);
}

int32_t ScriptTagDigitalTrack() { return gDigitalTrackType.tag; }

// Least form: subsystem 34's handle type: its tag and an empty method table; no members, methods or
//   global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsDigitalTrack(ScriptState*) {}
