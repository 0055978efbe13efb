// The Dialog script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/QuickDialogs.h"
#include "script/objects/ScriptFrame.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"

namespace {
struct DialogTypeState {
  int32_t tag = 0;
};
DialogTypeState gDialogType;
ScriptMethodRecord gDialogMethods[] = {{"", nullptr, 0}};
void ResetDialogType() {
  gDialogType = DialogTypeState{};
  ResetScriptMethodTags(gDialogMethods);
}
[[maybe_unused]] const bool kDialogTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDialogType);
int32_t DialogFrameTag() { return gDialogType.tag; }
const ScriptTypeFrame kDialogFrame = {"Dialog", false, nullptr, nullptr, gDialogMethods, DialogFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueDialog(ScriptState* state) { return ScriptFrameGet(state, kDialogFrame); }
int VXSetValueDialog(ScriptState* state) { return ScriptFrameSet(state, kDialogFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeDialog(ScriptState* state) {
  gDialogType.tag = NewScriptType(state, VXGetValueDialog, VXSetValueDialog);
  RegisterMethodTable(state, gDialogMethods);
  RegisterQuickDialogs(state);
}

int32_t ScriptTagDialog() { return gDialogType.tag; }

// Least form: records the quick dialogs alone (the type has no members or methods yet).
void CollectKeywordsDialog(ScriptState*) {
  SetKeywordContext(gDialogType.tag, kKeywordAccessRead);
  for (const char* name : {"Alert", "Message", "Confirmation", "EnterString"}) AddKeyword(name, kKeywordKindFunction);
  SetKeywordContext(0, 0);
}
