// Item methods called by name: a member name that matches nothing becomes a pending call
// on the current dialog, run when the value read is called.
#include <cstdio>
#include <cstring>

extern "C" {
#include <lua5.1/lua.h>
}

#include "script/objects/DialogInternal.h"
#include "script/objects/ScriptFrame.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"

namespace {

struct PendingCallState {
  ScriptDialog* current = nullptr;  // the dialog whose item method was last prepared
  int32_t index = 0;
  char name[256] = "";
  int32_t tag = 0;
};
PendingCallState gPending;
void ResetPendingCall() { gPending = PendingCallState{}; }
[[maybe_unused]] const bool kPendingCallReset = RegisterStateReset(StateLayer::kUpper, ResetPendingCall);

bool PcNamesMember(const ScriptTypeFrame& frame, const char* key) {
  for (int i = 0; frame.readable != nullptr && frame.readable[i] != nullptr; ++i)
    if (ScriptMemberIs(key, frame.readable[i])) return true;
  for (const ScriptMethodRecord* m = frame.methods; m != nullptr && m->name[0] != 0; ++m)
    if (MethodNameIs(key, m->name)) return true;
  return false;
}

}  // namespace

ScriptDialog* GetCurrentScriptDialog() {
  if (gPending.current != nullptr && !IsLiveScriptDialog(gPending.current)) gPending.current = nullptr;
  return gPending.current;
}

void SetCurrentScriptDialog(ScriptDialog* dialog) { gPending.current = dialog; }

void ForgetCurrentScriptDialog(ScriptDialog* dialog) {
  if (gPending.current == dialog) {
    ScriptDialog* previous = dialog->previousCurrent;
    gPending.current = previous != nullptr && previous != dialog && IsLiveScriptDialog(previous) ? previous : nullptr;
  }
}

void PrepareItemMethodCall(ScriptDialog* dialog, int32_t index, const char* name) {
  ScriptDialog* current = GetCurrentScriptDialog();
  if (dialog != current) dialog->previousCurrent = current;
  gPending.current = dialog;
  gPending.index = index;
  snprintf(gPending.name, sizeof gPending.name, "%s", name);
}

int32_t ItemMethodCallTag() { return gPending.tag; }

int CallPendingItemMethod(ScriptState* L) {
  ScriptDialog* d = GetCurrentScriptDialog();
  char name[sizeof gPending.name];
  std::memcpy(name, gPending.name, sizeof name);
  if (d == nullptr || gPending.index < 0 || gPending.index >= NbControlesScript(d)) {
    ScriptError("Deprecated 'DialogItem' object");
    return 0;
  }
  const int32_t index = gPending.index;
  char item[sizeof ScriptDialogItem::name];
  std::memcpy(item, ScriptDialogItemAt(d, index)->name, sizeof item);
  const int count = lua_gettop(L) - 1;
  bool failed = false;
  const int results = CallItemMethodWithArgs(L, d, index, name, 2, count, &failed);
  if (results >= 0) return results;
  if (failed) ScriptError("An error occurred on item '%s'. The script is aborted.", item);
  else ScriptError("Attempt to call an unknown method of a DialogItem object: %s in item '%s'", name, item);
  return 0;
}

void RegisterItemMethodCallTag(ScriptState* state) { gPending.tag = NewScriptFunctionTag(state, CallPendingItemMethod); }

int PushPendingItemMethod(ScriptState* L, const ScriptTypeFrame& frame, ScriptDialog* dialog, int32_t index) {
  if (lua_gettop(L) != 2 || lua_type(L, 2) != LUA_TSTRING || IsScriptKeywordCollection()) return -1;
  if (dialog == nullptr || !IsLiveScriptDialog(dialog) || index < 0 || index >= NbControlesScript(dialog)) return -1;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  if (PcNamesMember(frame, key)) return -1;
  PrepareItemMethodCall(dialog, index, key);
  PushTaggedObject(L, gPending.tag, nullptr);
  return 1;
}
