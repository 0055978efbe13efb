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

// Least form: subsystem 36's handle type: its tag and an empty method table; no members, methods or
//   global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueVCVoice(ScriptState* state) { return ScriptFrameGet(state, kVCVoiceFrame); }
int VXSetValueVCVoice(ScriptState* state) { return ScriptFrameSet(state, kVCVoiceFrame); }

// Least form: subsystem 36's handle type: its tag and an empty method table; no members, methods or
//   global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeVCVoice(ScriptState* state) {
  gVCVoiceType.tag = NewScriptType(state, VXGetValueVCVoice, VXSetValueVCVoice);
  RegisterMethodTable(state, gVCVoiceMethods);
}

int32_t ScriptTagVCVoice() { return gVCVoiceType.tag; }

// Least form: subsystem 36's handle type: its tag and an empty method table; no members, methods or
//   global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsVCVoice(ScriptState*) {}
