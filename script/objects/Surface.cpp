// The Surface script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct SurfaceTypeState {
  int32_t tag = 0;
};
SurfaceTypeState gSurfaceType;
ScriptMethodRecord gSurfaceMethods[] = {{"", nullptr, 0}};
void ResetSurfaceType() {
  gSurfaceType = SurfaceTypeState{};
  ResetScriptMethodTags(gSurfaceMethods);
}
[[maybe_unused]] const bool kSurfaceTypeReset = RegisterStateReset(StateLayer::kUpper, ResetSurfaceType);
int32_t SurfaceFrameTag() { return gSurfaceType.tag; }
const ScriptTypeFrame kSurfaceFrame = {"Surface", false, nullptr, nullptr, gSurfaceMethods, SurfaceFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 36's handle type: its tag and its null object "Surface" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueSurface(ScriptState* state) { return ScriptFrameGet(state, kSurfaceFrame); }
int VXSetValueSurface(ScriptState* state) { return ScriptFrameSet(state, kSurfaceFrame); }

// Least form: subsystem 36's handle type: its tag and its null object "Surface" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeSurface(ScriptState* state) {
  gSurfaceType.tag = NewScriptType(state, VXGetValueSurface, VXSetValueSurface);
  SetScriptNullGlobal(state, gSurfaceType.tag, "Surface");
  RegisterMethodTable(state, gSurfaceMethods);
}

int32_t ScriptTagSurface() { return gSurfaceType.tag; }

// Least form: subsystem 36's handle type: its tag and its null object "Surface" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsSurface(ScriptState*) {}
