// The Text script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct TextTypeState {
  int32_t tag = 0;
};
TextTypeState gTextType;
ScriptMethodRecord gTextMethods[] = {{"", nullptr, 0}};
void ResetTextType() {
  gTextType = TextTypeState{};
  ResetScriptMethodTags(gTextMethods);
}
[[maybe_unused]] const bool kTextTypeReset = RegisterStateReset(StateLayer::kUpper, ResetTextType);
int32_t TextFrameTag() { return gTextType.tag; }
const ScriptTypeFrame kTextFrame = {"Text", false, nullptr, nullptr, gTextMethods, TextFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 36's handle type: its tag and its null object "Text" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueText(ScriptState* state) { return ScriptFrameGet(state, kTextFrame); }
int VXSetValueText(ScriptState* state) { return ScriptFrameSet(state, kTextFrame); }

// Least form: subsystem 36's handle type: its tag and its null object "Text" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeText(ScriptState* state) {
  gTextType.tag = NewScriptType(state, VXGetValueText, VXSetValueText);
  SetScriptNullGlobal(state, gTextType.tag, "Text");
  RegisterMethodTable(state, gTextMethods);
}

int32_t ScriptTagText() { return gTextType.tag; }

// Least form: subsystem 36's handle type: its tag and its null object "Text" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsText(ScriptState*) {}
