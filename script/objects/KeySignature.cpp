// The KeySignature script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct KeySignatureTypeState {
  int32_t tag = 0;
};
KeySignatureTypeState gKeySignatureType;
ScriptMethodRecord gKeySignatureMethods[] = {{"", nullptr, 0}};
void ResetKeySignatureType() {
  gKeySignatureType = KeySignatureTypeState{};
  ResetScriptMethodTags(gKeySignatureMethods);
}
[[maybe_unused]] const bool kKeySignatureTypeReset = RegisterStateReset(StateLayer::kUpper, ResetKeySignatureType);
int32_t KeySignatureFrameTag() { return gKeySignatureType.tag; }
const ScriptTypeFrame kKeySignatureFrame = {"KeySignature", true, nullptr, nullptr, gKeySignatureMethods, KeySignatureFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueKeySignature(ScriptState* state) { return ScriptFrameGet(state, kKeySignatureFrame); }
int VXSetValueKeySignature(ScriptState* state) { return ScriptFrameSet(state, kKeySignatureFrame); }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeKeySignature(ScriptState* state) {
  gKeySignatureType.tag = NewScriptType(state, VXGetValueKeySignature, VXSetValueKeySignature);
  RegisterMethodTable(state, gKeySignatureMethods);
}

int32_t ScriptTagKeySignature() { return gKeySignatureType.tag; }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsKeySignature(ScriptState*) {}
