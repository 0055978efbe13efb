// The PageHeader script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct PageHeaderTypeState {
  int32_t tag = 0;
};
PageHeaderTypeState gPageHeaderType;
ScriptMethodRecord gPageHeaderMethods[] = {{"", nullptr, 0}};
void ResetPageHeaderType() {
  gPageHeaderType = PageHeaderTypeState{};
  ResetScriptMethodTags(gPageHeaderMethods);
}
[[maybe_unused]] const bool kPageHeaderTypeReset = RegisterStateReset(StateLayer::kUpper, ResetPageHeaderType);
int32_t PageHeaderFrameTag() { return gPageHeaderType.tag; }
const ScriptTypeFrame kPageHeaderFrame = {"PageHeader", false, nullptr, nullptr, gPageHeaderMethods, PageHeaderFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 35's handle type: its tag and its null object "PageHeader" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
int VXGetValuePageHeader(ScriptState* state) { return ScriptFrameGet(state, kPageHeaderFrame); }
int VXSetValuePageHeader(ScriptState* state) { return ScriptFrameSet(state, kPageHeaderFrame); }

// Least form: subsystem 35's handle type: its tag and its null object "PageHeader" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypePageHeader(ScriptState* state) {
  gPageHeaderType.tag = NewScriptType(state, VXGetValuePageHeader, VXSetValuePageHeader);
  SetScriptNullGlobal(state, gPageHeaderType.tag, "PageHeader");
  RegisterMethodTable(state, gPageHeaderMethods);
}

int32_t ScriptTagPageHeader() { return gPageHeaderType.tag; }

// Least form: subsystem 35's handle type: its tag and its null object "PageHeader" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsPageHeader(ScriptState*) {}
