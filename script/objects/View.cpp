// The View script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct ViewTypeState {
  int32_t tag = 0;
};
ViewTypeState gViewType;
ScriptMethodRecord gViewMethods[] = {{"", nullptr, 0}};
void ResetViewType() {
  gViewType = ViewTypeState{};
  ResetScriptMethodTags(gViewMethods);
}
[[maybe_unused]] const bool kViewTypeReset = RegisterStateReset(StateLayer::kUpper, ResetViewType);
int32_t ViewFrameTag() { return gViewType.tag; }
const ScriptTypeFrame kViewFrame = {"View", true, nullptr, nullptr, gViewMethods, ViewFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueView(ScriptState* state) { return ScriptFrameGet(state, kViewFrame); }
int VXSetValueView(ScriptState* state) { return ScriptFrameSet(state, kViewFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeView(ScriptState* state) {
  gViewType.tag = NewScriptType(state, VXGetValueView, VXSetValueView);
  RegisterMethodTable(state, gViewMethods);
}

int32_t ScriptTagView() { return gViewType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsView(ScriptState*) {}
