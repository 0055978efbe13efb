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

int VXGetValueInternet(ScriptState* state) { return ScriptFrameGet(state, kInternetFrame); }
int VXSetValueInternet(ScriptState* state) { return ScriptFrameSet(state, kInternetFrame); }

// Least form: the tag, the null-object globals and an empty method table; no members; its global functions are missing.
void RegisterTypeInternet(ScriptState* state) {
  gInternetType.tag = NewScriptType(state, VXGetValueInternet, VXSetValueInternet);
  SetScriptNullGlobal(state, gInternetType.tag, "Internet");
  RegisterMethodTable(state, gInternetMethods);
}

int32_t ScriptTagInternet() { return gInternetType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsInternet(ScriptState*) {}
