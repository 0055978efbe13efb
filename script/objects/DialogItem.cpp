// The DialogItem script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct DialogItemTypeState {
  int32_t tag = 0;
  int32_t handlerTag = 0;
};
DialogItemTypeState gDialogItemType;
ScriptMethodRecord gDialogItemMethods[] = {{"", nullptr, 0}};
void ResetDialogItemType() {
  gDialogItemType = DialogItemTypeState{};
  ResetScriptMethodTags(gDialogItemMethods);
}
[[maybe_unused]] const bool kDialogItemTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDialogItemType);
int32_t DialogItemFrameTag() { return gDialogItemType.tag; }
const ScriptTypeFrame kDialogItemFrame = {"DialogItem", true, nullptr, nullptr, gDialogItemMethods, DialogItemFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
// Least form: an item handler runs nothing.
int DialogItemHandler(ScriptState*) { return 0; }
}  // namespace

int VXGetValueDialogItem(ScriptState* state) { return ScriptFrameGet(state, kDialogItemFrame); }
int VXSetValueDialogItem(ScriptState* state) { return ScriptFrameSet(state, kDialogItemFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeDialogItem(ScriptState* state) {
  gDialogItemType.tag = NewScriptType(state, VXGetValueDialogItem, VXSetValueDialogItem);
  gDialogItemType.handlerTag = NewScriptFunctionTag(state, DialogItemHandler);
  RegisterMethodTable(state, gDialogItemMethods);
}

int32_t ScriptTagDialogItem() { return gDialogItemType.tag; }
int32_t ScriptTagDialogItemHandler() { return gDialogItemType.handlerTag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsDialogItem(ScriptState*) {}
