// The FreeObject script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct FreeObjectTypeState {
  int32_t tag = 0;
};
FreeObjectTypeState gFreeObjectType;
ScriptMethodRecord gFreeObjectMethods[] = {{"", nullptr, 0}};
void ResetFreeObjectType() {
  gFreeObjectType = FreeObjectTypeState{};
  ResetScriptMethodTags(gFreeObjectMethods);
}
[[maybe_unused]] const bool kFreeObjectTypeReset = RegisterStateReset(StateLayer::kUpper, ResetFreeObjectType);
int32_t FreeObjectFrameTag() { return gFreeObjectType.tag; }
const ScriptTypeFrame kFreeObjectFrame = {"FreeObject", true, nullptr, nullptr, gFreeObjectMethods, FreeObjectFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueFreeObject(ScriptState* state) { return ScriptFrameGet(state, kFreeObjectFrame); }
int VXSetValueFreeObject(ScriptState* state) { return ScriptFrameSet(state, kFreeObjectFrame); }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeFreeObject(ScriptState* state) {
  gFreeObjectType.tag = NewScriptType(state, VXGetValueFreeObject, VXSetValueFreeObject);
  RegisterMethodTable(state, gFreeObjectMethods);
}

int32_t ScriptTagFreeObject() { return gFreeObjectType.tag; }

// Least form: subsystem 34's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsFreeObject(ScriptState*) {}
