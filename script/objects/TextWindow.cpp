// The TextWindow script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct TextWindowTypeState {
  int32_t tag = 0;
};
TextWindowTypeState gTextWindowType;
ScriptMethodRecord gTextWindowMethods[] = {{"", nullptr, 0}};
void ResetTextWindowType() {
  gTextWindowType = TextWindowTypeState{};
  ResetScriptMethodTags(gTextWindowMethods);
}
[[maybe_unused]] const bool kTextWindowTypeReset = RegisterStateReset(StateLayer::kUpper, ResetTextWindowType);
int32_t TextWindowFrameTag() { return gTextWindowType.tag; }
const ScriptTypeFrame kTextWindowFrame = {"TextWindow", false, nullptr, nullptr, gTextWindowMethods, TextWindowFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 36's handle type: its tag and its null object "TextWindow" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueTextWindow(ScriptState* state) { return ScriptFrameGet(state, kTextWindowFrame); }
int VXSetValueTextWindow(ScriptState* state) { return ScriptFrameSet(state, kTextWindowFrame); }

// Least form: subsystem 36's handle type: its tag and its null object "TextWindow" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeTextWindow(ScriptState* state) {
  gTextWindowType.tag = NewScriptType(state, VXGetValueTextWindow, VXSetValueTextWindow);
  SetScriptNullGlobal(state, gTextWindowType.tag, "TextWindow");
  RegisterMethodTable(state, gTextWindowMethods);
}

int32_t ScriptTagTextWindow() { return gTextWindowType.tag; }

// Least form: subsystem 36's handle type: its tag and its null object "TextWindow" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsTextWindow(ScriptState*) {}
