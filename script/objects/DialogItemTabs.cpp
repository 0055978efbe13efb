// Script dialog TabView items: the tab control made once all items have their controls, its
// tabs as the item's extra values, and its value.
#include <cstring>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/score/StylesTexte.h"
#include "script/objects/DialogInternal.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr OSType kTabInfoTag = FourCC("tabi");
constexpr int32_t kTabInfoSize = 260;

}  // namespace

void InvalidateTabView(ControlHandle control) {
  WindowPtr owner = control != nullptr ? IxelGetControlOwner(control) : nullptr;
  if (owner == nullptr) return;
  // The pane covers the items inside it: they are drawn again with it at the next update.
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&owner->port);
  Rect r{};
  IxelGetControlBounds(control, &r);
  InvalRect(&r);
  SetPort(saved);
}

void SetupTabViewControls(ScriptDialog* d, DialogPtr window) {
  const int32_t n = NbControlesScript(d);
  bool made = false;
  for (int32_t i = 1; i < n; ++i) {
    ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    if (it->kind != kScriptItemTabView || it->toolkitItem <= 0) continue;
    Rect r{};
    GetDialogItemRect(window, it->toolkitItem, &r);
    MirrorRectRTL(&r, &window->window);
    ControlHandle c = NewControl(&window->window, &r, "", false, 0, 0, 0, kTabsProc, 0);
    if (c != nullptr) {
      ReplaceDialogItemControl(window, it->toolkitItem, c);
      const ControlFontStyleRec style{15, GetInterfaceFontNum(), 9, 1, 0, 1};
      SetControlData(c, 0, FourCC("font"), static_cast<int32_t>(sizeof style), &style);
      ShowControl(c);
      made = true;
      SetControlHoverHighlight(c, false);
    }
    ScriptDialogItemAt(d, i)->tabControl = c;
  }
  // Each item's control goes into the smallest tab view around it, once every tab view is made.
  if (made) AutoEmbedDialogItems(window, 1, static_cast<int16_t>(n));
}

void SetTabTitle(ControlHandle control, int32_t n, const char* text) {
  if (control == nullptr || n < 1 || n > 32767) return;
  char record[kTabInfoSize] = {};
  const size_t length = strnlen(text, 255);
  std::memcpy(record + 4, text, length);
  if (GetControl32BitMaximum(control) < n) SetControl32BitMaximum(control, n);
  if (SetControlData(control, static_cast<int16_t>(n), kTabInfoTag, kTabInfoSize, record) == noErr)
    InvalidateTabView(control);
}

int GetTabViewExtraValue(ScriptState* L, ControlHandle control, int32_t n) {
  if (control == nullptr || n < GetControl32BitMinimum(control) || n > GetControl32BitMaximum(control) || n < 1)
    return 0;
  char record[kTabInfoSize + 1] = {};
  int32_t size = 0;
  if (GetControlData(control, static_cast<int16_t>(n), kTabInfoTag, kTabInfoSize, record, &size) != noErr) return 0;
  lua_pushstring(L, size > 4 ? record + 4 : "");
  lua_pushnumber(L, GetControlValue(control) == n ? 1 : 0);
  return 2;
}
