// The Curve script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct CurveTypeState {
  int32_t tag = 0;
};
CurveTypeState gCurveType;
ScriptMethodRecord gCurveMethods[] = {{"", nullptr, 0}};
void ResetCurveType() {
  gCurveType = CurveTypeState{};
  ResetScriptMethodTags(gCurveMethods);
}
[[maybe_unused]] const bool kCurveTypeReset = RegisterStateReset(StateLayer::kUpper, ResetCurveType);
int32_t CurveFrameTag() { return gCurveType.tag; }
const ScriptTypeFrame kCurveFrame = {"Curve", true, nullptr, nullptr, gCurveMethods, CurveFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueCurve(ScriptState* state) { return ScriptFrameGet(state, kCurveFrame); }
int VXSetValueCurve(ScriptState* state) { return ScriptFrameSet(state, kCurveFrame); }

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeCurve(ScriptState* state) {
  gCurveType.tag = NewScriptType(state, VXGetValueCurve, VXSetValueCurve);
  RegisterMethodTable(state, gCurveMethods);
}

int32_t ScriptTagCurve() { return gCurveType.tag; }

// Least form: subsystem 33's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsCurve(ScriptState*) {}
