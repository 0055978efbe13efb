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

int VXGetValueText(ScriptState* state) { return ScriptFrameGet(state, kTextFrame); }
int VXSetValueText(ScriptState* state) { return ScriptFrameSet(state, kTextFrame); }

// Least form: the tag, the null-object globals and an empty method table; no members; its global functions are missing.
void RegisterTypeText(ScriptState* state) {
  gTextType.tag = NewScriptType(state, VXGetValueText, VXSetValueText);
  SetScriptNullGlobal(state, gTextType.tag, "Text");
  RegisterMethodTable(state, gTextMethods);
}

int32_t ScriptTagText() { return gTextType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsText(ScriptState*) {}
