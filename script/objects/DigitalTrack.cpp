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

int VXGetValueDigitalTrack(ScriptState* state) { return ScriptFrameGet(state, kDigitalTrackFrame); }
int VXSetValueDigitalTrack(ScriptState* state) { return ScriptFrameSet(state, kDigitalTrackFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeDigitalTrack(ScriptState* state) {
  gDigitalTrackType.tag = NewScriptType(state, VXGetValueDigitalTrack, VXSetValueDigitalTrack);
  RegisterMethodTable(state, gDigitalTrackMethods);
}

int32_t ScriptTagDigitalTrack() { return gDigitalTrackType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsDigitalTrack(ScriptState*) {}
