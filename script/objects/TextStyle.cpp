// The TextStyle script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct TextStyleTypeState {
  int32_t tag = 0;
};
TextStyleTypeState gTextStyleType;
ScriptMethodRecord gTextStyleMethods[] = {{"", nullptr, 0}};
void ResetTextStyleType() {
  gTextStyleType = TextStyleTypeState{};
  ResetScriptMethodTags(gTextStyleMethods);
}
[[maybe_unused]] const bool kTextStyleTypeReset = RegisterStateReset(StateLayer::kUpper, ResetTextStyleType);
int32_t TextStyleFrameTag() { return gTextStyleType.tag; }
const ScriptTypeFrame kTextStyleFrame = {"TextStyle", false, nullptr, nullptr, gTextStyleMethods, TextStyleFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueTextStyle(ScriptState* state) { return ScriptFrameGet(state, kTextStyleFrame); }
int VXSetValueTextStyle(ScriptState* state) { return ScriptFrameSet(state, kTextStyleFrame); }

// Least form: the tag, the null-object globals and an empty method table; no members; its global functions are missing.
void RegisterTypeTextStyle(ScriptState* state) {
  gTextStyleType.tag = NewScriptType(state, VXGetValueTextStyle, VXSetValueTextStyle);
  SetScriptNullGlobal(state, gTextStyleType.tag, "TextStyle");
  RegisterMethodTable(state, gTextStyleMethods);
}

int32_t ScriptTagTextStyle() { return gTextStyleType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsTextStyle(ScriptState*) {}
