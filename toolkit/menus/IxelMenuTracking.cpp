/*
 * Runs the modal loop of open menu panes, and assigns the mnemonic letters that this loop compares
 * typed keys with. TrackMenu resets the shared state in gTrack and opens the first pane;
 * TrackMenuPane draws it, handles events and mouse, and calls OpenSubmenu, which calls
 * TrackMenuPane again, so nested panes are nested calls. The levels share one done flag and one
 * result, (menu id << 16) | item, which stays 0 without a choice. OpenSubmenu puts the parent's
 * rectangles into gTrack for the nested pane and restores them afterwards, since an empty parent
 * rectangle marks the first pane.
 */
#include "toolkit/menus/IxelMenuTracking.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "toolkit/carbon/IxelCarbonHelpers.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/MenusInternal.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindowSettings.h"
#include "toolkit/platform/IxelPlatformStubs.h"
#include "toolkit/platform/IxelRefresh.h"

namespace {

enum : int16_t { kPopUpPane = 12, kSubmenuPane = 11, kBarPane = 10, kOtherPane = 13 };

// Shared by the nested panes of one tracking. The rectangles and points are in global coordinates.
struct TrackingState {
  // While set, the mouse does not move the highlight; it takes over again once it has left
  // keyboardPoint and lies on an item.
  bool keyboardMode = false;
  Point keyboardPoint{0, 0};
  bool abort = false;
  bool active = false;
  // Releases inside this zone are ignored, so that the click which opened the menu does not also
  // end it.
  Rect clickZone{0, 0, 0, 0};
  Rect parentMenuRect{0, 0, 0, 0};
  Rect parentItemRect{0, 0, 0, 0};
  // The menu and item the mouse was last seen on, and the tick from which the item's submenu may
  // open.
  MenuRef hoverMenu = nullptr;
  int16_t hoverItem = 0;
  uint32_t hoverDeadline = 0;
} gTrack;

bool gAutomaticItems = false;
bool gKeyTablePass = false;
MenuTrackingInput gInput = nullptr;
void* gInputUser = nullptr;
MenuHelpHook gHelpHook = nullptr;

constexpr const char* kKeyTable = "abcdefghijklmnopqrstuvwxyz123456789";

// Without the cast a negative v would overwrite h: h = 3, v = -1 packs to 0x0003FFFF.
int32_t Pack(Point p) { return (static_cast<int32_t>(p.h) << 16) | static_cast<uint16_t>(p.v); }

// Accepts values of one or two bytes; a single byte is read unsigned, so 200 stays 200. On failure
// out is untouched, which lets callers preset their default.
bool ThemeValue(int32_t id, int16_t* out) {
  int32_t size = 2;
  int16_t v = 0;
  if (GetCollectionItem(GetThemeCollection(), FourCC("tval"), id, &size, &v) != noErr || size < 1) return false;
  *out = size == 1 ? static_cast<int16_t>(*reinterpret_cast<uint8_t*>(&v)) : v;
  return true;
}

bool IsSubmenuItem(const MenuItemRecord* it) { return it->itemCmd == 27 || it->itemSubmenuID != 0; }

// Centre of item n in global coordinates, (0, 0) for a missing item.
int32_t ItemCentre(MenuRef m, const Rect* pane, int16_t n) {
  MenuItemRecord* it = GetMenuItemRecord(m, n);
  if (it == nullptr) return 0;
  Point p{static_cast<int16_t>((it->itemRect.top + it->itemRect.bottom) / 2 + pane->top),
          static_cast<int16_t>((it->itemRect.left + it->itemRect.right) / 2 + pane->left)};
  return Pack(p);
}

void Choose(MenuRef m, const Rect* pane, int32_t point, int16_t* item) {
  // The menu procedure gets a copy, so the caller's pane rectangle cannot change.
  Rect r = *pane;
  if (m->menuProc) m->menuProc(kMenuChooseMsg, m, &r, point, item);
}

// Highlights by passing the item's centre off as the mouse position, so keys and mouse go through
// the same menu procedure message. A missing item gives point 0.
void Highlight(MenuRef m, const Rect* pane, int16_t n, int16_t* h) { Choose(m, pane, ItemCentre(m, pane, n), h); }

void RecordChoice(MenuRef m, int16_t n, int32_t* result) {
  // A disabled item or none leaves the result at 0. Item 3 of menu 129 gives 129 * 65536 + 3 =
  // 8454147.
  if (n > 0 && IsMenuItemSelectable(m, n)) {
    SetLastChoiceMenu(m->menuID);
    *result = (static_cast<int32_t>(m->menuID) << 16) | n;
  }
}

int16_t RegularIndex(MenuRef m) {
  for (int16_t i = 0; i < CountMenuListRegular(); i++)
    if (GetMenuListEntry(i) == m) return i;
  return -1;
}

// The regular menu before (-1) or after (+1) m, wrapping; m itself when m is not a bar menu.
MenuRef NeighbourMenu(MenuRef m, int16_t d) {
  int16_t n = CountMenuListRegular(), i = RegularIndex(m);
  if (i < 0) return m;
  for (int16_t k = 1; k <= n; k++) {
    // Adding n before the second remainder handles negative steps: with 4 menus, i = 0 and d = -1,
    // the first try is (-1 + 4) % 4 = 3. Empty list entries are passed over.
    int16_t j = static_cast<int16_t>(((i + d * k) % n + n) % n);
    if (MenuRef other = GetMenuListEntry(j)) return other;
  }
  return m;
}

Rect GlobalRect(WindowPtr w) {
  Rect r = w->port.portRect;
  OffsetRect(&r, static_cast<int16_t>(w->port.globalOrigin.h - r.left), static_cast<int16_t>(w->port.globalOrigin.v - r.top));
  return r;
}

// Exchanges 2 and 5 in a shadow value, so that the pane's shadow falls on the other side.
int16_t SwapSides(int16_t v) { return v == 2 ? 5 : v == 5 ? 2 : v; }

// Folds a letter to its capital, so that 'a' and 'A' share one slot in the table of used letters.
int16_t UpperOf(uint8_t c) { return static_cast<int16_t>(c >= 'a' && c <= 'z' ? c - 32 : c); }
}  // namespace

// Steps from start by d and wraps at both ends: with 5 items, 5 and +1 lead to 1, and 0 and -1
// lead to 5. Start 0 finds the first or last selectable item. The answer is 0 when no other item
// can be selected or bit 0 of enableFlags, which covers the whole menu, is clear.
int16_t FindNextEnabledItem(MenuRef m, int16_t start, int16_t d) {
  if (m == nullptr || (m->enableFlags & 1) == 0) return 0;
  int16_t count = CountMenuItems(m);
  int16_t c = start;
  for (int16_t step = 0; step < count; step++) {
    c = static_cast<int16_t>(c + d);
    if (c > count) c = 1;
    if (c < 1) c = count;
    if (c == start) break;
    if (IsMenuItemSelectable(m, c)) return c;
  }
  return 0;
}

// The submenu must exist and hold at least one item. id is written only when the answer is true,
// and may be null.
bool ItemHasOpenableSubmenu(MenuRef m, int16_t n, int16_t* id) {
  if (m == nullptr || (m->enableFlags & 1) == 0 || n == 0 || !IsMenuItemSelectable(m, n)) return false;
  MenuItemRecord* it = GetMenuItemRecord(m, n);
  if (it == nullptr || !IsSubmenuItem(it)) return false;
  int16_t sub = 0;
  GetMenuItemHierarchicalID(m, n, &sub);
  MenuRef s = sub != 0 ? GetMenuHandle(sub) : nullptr;
  if (s == nullptr || CountMenuItems(s) < 1) return false;
  if (id) *id = sub;
  return true;
}

// Only sets a flag, which each pane's loop checks at its next turn; the panes then close from the
// innermost outwards. TrackMenu clears it at the start, so a call made before tracking has no
// effect.
void AbortMenuTracking() { gTrack.abort = true; }
bool IsMenuTrackingActive() { return gTrack.active; }
void SetMenuHelpHook(MenuHelpHook hook) { gHelpHook = hook; }

void SetMenuTrackingInput(MenuTrackingInput input, void* user) {
  gInput = input;
  gInputUser = user;
}

void GetMenuPanesBounds(Rect* out) {
  if (out == nullptr) return;
  *out = Rect{0, 0, 0, 0};
  for (WindowPtr w = FirstMenuWindow(); w; w = w->nextWindow) {
    Rect r = GlobalRect(w);
    // Where a structure region exists, it widens the rectangle beyond the pane's content.
    if (w->structureRegion && !EmptyRect(&(*w->structureRegion)->rgnBBox)) UnionRect(&r, &(*w->structureRegion)->rgnBBox, &r);
    if (EmptyRect(out)) *out = r;
    else UnionRect(out, &r, out);
  }
}

// Null means the tracking is over, by choice, dismissal or abort. Another menu means the caller
// should open that one next, as MenuSelect does. A null result pointer is allowed.
MenuRef TrackMenu(MenuRef m, const Rect* pane, int32_t, int32_t* result, bool popUp, bool fromBar) {
  int32_t scratch = 0;
  if (result == nullptr) result = &scratch;
  *result = 0;
  if (m == nullptr || pane == nullptr) return nullptr;
  bool done = false;
  gTrack.active = true;
  // Keyboard mode from an earlier tracking would hide the mouse until it moved.
  gTrack.keyboardMode = false;
  SetLastChoiceMenu(0);
  gTrack.parentMenuRect = Rect{0, 0, 0, 0};
  gTrack.abort = false;
  Point mouse;
  GetGlobalMouse(&mouse);
  gTrack.parentItemRect = gTrack.parentMenuRect;
  if (popUp) {
    // A small square around the mouse: at v = 100, h = 200 it spans 98 to 102 and 198 to 202, so
    // the opening click may be released there without closing the pop-up.
    gTrack.clickZone = Rect{static_cast<int16_t>(mouse.v - 2), static_cast<int16_t>(mouse.h - 2),
                            static_cast<int16_t>(mouse.v + 2), static_cast<int16_t>(mouse.h + 2)};
  } else {
    // For a bar menu the zone is the root bounds, so letting go of the title leaves the menu open.
    GetRootBounds(&gTrack.clickZone);
  }
  MenuRef answer = TrackMenuPane(m, pane, &done, result, popUp, fromBar);
  gTrack.active = false;
  return done ? nullptr : answer;
}

// The loop has four ways out: done closes all levels, stop closes just this pane, an answer other
// than m hands over to another menu or closes the menu, and abort unwinds everything.
MenuRef TrackMenuPane(MenuRef m, const Rect* paneRect, bool* done, int32_t* result, bool popUp, bool fromBar) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  const Rect r = *paneRect;
  int16_t cls = popUp ? kPopUpPane : m->isHierarchical ? kSubmenuPane : fromBar ? kBarPane : kOtherPane;
  WindowPtr pane = NewMenuPaneWindow(&r, nullptr, cls);
  m->paneWindow = pane;
  if (pane) {
    SetPort(&pane->port);
    if (m->firstItem && m->menuProc) {
      Rect local = pane->port.portRect;
      m->menuProc(kMenuDrawMsg, m, &local, 0, nullptr);
    }
    // The shadow has to be turned before the window is shown, as opensLeftward was settled by
    // OpenSubmenu beforehand.
    if (m->opensLeftward) {
      pane->shadow.hOffset = SwapSides(pane->shadow.hOffset);
      pane->shadow.blur = SwapSides(pane->shadow.blur);
    }
    IxelShowWindow(pane);
  }
  // The current item, 0 for none. The menu procedure updates it through Choose and Highlight.
  int16_t h = 0;
  MenuRef answer = m;
  bool stop = false;
  for (int32_t turn = 0; !stop && !*done && answer == m && !gTrack.abort; turn++) {
    // Runs before the wait, so events it posts can be picked up in this same turn.
    if (gInput) gInput(m, &r, turn, gInputUser);
    // A submenu entered by key starts with its first selectable item highlighted; one entered by
    // mouse starts without.
    if (gTrack.keyboardMode && m->isHierarchical && h < 1) Highlight(m, &r, FindNextEnabledItem(m, 0, 1), &h);
    EventRecord e{};
    bool mouseStep = true;
    // Updates wait until the menu closes: one pending would end every wait at once.
    if (IxelWaitEventOrTimeout(static_cast<uint16_t>(everyEvent & ~EventKindMask(10) & ~EventKindMask(updateEvt)), &e, 2,
                               nullptr)) {
      switch (e.what) {
        case mouseDown: {
          gTrack.keyboardMode = false;
          Rect title = m->titleRect;
          Rect root{};
          GetRootBounds(&root);
          OffsetRect(&title, root.left, root.top);
          // A pop-up has no title of its own on the bar.
          if (!popUp && EmptyRect(&gTrack.parentMenuRect) && PtInRect(e.where, &title)) {
            // A press on the open menu's own title closes it: the null answer ends the loop here
            // and the one in MenuSelect, with the result still 0.
            answer = nullptr;
            mouseStep = false;
          } else {
            // A press anywhere else is a new click, so its release must count even where the
            // opening click was allowed to end.
            gTrack.clickZone = Rect{0, 0, 0, 0};
          }
          break;
        }
        case mouseUp:
          gTrack.keyboardMode = false;
          if (PtInRect(e.where, &gTrack.clickZone)) break;
          if (!EmptyRect(&gTrack.parentMenuRect) && PtInRect(e.where, &gTrack.parentMenuRect) && !PtInRect(e.where, &r)) {
            // A release over the parent pane closes everything without a choice, except on the
            // item that opened this submenu, where the submenu stays open.
            if (!PtInRect(e.where, &gTrack.parentItemRect)) *done = true;
            break;
          }
          // The item is the one under the release, which may have come with the last moves
          // before the loop looked at the mouse.
          Choose(m, &r, Pack(e.where), &h);
          if (!popUp) {
            MenuItemRecord* it = GetMenuItemRecord(m, h);
            if (h > 0 && it && IsSubmenuItem(it)) {
              // An item with a submenu is not a choice here. The expired deadline lets the hover
              // check below open the submenu without further delay if the mouse was already
              // resting on the item.
              gTrack.hoverDeadline = 0;
            } else {
              *done = true;
              RecordChoice(m, h, result);
            }
          } else if (PtInRect(e.where, &r)) {
            *done = true;
            RecordChoice(m, h, result);
          } else {
            *done = true;
          }
          break;
        case keyDown:
        case autoKey: {
          gTrack.keyboardMode = true;
          // Remembers where the mouse rests, so that only a real movement can end keyboard mode.
          GetGlobalMouse(&gTrack.keyboardPoint);
          uint8_t c = static_cast<uint8_t>(e.message & 0xFF);
          switch (c) {
            case 10:
            case 13:
              if (ItemHasOpenableSubmenu(m, h, nullptr)) {
                OpenSubmenu(m, &r, &h, done, result, popUp);
              } else {
                RecordChoice(m, h, result);
                *done = true;
              }
              break;
            case 27:
              // Escape in a submenu returns to its parent; in the first pane it ends the tracking.
              if (m->isHierarchical) stop = true;
              else *done = true;
              break;
            case 28:
              // Left arrow goes back one level from a submenu, else to the previous bar menu.
              // NeighbourMenu answers m itself for a menu outside the bar's list, and then the
              // loop simply goes on.
              if (m->isHierarchical) stop = true;
              else answer = NeighbourMenu(m, -1);
              break;
            case 29:
              if (ItemHasOpenableSubmenu(m, h, nullptr)) {
                // OpenSubmenu leaves the parent's highlight alone in keyboard mode, so the item is
                // cleared with point 0 and highlighted afresh once the submenu has closed.
                int16_t keep = h;
                OpenSubmenu(m, &r, &h, done, result, popUp);
                Choose(m, &r, 0, &h);
                Highlight(m, &r, keep, &h);
              } else {
                answer = NeighbourMenu(m, 1);
              }
              break;
            case 30:
            case 31:
              Highlight(m, &r, FindNextEnabledItem(m, h, c == 30 ? -1 : 1), &h);
              break;
            default: {
              // Clearing bit 0x20 makes case irrelevant: 'f' (0x66) becomes 'F' (0x46). A digit
              // changes too, '1' (0x31) becoming 0x11, but stored mnemonics are folded the same
              // way and still match.
              int16_t k = 1;
              MenuItemRecord* it = m->firstItem;
              for (; it; it = it->nextItem, k++)
                if (it->itemMnemonic != 0 && it->itemMnemonic == (c & ~0x20)) break;
              if (it == nullptr) break;
              Highlight(m, &r, k, &h);
              if (ItemHasOpenableSubmenu(m, k, nullptr)) {
                // OpenSubmenu takes the item to open from h, so it must be the one the key
                // selected.
                h = k;
                OpenSubmenu(m, &r, &h, done, result, popUp);
              } else {
                RecordChoice(m, k, result);
                *done = true;
              }
              break;
            }
          }
          break;
        }
        default:
          break;
      }
    }
    if (answer == m && !stop && !*done && !gTrack.abort && mouseStep) {
      Point p;
      GetGlobalMouse(&p);
      if (gTrack.keyboardMode && (p.h != gTrack.keyboardPoint.h || p.v != gTrack.keyboardPoint.v)) {
        // A trial item keeps h as the keys left it; a movement that ends outside the items does
        // not end keyboard mode.
        int16_t scratch = -1;
        Choose(m, &r, Pack(p), &scratch);
        if (scratch > 0) gTrack.keyboardMode = false;
      }
      if (!gTrack.keyboardMode) {
        if (m == gTrack.hoverMenu && h == gTrack.hoverItem) {
          // The mouse is still on the item of the last turn, so its submenu opens once the
          // deadline has passed.
          if (TickCount() >= gTrack.hoverDeadline && h > 0 && ItemHasOpenableSubmenu(m, h, nullptr))
            OpenSubmenu(m, &r, &h, done, result, popUp);
        } else {
          gTrack.hoverMenu = m;
          gTrack.hoverItem = h;
          int16_t fast = 0, delay = 25;
          ThemeValue(3, &delay);
          // A new item restarts the wait: 25 ticks unless theme value 3 says otherwise, and none
          // at all when theme value 2 is 100.
          gTrack.hoverDeadline = TickCount() + (ThemeValue(2, &fast) && fast == 100 ? 0 : static_cast<uint32_t>(delay));
        }
        if (!*done) {
          // Read again, because OpenSubmenu may just have run a whole nested loop while the mouse
          // moved.
          GetGlobalMouse(&p);
          for (WindowPtr w = FirstMenuWindow(); w; w = w->nextWindow) {
            Rect g = GlobalRect(w);
            if (!PtInRect(p, &g)) continue;
            // The first listed pane under the mouse decides. This pane, or the parent item that
            // opened it, keeps it open; being over any other pane closes this one.
            if (PtInRect(p, &r) || PtInRect(p, &gTrack.parentItemRect)) break;
            gTrack.hoverDeadline = 0;
            stop = true;
            break;
          }
          if (!stop) {
            Choose(m, &r, Pack(p), &h);
            // Another bar title takes over, only from a menu of the bar itself.
            if (!popUp && EmptyRect(&gTrack.parentMenuRect))
              if (MenuRef other = FindMenuBarMenuAtPoint(p); other && other != m) answer = other;
          }
        }
      }
    }
    // The help of the item under the mouse, at every turn (the balloon's timing runs on it).
    if (gHelpHook != nullptr && !*done && !stop && answer == m && !gTrack.abort) {
      // The hook may switch ports, and the pane goes on drawing into its own, so the port is saved
      // around the call.
      GrafPtr port = nullptr;
      GetPort(&port);
      gHelpHook((static_cast<int32_t>(m->menuID) << 16) | static_cast<uint16_t>(h > 0 ? h : 0));
      SetPort(port);
    }
    // Notes the menu with item 0 as long as no choice is noted, and leaves an existing one alone.
    if (MenuChoice() == 0) SetMenuChoice(static_cast<int32_t>(m->menuID) << 16);
    const EventDescriptor tracked{m, FindMenuEventTarget(m), kEventClassMenu, kEventMenuTracked};
    PostDeferredEvent(&tracked, nullptr);
  }
  // Theme value 7 sets how often a chosen item blinks, at most 10 times; without that value there
  // is no blinking.
  int16_t flashes = 0;
  ThemeValue(7, &flashes);
  if (h > 0 && *result != 0)
    for (int16_t i = 0; i < flashes && i < 10; i++) {
      int16_t keep = h;
      Choose(m, &r, 0, &h);
      GetMouseButtons();
      Delay(2, nullptr);
      Highlight(m, &r, keep, &h);
      GetMouseButtons();
      Delay(2, nullptr);
    }
  // The clicks of the tracking go; keys typed after the choice stay for what it opens.
  FlushEvents(static_cast<uint16_t>(EventKindMask(mouseDown) | EventKindMask(mouseUp)), 0);
  // The port is restored before the pane goes, since the pane's own port was the current one.
  SetPort(saved);
  DisposeMenuPaneWindow(pane);
  m->paneWindow = nullptr;
  return gTrack.abort ? nullptr : answer;
}

void OpenSubmenu(MenuRef m, const Rect* r, int16_t* item, bool* done, int32_t* result, bool popUp) {
  if (m == nullptr || item == nullptr || (m->enableFlags & 1) == 0) return;
  int16_t n = *item;
  int16_t id = 0;
  if (n == 0 || !ItemHasOpenableSubmenu(m, n, &id)) return;
  MenuRef s = GetMenuHandle(id);
  MenuItemRecord* it = GetMenuItemRecord(m, n);
  if (s == nullptr || it == nullptr) return;
  // The submenu's top lines up with the item in global coordinates. It is sent with the size
  // message because the height and width used below come from that layout.
  int16_t top = static_cast<int16_t>(it->itemRect.top + r->top);
  if (s->menuProc) s->menuProc(kMenuSizeMsg, s, nullptr, static_cast<uint16_t>(top), nullptr);
  if (s->menuWidth < 9) return;
  Rect screen;
  GetScreenRect(&screen);
  int16_t itemLeft = static_cast<int16_t>(r->left + it->itemRect.left);
  Rect sr{top, static_cast<int16_t>(it->itemRect.right + r->left), static_cast<int16_t>(top + s->menuHeight),
          static_cast<int16_t>(it->itemRect.right + r->left + s->menuWidth)};
  if (IsLayoutRightToLeft()) {
    // To the left of the parent pane, or to its right when the screen's left edge is nearer.
    sr.right = r->left;
    sr.left = static_cast<int16_t>(r->left - s->menuWidth);
    if (sr.left < screen.left && r->left - screen.left < (screen.right - screen.left) - it->itemRect.right) {
      OffsetRect(&sr, static_cast<int16_t>(it->itemRect.right + s->menuWidth - it->itemRect.left), 0);
      s->opensLeftward = 0;
    } else {
      s->opensLeftward = 1;
    }
  } else if (sr.right >= screen.right && screen.right - sr.left < itemLeft - screen.left) {
    // Flips to the left when the right side is too narrow and the left has more room. On a screen
    // from 0 to 800, with the item from 600 to 750 and a submenu 100 wide, 750 to 850 moves by
    // -250 to 500 to 600.
    OffsetRect(&sr, static_cast<int16_t>(itemLeft - sr.right), 0);
    s->opensLeftward = 1;
  } else {
    s->opensLeftward = 0;
  }
  // Slides up just enough to fit: a bottom of 640 on a screen ending at 600 moves by -40.
  if (sr.bottom > screen.bottom) OffsetRect(&sr, 0, static_cast<int16_t>(screen.bottom - sr.bottom));
  // Kept per call, because a submenu may open another one and each level needs its own parent
  // back.
  Rect keepMenu = gTrack.parentMenuRect, keepItem = gTrack.parentItemRect;
  gTrack.parentItemRect = it->itemRect;
  OffsetRect(&gTrack.parentItemRect, r->left, r->top);
  gTrack.parentMenuRect = *r;
  MenuRef answer = TrackMenuPane(s, &sr, done, result, popUp, true);
  gTrack.parentMenuRect = keepMenu;
  gTrack.parentItemRect = keepItem;
  if (answer == nullptr) {
    *done = true;
  } else if (!gTrack.keyboardMode && !*done) {
    // After mouse use the pointer may have left the item, so the highlight follows it. In keyboard
    // mode the item stays for the caller.
    Point p;
    GetGlobalMouse(&p);
    Choose(m, r, Pack(p), item);
  }
}

// Looks through the bar's menus only, ignoring case. The rectangle is the title's own, without the
// root offset that MenuSelect adds; out may be null.
bool FindMenuTitleByMnemonic(int16_t character, Rect* out) {
  uint8_t c = static_cast<uint8_t>(character & ~0x20);
  for (int16_t i = 0; i < CountMenuListRegular(); i++) {
    MenuRef m = GetMenuListEntry(i);
    if (m == nullptr || m->isHierarchical || m->titleMnemonic == 0 || m->titleMnemonic != c) continue;
    if (out) *out = m->titleRect;
    return true;
  }
  return false;
}

namespace {
// Where K stands in the text; appends " (K)" when it is missing. -1 when it cannot be placed.
int16_t PlaceLetter(char* text, size_t capacity, uint8_t k, bool search) {
  if (search)
    if (const char* at = std::strchr(text, k); at && k != 0) return static_cast<int16_t>(at - text);
  size_t len = std::strlen(text);
  // " (K)" and the terminator need 5 bytes and one more stays spare: with a capacity of 256, 250
  // characters still fit and 251 do not.
  if (len + 5 > capacity - 1) return -1;
  std::snprintf(text + len, capacity - len, " (%c)", k);
  // The index of the letter inside the brackets: "Open" becomes "Open (K)", and 4 + 2 = 6 points
  // at the K.
  return static_cast<int16_t>(len + 2);
}

void UseItemLetter(MenuRef m, MenuItemRecord* it, uint8_t k) {
  const char* old = it->itemText ? it->itemText : "";
  char buf[260];
  std::snprintf(buf, sizeof buf, "%s", old);
  int16_t pos = PlaceLetter(buf, 256, k, true);
  if (pos < 0) return;
  // The text differs only when something had to be changed for the letter. The item then gets its
  // own new copy, and item and menu are measured again as the text is wider.
  if (std::strcmp(buf, old) != 0) {
    size_t len = std::strlen(buf);
    Ptr copy = IxelNewPtr(static_cast<int32_t>(len + 1), FourCC("awm1"));
    if (copy == nullptr) return;
    std::memcpy(copy, buf, len + 1);
    if (it->itemText) IxelDisposePtr(it->itemText);
    it->itemText = copy;
    CalcMenuItemSize(m, it);
    CalcMenuSize(m);
  }
  // Reached only when the letter has a place and any new text was allocated; the earlier returns
  // leave the item's mnemonic as it was.
  it->itemMnemonicIndex = pos;
  it->itemMnemonic = static_cast<uint8_t>(k & ~0x20);
}

// The first letter of the text of a kind allowed in this pass and not used yet; 0 for none.
uint8_t Candidate(const char* t, int pass, const bool* used) {
  // Skips letters already used in either case. In "Save As" with S taken, the first pass yields
  // the A at index 5.
  auto first = [&](auto accept) -> uint8_t {
    for (size_t i = 0; t[i]; i++) {
      uint8_t c = static_cast<uint8_t>(t[i]);
      if (accept(c, i) && !used[UpperOf(c)]) return c;
    }
    return 0;
  };
  if (uint8_t c = first([](uint8_t c, size_t) { return c >= 'A' && c <= 'Z'; })) return c;
  if (pass >= 1)
    if (uint8_t c = first([](uint8_t c, size_t) { return c >= '0' && c <= '9'; })) return c;
  if (pass >= 2)
    if (uint8_t c = first([&](uint8_t c, size_t i) { return c >= 'a' && c <= 'z' && (i == 0 || t[i - 1] == ' '); }))
      return c;
  if (pass >= 3)
    if (uint8_t c = first([](uint8_t c, size_t) { return c >= 'a' && c <= 'z'; })) return c;
  // The last resort takes a letter or digit the text could not offer, which UseItemLetter then
  // appends in brackets.
  if (pass >= 4)
    for (const char* k = kKeyTable; *k; k++)
      if (!used[UpperOf(static_cast<uint8_t>(*k))]) return static_cast<uint8_t>(*k);
  return 0;
}
}  // namespace

// Item 0 stands for the menu title. The search respects case, though the stored letter is folded;
// if the character is not in the text, the old mnemonic stays and the answer is false.
bool SetMenuItemMnemonic(MenuRef m, int16_t n, int16_t character) {
  if (m == nullptr) return false;
  char c = static_cast<char>(character);
  if (n == 0) {
    const char* at = c ? std::strchr(m->menuTitle, c) : nullptr;
    if (m->menuTitle[0] == 0 || at == nullptr) return false;
    m->titleMnemonicIndex = static_cast<int16_t>(at - m->menuTitle);
    m->titleMnemonic = static_cast<uint8_t>(c & ~0x20);
    return true;
  }
  MenuItemRecord* it = GetMenuItemRecord(m, n);
  if (it == nullptr) return true;
  const char* at = c && it->itemText ? std::strchr(it->itemText, c) : nullptr;
  if (it->itemText == nullptr || it->itemText[0] == 0 || at == nullptr) return false;
  it->itemMnemonicIndex = static_cast<int16_t>(at - it->itemText);
  it->itemMnemonic = static_cast<uint8_t>(c & ~0x20);
  return true;
}

void SetMenuMnemonicOptions(bool automaticItems, bool keyTablePass) {
  gAutomaticItems = automaticItems;
  gKeyTablePass = keyTablePass;
}

// 'wmnu' of the id: the title's letter, then one character per item (a letter to look for,
// '*' automatic, '_' none); items past the string follow its last character when it is '*'.
void AssignMenuMnemonics(MenuRef m, int16_t id) {
  if (m == nullptr) return;
  char letters[256] = {0};
  if (Handle h = GetResource(FourCC("wmnu"), id)) {
    if (*h) {
      int32_t size = IxelGetHandleSize(h);
      int32_t n = 0;
      while (n < size && n < 255 && (*h)[n] != 0) n++;
      // The letters are copied out, up to 255 or to the first zero, because the resource is
      // released before they are used.
      std::memcpy(letters, *h, static_cast<size_t>(n));
      letters[n] = 0;
    }
    ReleaseResource(h);
  }
  m->titleMnemonic = 0;
  m->titleMnemonicIndex = -1;
  if (letters[0] != 0 && letters[0] != '_') {
    uint8_t letter = static_cast<uint8_t>(letters[0]);
    // In Japanese the title is not searched, so the letter is appended in brackets even if the
    // title contains it.
    int16_t pos = PlaceLetter(m->menuTitle, sizeof m->menuTitle, letter, !IsLanguageJapanese());
    if (pos >= 0) {
      m->titleMnemonicIndex = pos;
      m->titleMnemonic = static_cast<uint8_t>(letter & ~0x20);
    }
  }
  // Keeps the title's letter and makes each item automatic: "Fab" becomes "F*". The '_' stands in
  // for a missing title letter, as the string would otherwise count as empty.
  if (gAutomaticItems) {
    letters[1] = '*';
    letters[2] = 0;
    if (letters[0] == 0) letters[0] = '_';
  }
  size_t len = std::strlen(letters);
  int16_t count = CountMenuItems(m);
  // Indexed by item number from 1, hence the extra slot.
  std::vector<uint8_t> settled(static_cast<size_t>(count) + 1, 0);
  for (MenuItemRecord* it = m->firstItem; it; it = it->nextItem) {
    it->itemMnemonic = 0;
    it->itemMnemonicIndex = -1;
  }
  // Without letters the menu ends up with its item mnemonics cleared.
  if (len == 0) return;
  // Automatic letters widen in each pass: capitals, digits, word starts, any lower case,
  // then the key table; a pass ends the search when no automatic item is left waiting.
  bool used[256] = {false};
  int lastPass = gKeyTablePass ? 4 : 3;
  for (int pass = 0; pass <= lastPass; pass++) {
    bool waiting = false;
    int16_t i = 1;
    for (MenuItemRecord* it = m->firstItem; it; it = it->nextItem, i++) {
      if (settled[i]) continue;
      // A separator or an empty item keeps its text: a letter appended would make it an item.
      if (it->itemText == nullptr || it->itemText[0] == 0 || std::strcmp(it->itemText, "-") == 0) {
        settled[i] = 1;
        continue;
      }
      // The item number is the index, since letter 0 belongs to the title. With "Fo*", item 1
      // looks for 'o', item 2 is automatic, and so are all later ones; with "Fox", items from 3 on
      // get none.
      bool inside = static_cast<size_t>(i) < len;
      char wanted = inside ? letters[i] : letters[len - 1];
      if (wanted != '*') {
        settled[i] = 1;
        if (wanted == '_' || !inside) continue;
        // Named letters are settled in the first pass, so automatic items in later passes avoid
        // them.
        used[UpperOf(static_cast<uint8_t>(wanted))] = true;
        UseItemLetter(m, it, static_cast<uint8_t>(wanted));
        continue;
      }
      // Finding nothing leaves the item for the next, wider pass; a found letter is reserved at
      // once so that no later automatic item takes it.
      uint8_t k = Candidate(it->itemText ? it->itemText : "", pass, used);
      if (k == 0) {
        waiting = true;
        continue;
      }
      settled[i] = 1;
      used[UpperOf(k)] = true;
      UseItemLetter(m, it, k);
    }
    if (!waiting) break;
  }
}

MenuRef NewContextualEditMenu() {
  constexpr int16_t kContextualEditMenu = -2867;
  // A menu that GetMenu supplies is preferred; the built-in one is made only when there is none.
  // Its item order must match the cases in DoContextualEditMenu.
  if (MenuRef menu = GetMenu(kContextualEditMenu)) return menu;
  const bool french = IxelGetLanguage() == 0;
  MenuRef menu = NewMenu(kContextualEditMenu, french ? "Edition contextuelle" : "Contextual Edit");
  if (menu == nullptr) return nullptr;
  static const char* const kEnglish[] = {"Cut", "Copy", "Paste", "Clear", "Select All"};
  static const char* const kFrench[] = {"Couper", "Copier", "Coller", "Effacer", "Tout selectionner"};
  for (const char* item : french ? kFrench : kEnglish) InsertMenuItem(menu, item, CountMenuItems(menu));
  return menu;
}

Boolean DoContextualEditMenu(DialogRecord* dialog, int32_t point) {
  if (dialog == nullptr) return 0;
  MenuRef menu = NewContextualEditMenu();
  if (menu == nullptr) return 0;
  // Read now, because DeleteMenu needs the id and the menu is disposed right after it.
  const int16_t id = menu->menuID;
  InsertMenu(menu, -1);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&dialog->window.port);
  // The point has v in the low half and h in the high half; item 1 is asked to lie under it.
  const int32_t choice = PopUpMenuSelect(menu, static_cast<int16_t>(point & 0xFFFF),
                                         static_cast<int16_t>((point >> 16) & 0xFFFF), 1);
  DeleteMenu(id);
  DisposeMenu(menu);
  SetPort(saved);
  // The built-in menu's negative id makes the whole value negative, so only the low half is
  // compared. No choice gives 0 and the function returns 0 without touching the dialog.
  switch (choice & 0xFFFF) {
    case 1: DialogCut(dialog); break;
    case 2: DialogCopy(dialog); break;
    case 3: DialogPaste(dialog); break;
    case 4: DialogDelete(dialog); break;
    case 5: SelectAllDialogEditText(dialog); break;
    default: return 0;
  }
  return 1;
}

// Also drops the input callback and the help hook, so both have to be set again afterwards.
void ResetMenuTrackingState() {
  gTrack = TrackingState{};
  gAutomaticItems = false;
  gKeyTablePass = false;
  gInput = nullptr;
  gInputUser = nullptr;
  gHelpHook = nullptr;
}
