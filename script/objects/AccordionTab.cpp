// The AccordionTab script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct AccordionTabTypeState {
  int32_t tag = 0;
};
AccordionTabTypeState gAccordionTabType;
ScriptMethodRecord gAccordionTabMethods[] = {{"", nullptr, 0}};
void ResetAccordionTabType() {
  gAccordionTabType = AccordionTabTypeState{};
  ResetScriptMethodTags(gAccordionTabMethods);
}
[[maybe_unused]] const bool kAccordionTabTypeReset = RegisterStateReset(StateLayer::kUpper, ResetAccordionTabType);
int32_t AccordionTabFrameTag() { return gAccordionTabType.tag; }
const ScriptTypeFrame kAccordionTabFrame = {"AccordionTab", false, nullptr, nullptr, gAccordionTabMethods, AccordionTabFrameTag, nullptr, nullptr, 0, nullptr, nullptr, true, false};
}  // namespace

// Least form: subsystem 33's handle type: its tag and its null object "AccordionTab" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueAccordionTab(ScriptState* state) { return ScriptFrameGet(state, kAccordionTabFrame); }
int VXSetValueAccordionTab(ScriptState* state) { return ScriptFrameSet(state, kAccordionTabFrame); }

// Least form: subsystem 33's handle type: its tag and its null object "AccordionTab" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeAccordionTab(ScriptState* state) {
  gAccordionTabType.tag = NewScriptType(state, VXGetValueAccordionTab, VXSetValueAccordionTab);
  SetScriptNullGlobal(state, gAccordionTabType.tag, "AccordionTab");
  RegisterMethodTable(state, gAccordionTabMethods);
}

int32_t ScriptTagAccordionTab() { return gAccordionTabType.tag; }

// Least form: subsystem 33's handle type: its tag and its null object "AccordionTab" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsAccordionTab(ScriptState*) {}
