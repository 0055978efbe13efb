// The Internet script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct InternetTypeState {
  int32_t tag = 0;
};
InternetTypeState gInternetType;
ScriptMethodRecord gInternetMethods[] = {{"", nullptr, 0}};
void ResetInternetType() {
  gInternetType = InternetTypeState{};
  ResetScriptMethodTags(gInternetMethods);
}
[[maybe_unused]] const bool kInternetTypeReset = RegisterStateReset(StateLayer::kUpper, ResetInternetType);
int32_t InternetFrameTag() { return gInternetType.tag; }
const ScriptTypeFrame kInternetFrame = {"Internet", false, nullptr, nullptr, gInternetMethods, InternetFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 34's handle type: its tag and its null object "Internet" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueInternet(ScriptState* state) { return ScriptFrameGet(state, kInternetFrame); }
int VXSetValueInternet(ScriptState* state) { return ScriptFrameSet(state, kInternetFrame); }

// Least form: subsystem 34's handle type: its tag and its null object "Internet" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeInternet(ScriptState* state) {
  gInternetType.tag = NewScriptType(state, VXGetValueInternet, VXSetValueInternet);
  SetScriptNullGlobal(state, gInternetType.tag, "Internet");
  RegisterMethodTable(state, gInternetMethods);
}

int32_t ScriptTagInternet() { return gInternetType.tag; }

// Least form: subsystem 34's handle type: its tag and its null object "Internet" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsInternet(ScriptState*) {}
