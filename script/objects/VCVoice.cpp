// The VCVoice script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct VCVoiceTypeState {
  int32_t tag = 0;
};
VCVoiceTypeState gVCVoiceType;
ScriptMethodRecord gVCVoiceMethods[] = {{"", nullptr, 0}};
void ResetVCVoiceType() {
  gVCVoiceType = VCVoiceTypeState{};
  ResetScriptMethodTags(gVCVoiceMethods);
}
[[maybe_unused]] const bool kVCVoiceTypeReset = RegisterStateReset(StateLayer::kUpper, ResetVCVoiceType);
int32_t VCVoiceFrameTag() { return gVCVoiceType.tag; }
const ScriptTypeFrame kVCVoiceFrame = {"VCVoice", false, nullptr, nullptr, gVCVoiceMethods, VCVoiceFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueVCVoice(ScriptState* state) { return ScriptFrameGet(state, kVCVoiceFrame); }
int VXSetValueVCVoice(ScriptState* state) { return ScriptFrameSet(state, kVCVoiceFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeVCVoice(ScriptState* state) {
  gVCVoiceType.tag = NewScriptType(state, VXGetValueVCVoice, VXSetValueVCVoice);
  RegisterMethodTable(state, gVCVoiceMethods);
}

int32_t ScriptTagVCVoice() { return gVCVoiceType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsVCVoice(ScriptState*) {}
