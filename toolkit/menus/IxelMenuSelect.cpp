// Menu selection from the bar and pop-up menus, both tracked in menu panes.
#include <cstring>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/menus/MenusInternal.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/menus/IxelMenuTracking.h"
#include "toolkit/platform/IxelPlatformStubs.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/PlatformInput.h"

namespace {
PopupScript gScript = nullptr;
void* gScriptUser = nullptr;
PopUpMenuScript gScriptItem = nullptr;
void* gScriptItemUser = nullptr;

struct PopUpRequest {
  MenuRef menu;
  int16_t top, left, item;
  bool asked;
};

// Turns the script's answer into a click on the item, or Escape, in the event queue.
void ScriptInput(MenuRef m, const Rect* pane, int32_t turn, void* user) {
  auto* request = static_cast<PopUpRequest*>(user);
  // Submenu panes call this with a turn 0 of their own, so the menu is compared as well; asked
  // limits the script to one answer per request.
  if (turn != 0 || m != request->menu || request->asked) return;
  request->asked = true;
  int16_t k = 0;
  // gScript wins when both callbacks are set. Only the low half of its answer is the item:
  // 0x00810003 gives item 3.
  if (gScript) k = static_cast<int16_t>(gScript(m, request->top, request->left, request->item, gScriptUser) & 0xFFFF);
  else if (gScriptItem) k = gScriptItem(m, gScriptItemUser);
  MenuItemRecord* it = k > 0 ? GetMenuItemRecord(m, k) : nullptr;
  if (it == nullptr) {
    PostEvent(keyDown, 27);
    return;
  }
  // Item rectangles are relative to the pane: with the pane's top at 100, an item from 20 to 36 is
  // clicked at v = 128.
  Point at{static_cast<int16_t>(pane->top + (it->itemRect.top + it->itemRect.bottom) / 2),
           static_cast<int16_t>(pane->left + (it->itemRect.left + it->itemRect.right) / 2)};
  UpdatePlatformInputState(0, at, 0);
  // The press empties the tracker's click zone; without it a release close to the starting mouse
  // position would be ignored.
  PostEventFull(mouseDown, 0, 0, TickCount(), &at);
  PostEventFull(mouseUp, 0, 0, TickCount(), &at);
}

void SendSize(MenuRef m, int16_t top) {
  // The cast keeps a negative top out of the high half: -5 travels as 0x0000FFFB.
  if (m->menuProc) m->menuProc(kMenuSizeMsg, m, nullptr, static_cast<uint16_t>(top), nullptr);
}

int32_t EndSelect(int32_t result) {
  // MenuSelect turns tracking on at its start, so each of its returns has to come through here.
  SetMenuTracking(false);
  // Negative menu ids belong to the system-menu hook, which takes nothing here.
  return result < 0 ? 0 : result;
}
}  // namespace

void SetPopUpMenuScript(PopUpMenuScript script, void* user) {
  gScriptItem = script;
  gScriptItemUser = user;
}

void SetPopupScript(PopupScript script, void* user) {
  gScript = script;
  gScriptUser = user;
}

int32_t MenuSelect(int32_t start) {
  SetHoverItem(0, nullptr, nullptr, 0);
  SetMenuTracking(true);
  DrawMenuBar();
  GetMouseButtons();
  Rect root{};
  GetRootBounds(&root);
  if (CountMenuListRegular() == 0) return EndSelect(0);
  Point p{static_cast<int16_t>(start & 0xFFFF), static_cast<int16_t>(start >> 16)};
  Point local{static_cast<int16_t>(p.v - root.top), static_cast<int16_t>(p.h - root.left)};
  MenuRef m = nullptr;
  for (int16_t i = 0; i < CountMenuListRegular() && m == nullptr; i++)
    if (MenuRef c = GetMenuListEntry(i); c && PtInRect(local, &c->titleRect)) m = c;
  if (m == nullptr) return EndSelect(0);
  Rect screen;
  GetScreenRect(&screen);
  int32_t result = 0;
  // Each round tracks one bar menu. TrackMenu answers null when the selection is over, or the menu
  // to open next when the mouse or an arrow key moved along the bar.
  for (bool first = true;; first = false) {
    int16_t top = static_cast<int16_t>(m->titleRect.bottom + 1 + root.top);
    // Sizing comes first, because menuHeight and menuWidth are read for the pane just below.
    SendSize(m, top);
    Rect pane{static_cast<int16_t>(m->titleRect.bottom + 1), m->titleRect.left,
              static_cast<int16_t>(m->titleRect.bottom + m->menuHeight),
              static_cast<int16_t>(m->titleRect.left + m->menuWidth)};
    OffsetRect(&pane, root.left, root.top);
    // Keeps the pane 8 short of the right edge: on a screen ending at 800, a pane ending at 850
    // moves by -58 and ends at 792.
    if (pane.right >= screen.right - 7) OffsetRect(&pane, static_cast<int16_t>(screen.right - 8 - pane.right), 0);
    HiliteMenuTitle(m->menuID);
    MenuRef next = TrackMenu(m, &pane, 0, &result, false, first);
    if (next == nullptr || next == m) break;
    HiliteMenuTitle(m->menuID);
    m = next;
  }
  if (result == 0) HiliteMenuTitle(m->menuID);
  return EndSelect(result);
}

int32_t PopUpMenuSelect(MenuRef menu, int16_t top, int16_t left, int16_t item) {
  if (menu == nullptr) return 0;
  // TrackMenu sets the last choice menu to 0, so the earlier value is kept here and put back after
  // the pop-up.
  int16_t keep = GetLastChoiceMenu();
  SendSize(menu, top);
  Rect r{};
  int16_t current = item;
  if (menu->menuProc)
    menu->menuProc(kMenuPopUpMsg, menu, &r, (static_cast<int32_t>(left) << 16) | static_cast<uint16_t>(top), &current);
  PopUpRequest request{menu, top, left, item, false};
  bool scripted = gScript != nullptr || gScriptItem != nullptr;
  Point mouse{0, 0};
  GetMousePosition(&mouse);
  if (scripted) SetMenuTrackingInput(ScriptInput, &request);
  int32_t result = 0;
  TrackMenu(menu, &r, 0, &result, true, true);
  // The request lives on this stack frame, so the input callback must be gone before returning.
  // The mouse state goes back to where it was before ScriptInput moved it.
  if (scripted) {
    SetMenuTrackingInput(nullptr, nullptr);
    UpdatePlatformInputState(0, mouse, 0);
  }
  SetLastChoiceMenu(keep);
  return result;
}

void ResetMenuSelectState() {
  gScript = nullptr;
  gScriptUser = nullptr;
  gScriptItem = nullptr;
  gScriptItemUser = nullptr;
}
