// The Diagram script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct DiagramTypeState {
  int32_t tag = 0;
};
DiagramTypeState gDiagramType;
ScriptMethodRecord gDiagramMethods[] = {{"", nullptr, 0}};
void ResetDiagramType() {
  gDiagramType = DiagramTypeState{};
  ResetScriptMethodTags(gDiagramMethods);
}
[[maybe_unused]] const bool kDiagramTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDiagramType);
int32_t DiagramFrameTag() { return gDiagramType.tag; }
const ScriptTypeFrame kDiagramFrame = {"Diagram", true, nullptr, nullptr, gDiagramMethods, DiagramFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueDiagram(ScriptState* state) { return ScriptFrameGet(state, kDiagramFrame); }
int VXSetValueDiagram(ScriptState* state) { return ScriptFrameSet(state, kDiagramFrame); }

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeDiagram(ScriptState* state) {
  gDiagramType.tag = NewScriptType(state, VXGetValueDiagram, VXSetValueDiagram);
  RegisterMethodTable(state, gDiagramMethods);
}

int32_t ScriptTagDiagram() { return gDiagramType.tag; }

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsDiagram(ScriptState*) {}
