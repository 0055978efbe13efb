// The PageSetup script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "engine/files/ProtectionDocument.h"
#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct PageSetupTypeState {
  int32_t tag = 0;
  int32_t readOnlyTag = 0;
};
PageSetupTypeState gPageSetupType;
ScriptMethodRecord gPageSetupMethods[] = {{"", nullptr, 0}};
void ResetPageSetupType() {
  gPageSetupType = PageSetupTypeState{};
  ResetScriptMethodTags(gPageSetupMethods);
}
[[maybe_unused]] const bool kPageSetupTypeReset = RegisterStateReset(StateLayer::kUpper, ResetPageSetupType);
int32_t PageSetupFrameTag() { return gPageSetupType.tag; }
const ScriptTypeFrame kPageSetupFrame = {"PageSetup", false, nullptr, nullptr, gPageSetupMethods, PageSetupFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValuePageSetup(ScriptState* state) { return ScriptFrameGet(state, kPageSetupFrame); }
int VXSetValuePageSetup(ScriptState* state) { return ScriptFrameSet(state, kPageSetupFrame); }

// Least form: the tag, the null-object globals and an empty method table; no members; its global functions are missing.
void RegisterTypePageSetup(ScriptState* state) {
  gPageSetupType.tag = NewScriptType(state, VXGetValuePageSetup, VXSetValuePageSetup);
  SetScriptNullGlobal(state, gPageSetupType.tag, "PageSetup");
  gPageSetupType.readOnlyTag = NewScriptType(state, VXGetValuePageSetup, RefuseProtectedWrite);
  SetScriptNullGlobal(state, gPageSetupType.readOnlyTag, "PageSetupReadOnly");
  RegisterMethodTable(state, gPageSetupMethods);
}

int32_t ScriptTagPageSetup(DocumentPartition* doc) {
  return doc != nullptr && IsEditionProtegee(doc, false) ? gPageSetupType.readOnlyTag : gPageSetupType.tag;
}
int32_t ScriptTagPageSetupReadOnly() { return gPageSetupType.readOnlyTag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsPageSetup(ScriptState*) {}
