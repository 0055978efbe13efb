// The Palette script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct PaletteTypeState {
  int32_t tag = 0;
};
PaletteTypeState gPaletteType;
ScriptMethodRecord gPaletteMethods[] = {{"", nullptr, 0}};
void ResetPaletteType() {
  gPaletteType = PaletteTypeState{};
  ResetScriptMethodTags(gPaletteMethods);
}
[[maybe_unused]] const bool kPaletteTypeReset = RegisterStateReset(StateLayer::kUpper, ResetPaletteType);
int32_t PaletteFrameTag() { return gPaletteType.tag; }
const ScriptTypeFrame kPaletteFrame = {"Palette", false, nullptr, nullptr, gPaletteMethods, PaletteFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValuePalette(ScriptState* state) { return ScriptFrameGet(state, kPaletteFrame); }
int VXSetValuePalette(ScriptState* state) { return ScriptFrameSet(state, kPaletteFrame); }

// Least form: the tag, the null-object globals and an empty method table; no members; its global functions are missing.
void RegisterTypePalette(ScriptState* state) {
  gPaletteType.tag = NewScriptType(state, VXGetValuePalette, VXSetValuePalette);
  SetScriptNullGlobal(state, gPaletteType.tag, "Palette");
  RegisterMethodTable(state, gPaletteMethods);
}

int32_t ScriptTagPalette() { return gPaletteType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsPalette(ScriptState*) {}
