// The Symbol script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct SymbolTypeState {
  int32_t tag = 0;
};
SymbolTypeState gSymbolType;
ScriptMethodRecord gSymbolMethods[] = {{"", nullptr, 0}};
void ResetSymbolType() {
  gSymbolType = SymbolTypeState{};
  ResetScriptMethodTags(gSymbolMethods);
}
[[maybe_unused]] const bool kSymbolTypeReset = RegisterStateReset(StateLayer::kUpper, ResetSymbolType);
int32_t SymbolFrameTag() { return gSymbolType.tag; }
const ScriptTypeFrame kSymbolFrame = {"Symbol", false, nullptr, nullptr, gSymbolMethods, SymbolFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 36's handle type: its tag and an empty method table; no members, methods or
//   global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing. The registration does not clear
//   the events' script ids or run "OnScoreChange".
int VXGetValueSymbol(ScriptState* state) { return ScriptFrameGet(state, kSymbolFrame); }
int VXSetValueSymbol(ScriptState* state) { return ScriptFrameSet(state, kSymbolFrame); }

// Least form: subsystem 36's handle type: its tag and an empty method table; no members, methods or
//   global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing. The registration does not clear
//   the events' script ids or run "OnScoreChange".
void RegisterTypeSymbol(ScriptState* state) {
  gSymbolType.tag = NewScriptType(state, VXGetValueSymbol, VXSetValueSymbol);
  RegisterMethodTable(state, gSymbolMethods);
}

int32_t ScriptTagSymbol() { return gSymbolType.tag; }

// Least form: subsystem 36's handle type: its tag and an empty method table; no members, methods or
//   global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing. The registration does not clear
//   the events' script ids or run "OnScoreChange".
void CollectKeywordsSymbol(ScriptState*) {}
