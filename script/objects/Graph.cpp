// The Graph script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct GraphTypeState {
  int32_t tag = 0;
};
GraphTypeState gGraphType;
ScriptMethodRecord gGraphMethods[] = {{"", nullptr, 0}};
void ResetGraphType() {
  gGraphType = GraphTypeState{};
  ResetScriptMethodTags(gGraphMethods);
}
[[maybe_unused]] const bool kGraphTypeReset = RegisterStateReset(StateLayer::kUpper, ResetGraphType);
int32_t GraphFrameTag() { return gGraphType.tag; }
const ScriptTypeFrame kGraphFrame = {"Graph", false, nullptr, nullptr, gGraphMethods, GraphFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueGraph(ScriptState* state) { return ScriptFrameGet(state, kGraphFrame); }
int VXSetValueGraph(ScriptState* state) { return ScriptFrameSet(state, kGraphFrame); }

// Least form: the tag, the null-object globals and an empty method table; no members; its global functions are missing.
void RegisterTypeGraph(ScriptState* state) {
  gGraphType.tag = NewScriptType(state, VXGetValueGraph, VXSetValueGraph);
  SetScriptNullGlobal(state, gGraphType.tag, "Graph");
  RegisterMethodTable(state, gGraphMethods);
}

int32_t ScriptTagGraph() { return gGraphType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsGraph(ScriptState*) {}
