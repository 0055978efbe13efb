// Script dialogs: keys sent to the items' and the dialog's KeyDown methods, and the focus.
#include <cstdint>

extern "C" {
#include <lua5.1/lua.h>
}

#include "script/objects/ScriptDialog.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/events/IxelEvents.h"

namespace {

// The first item from 1 whose main entry is the toolkit entry; -1 when none.
int32_t DikItemOfMainEntry(ScriptDialog* d, int16_t entry) {
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 1; i < n; ++i)
    if (ScriptDialogItemAt(d, i)->toolkitItem == entry) return i;
  return -1;
}

// Runs KeyDown of the record with the values pushed above top; -1 when nothing ran, else the
// last value above top read as an integer. The stack goes back to top.
int32_t DikRunKeyDown(ScriptState* L, ScriptDialog* d, int32_t index, int top) {
  bool failed = false;
  const int count = lua_gettop(L) - top;
  const int ran = CallItemMethodWithArgs(L, d, index, "KeyDown", top + 1, count, &failed);
  int32_t answer = -1;
  if (ran >= 0) answer = lua_gettop(L) > top ? GetIntArg(L, -1) : 0;
  lua_settop(L, top);
  return answer;
}

}  // namespace

int32_t CallItemKeyDown(ScriptDialog* d, int32_t index, int32_t key) {
  ScriptState* L = d->handlerState;
  if (L == nullptr) return 1;
  const int top = lua_gettop(L);
  lua_pushnumber(L, key);
  const int32_t answer = DikRunKeyDown(L, d, index, top);
  return answer < 0 ? 1 : answer;
}

Boolean ScriptDialogKeyFilter(DialogPtr dialog, EventRecord* event, int16_t* item) {
  (void)item;
  ScriptDialog* d = dialog != nullptr ? GetWindowDialog(&dialog->window) : nullptr;
  if (d == nullptr || d->handlerState == nullptr || event == nullptr) return false;
  const int32_t key = static_cast<int32_t>(event->message & 0xFF);
  const int32_t focused = d->focus > 0 ? DikItemOfMainEntry(d, d->focus) : -1;
  if (focused > 0 && ScriptDialogItemAt(d, focused)->kind == kScriptItemEditText && CallItemKeyDown(d, focused, key) == 0)
    return true;
  if (focused > 0 && ScriptDialogItemAt(d, focused)->kind == kScriptItemText) return TextItemKey(d, focused, event);
  if (!IsLiveScriptDialog(d)) return true;
  // The dialog's own KeyDown: an answer of 0 (or nil) keeps the key from the toolkit.
  ScriptState* L = d->handlerState;
  const int top = lua_gettop(L);
  PushScriptDialogItem(L, d, 0);
  lua_pushnumber(L, key);
  return DikRunKeyDown(L, d, 0, top) == 0;
}

void FocusDialogItem(ScriptDialog* d, int16_t entry) {
  if (entry <= 0 || entry == d->focus) return;
  const int32_t index = DikItemOfMainEntry(d, entry);
  if (index < 0) return;
  d->focus = entry;
  if (d->window != nullptr && ScriptDialogItemAt(d, index)->kind == kScriptItemEditText)
    SelectDialogItemText(d->window, entry, 0, 32767);
}
