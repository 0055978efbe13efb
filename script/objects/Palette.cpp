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

// Least form: subsystem 35's handle type: its tag and its null object "Palette" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
int VXGetValuePalette(ScriptState* state) { return ScriptFrameGet(state, kPaletteFrame); }
int VXSetValuePalette(ScriptState* state) { return ScriptFrameSet(state, kPaletteFrame); }

// Least form: subsystem 35's handle type: its tag and its null object "Palette" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypePalette(ScriptState* state) {
  gPaletteType.tag = NewScriptType(state, VXGetValuePalette, VXSetValuePalette);
  SetScriptNullGlobal(state, gPaletteType.tag, "Palette");
  RegisterMethodTable(state, gPaletteMethods);
}

int32_t ScriptTagPalette() { return gPaletteType.tag; }

// Least form: subsystem 35's handle type: its tag and its null object "Palette" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsPalette(ScriptState*) {}
