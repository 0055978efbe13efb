#include "toolkit/menus/IxelMenus.h"

#include <cstdio>
#include <cstring>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenuDef.h"
#include "toolkit/menus/MenusInternal.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/menus/IxelMenuTracking.h"

namespace {
// Menu list layout: int16 regular count, int16 hierarchical count, 4 pad bytes, entries.
constexpr int32_t kListHead = 8;
Handle gList = nullptr;
// The choice and highlight of the menu bar; the menu list stays with the program.
struct MenuChoiceState {
  int16_t hilited = 0x7FFF;
  int16_t lastChoiceMenu = 0;
  int32_t menuChoice = 0;
  bool tracking = false;
  bool menuKeyOnly = false;
};
MenuChoiceState gChoice;

int16_t ListCount(Handle list, int part) {
  if (list == nullptr || IxelGetHandleSize(list) < kListHead) return 0;
  int16_t n;
  std::memcpy(&n, *list + 2 * part, 2);
  return n;
}

void SetListCounts(Handle list, int16_t regular, int16_t hier) {
  std::memcpy(*list, &regular, 2);
  std::memcpy(*list + 2, &hier, 2);
}

int32_t ListSize(int32_t entries) { return kListHead + (entries + 1) * static_cast<int32_t>(sizeof(MenuRef)); }

MenuRef Entry(Handle list, int16_t i) {
  MenuRef m;
  std::memcpy(&m, *list + kListHead + i * sizeof(MenuRef), sizeof m);
  return m;
}

void SetEntry(Handle list, int16_t i, MenuRef m) {
  std::memcpy(*list + kListHead + i * sizeof(MenuRef), &m, sizeof m);
}

int16_t ListTotal(Handle list) { return static_cast<int16_t>(ListCount(list, 0) + ListCount(list, 1)); }

int16_t IndexOfId(int16_t id) {
  for (int16_t i = 0; i < ListTotal(gList); i++)
    if (MenuRef m = Entry(gList, i); m && m->menuID == id) return i;
  return -1;
}

void RemoveEntry(int16_t i) {
  int16_t total = ListTotal(gList);
  bool regular = i < ListCount(gList, 0);
  std::memmove(*gList + kListHead + i * sizeof(MenuRef), *gList + kListHead + (i + 1) * sizeof(MenuRef),
               (total - i - 1) * sizeof(MenuRef));
  SetListCounts(gList, static_cast<int16_t>(ListCount(gList, 0) - (regular ? 1 : 0)),
                static_cast<int16_t>(ListCount(gList, 1) - (regular ? 0 : 1)));
  IxelSetHandleSize(gList, ListSize(total - 1));
}

// Text of the interface encoding (UTF-8 after a byte-order mark) into out[256].
void ToUTF8(const char* text, char* out) {
  out[0] = 0;
  if (text == nullptr) return;
  if (IsUTF8BOM(text)) {
    std::snprintf(out, 256, "%s", text + 3);
    return;
  }
  CFStringRef s = CFStringCreateWithCString(nullptr, text, GetApplicationTextEncoding());
  if (s == nullptr) return;
  CFStringGetCString(s, out, 256, kCFStringEncodingUTF8);
  CFRelease(s);
}

void FreeItem(MenuItemRecord* it) {
  if (it->itemText) IxelDisposePtr(it->itemText);
  ReleaseItemImage(static_cast<ItemImageRecord*>(it->itemImage));
  IxelDisposePtr(reinterpret_cast<Ptr>(it));
}

void ResizeItem(MenuRef menu, MenuItemRecord* it) { CalcMenuItemSize(menu, it); }

void SendSize(MenuRef menu) {
  if (menu->menuProc) menu->menuProc(kMenuSizeMsg, menu, nullptr, 0, nullptr);
}

template <typename T>
void SetIfChanged(MenuRef menu, MenuItemRecord* it, T* field, T value) {
  if (*field == value) return;
  *field = value;
  ResizeItem(menu, it);
}

bool ReadU16(const uint8_t* d, int32_t size, int32_t at, int16_t* out) {
  if (at < 0 || at + 2 > size) return false;
  *out = static_cast<int16_t>((d[at] << 8) | d[at + 1]);
  return true;
}
}  // namespace

void InitMenus() {
  if (gList) return;
  gList = IxelNewHandleClear(ListSize(0), FourCC("Amm1"));
}

MenuRef NewMenu(int16_t id, const char* title) {
  MenuRef m = reinterpret_cast<MenuRef>(IxelNewPtrClear(sizeof(MenuRecord), FourCC("Amm2")));
  if (m == nullptr) return nullptr;
  m->menuID = id;
  ToUTF8(title, m->menuTitle);
  m->enableFlags = 0xFFFFFFFFu;
  m->menuProc = ColumnMenuDefProc;
  m->titleMnemonicIndex = -1;
  m->menuFontSize = 12;
  return m;
}

MenuRef NewMenuFromMENU(const uint8_t* d, int32_t size, int16_t id) {
  // Every length is checked against the size before anything is built.
  bool ok = d != nullptr && size >= 15 && 15 + d[14] <= size;
  int32_t at = ok ? 15 + d[14] : 0;
  while (ok && at < size && d[at] != 0) {
    at += 1 + d[at] + 4;
    if (at > size) ok = false;
  }
  if (!ok) {
    IxelErreur("GetMenu : ressource 'MENU' %d endommagee (%d octets)", id, size);
    return nullptr;
  }
  char text[256];
  std::memcpy(text, d + 15, d[14]);
  text[d[14]] = 0;
  MenuRef m = NewMenu(id, text);
  if (m == nullptr) return nullptr;
  int16_t k = 0;
  for (at = 15 + d[14]; at < size && d[at] != 0; at += 1 + d[at] + 4) {
    uint8_t n = d[at];
    std::memcpy(text, d + at + 1, n);
    text[n] = 0;
    AppendMenu(m, text);
    k++;
    if (MenuItemRecord* it = GetMenuItemRecord(m, k)) {
      const uint8_t* tail = d + at + 1 + n;
      SetIfChanged(m, it, &it->itemStyle, tail[3]);
      SetIfChanged(m, it, &it->itemIcon, tail[0]);
      SetIfChanged(m, it, &it->itemMark, tail[2]);
      SetIfChanged(m, it, &it->itemCmd, tail[1]);
    }
  }
  m->enableFlags = (static_cast<uint32_t>(d[10]) << 24) | (d[11] << 16) | (d[12] << 8) | d[13];
  for (int16_t i = 1; i <= 31; i++)
    if ((m->enableFlags & (1u << i)) == 0) DisableMenuItemRedraw(m, i);
  SendSize(m);
  return m;
}

// Least form: the menu's handlers stay in a table of four per menu beside its Carbon-style target
//   (`GetMenuEventTarget`, toolkit/events/IxelCarbonEvents.h).
MenuRef GetMenu(int16_t resourceId) {
  Handle h = GetResource(FourCC("MENU"), resourceId);
  if (h == nullptr || *h == nullptr) return nullptr;
  HLock(h);
  MenuRef m = NewMenuFromMENU(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), resourceId);
  HUnlock(h);
  ReleaseResource(h);
  if (m) {
    AssignMenuMnemonics(m, resourceId);
    SendSize(m);
  }
  return m;
}

Handle NewMBarFromBytes(const uint8_t* d, int32_t size) {
  int16_t n = 0;
  if (!ReadU16(d, size, 0, &n) || n < 0 || 2 + 2 * static_cast<int32_t>(n) > size) {
    IxelErreur("GetNewMBar : ressource 'MBAR' endommagee (%d octets)", size);
    return nullptr;
  }
  Handle h = IxelNewHandleClear(ListSize(n), FourCC("Amm3"));
  if (h == nullptr) return nullptr;
  SetListCounts(h, n, 0);
  if (n == 0) return h;
  int16_t id = 0;
  ReadU16(d, size, 2, &id);
  MenuRef first = GetMenu(id);
  bool last = first != nullptr && static_cast<uint8_t>(first->menuTitle[0]) == 0x14;
  if (last) first->menuTitle[0] = '?';
  for (int16_t i = 1; i < n; i++) {
    ReadU16(d, size, 2 + 2 * i, &id);
    SetEntry(h, static_cast<int16_t>(last ? i - 1 : i), GetMenu(id));
  }
  SetEntry(h, static_cast<int16_t>(last ? n - 1 : 0), first);
  return h;
}

Handle GetNewMBar(int16_t resourceId) {
  Handle r = GetResource(FourCC("MBAR"), resourceId);
  if (r == nullptr || *r == nullptr) return nullptr;
  HLock(r);
  Handle h = NewMBarFromBytes(reinterpret_cast<const uint8_t*>(*r), IxelGetHandleSize(r));
  HUnlock(r);
  ReleaseResource(r);
  return h;
}

void DisposeMenu(MenuRef menu) {
  if (menu == nullptr) return;
  // A disposed menu leaves the list, so that no walk meets it again.
  if (gList)
    for (int16_t i = ListTotal(gList) - 1; i >= 0; i--)
      if (Entry(gList, i) == menu) RemoveEntry(i);
  for (MenuItemRecord* it = menu->firstItem; it;) {
    MenuItemRecord* next = it->nextItem;
    FreeItem(it);
    it = next;
  }
  DisposeMenuEventTarget(menu);
  RemoveDeferredEvents(menu);
  IxelDisposePtr(reinterpret_cast<Ptr>(menu));
}

void DisposeTemporaryMenu(MenuRef menu) { DisposeMenu(menu); }

void InsertMenu(MenuRef menu, int16_t beforeId) {
  if (menu == nullptr || gList == nullptr || IndexOfId(menu->menuID) >= 0) return;
  int16_t regular = ListCount(gList, 0), hier = ListCount(gList, 1);
  int16_t total = static_cast<int16_t>(regular + hier);
  int16_t at = beforeId == -1 ? total : regular;
  if (beforeId != -1 && beforeId != 0)
    for (int16_t i = 0; i < regular; i++)
      if (MenuRef m = Entry(gList, i); m && m->menuID == beforeId) {
        at = i;
        break;
      }
  IxelSetHandleSize(gList, ListSize(total + 1));
  if (MemError() != 0) return;
  std::memmove(*gList + kListHead + (at + 1) * sizeof(MenuRef), *gList + kListHead + at * sizeof(MenuRef),
               (total - at) * sizeof(MenuRef));
  SetEntry(gList, at, menu);
  menu->isHierarchical = beforeId == -1 ? 1 : 0;
  SetListCounts(gList, static_cast<int16_t>(regular + (beforeId == -1 ? 0 : 1)),
                static_cast<int16_t>(hier + (beforeId == -1 ? 1 : 0)));
}

void DeleteMenu(int16_t id) {
  if (gList == nullptr) return;
  int16_t i = IndexOfId(id);
  if (i >= 0) RemoveEntry(i);
}

MenuRef GetMenuHandle(int16_t id) {
  int16_t i = gList ? IndexOfId(id) : -1;
  return i >= 0 ? Entry(gList, i) : nullptr;
}

int16_t GetMenuID(MenuRef menu) { return menu ? menu->menuID : 0; }

void ClearMenuBar() {
  if (gList == nullptr) return;
  IxelSetHandleSize(gList, ListSize(0));
  SetListCounts(gList, 0, 0);
}

Handle GetMenuBar() {
  if (gList == nullptr) return nullptr;
  Handle h = IxelHandToHand(gList, FourCC("Amm4"));
  return h;
}

void SetMenuBar(Handle list) {
  if (list == nullptr || IxelGetHandleSize(list) < kListHead) return;
  if (list == gList) return;
  if (gList == nullptr) {
    IxelCollapse("InitMenus() est manquant dans les ints du programme");
    return;
  }
  int16_t total = static_cast<int16_t>(ListCount(list, 0) + ListCount(list, 1));
  if (total < 0 || IxelGetHandleSize(list) < kListHead + total * static_cast<int32_t>(sizeof(MenuRef))) return;
  // Only the menus that the new list drops are disposed: reinstalling a saved copy of the
  // bar keeps its menus alive.
  for (int16_t i = static_cast<int16_t>(ListTotal(gList) - 1); i >= 0; i--) {
    if (i >= ListTotal(gList)) continue;
    MenuRef m = Entry(gList, i);
    bool kept = false;
    for (int16_t k = 0; k < total && !kept; k++) kept = Entry(list, k) == m;
    if (m && !kept) DisposeMenu(m);
  }
  int32_t size = IxelGetHandleSize(list);
  IxelSetHandleSize(gList, size);
  if (MemError() != 0 || IxelGetHandleSize(gList) != size) {
    IxelSetHandleSize(gList, ListSize(0));
    SetListCounts(gList, 0, 0);
    return;
  }
  std::memcpy(*gList, *list, size);
}

int16_t CountMenuListRegular() { return ListCount(gList, 0); }
int16_t CountMenuListHierarchical() { return ListCount(gList, 1); }
MenuRef GetMenuListEntry(int16_t index) {
  return gList && index >= 0 && index < ListTotal(gList) ? Entry(gList, index) : nullptr;
}

// Least form: the menu's handlers stay in a table of four per menu beside its Carbon-style target
//   (`GetMenuEventTarget`, toolkit/events/IxelCarbonEvents.h).
void HiliteMenuTitle(int16_t id) {
  if (id == 0) {
    if (gChoice.hilited != 0x7FFF) DrawMenuTitle(GetMenuHandle(gChoice.hilited), 1);
    return;
  }
  if (gChoice.hilited != 0x7FFF)
    if (MenuRef old = GetMenuHandle(gChoice.hilited)) DrawMenuTitle(old, (old->enableFlags & 1) ? 0 : 3);
  if (id == gChoice.hilited) {
    gChoice.hilited = 0x7FFF;
    return;
  }
  gChoice.hilited = id;
  DrawMenuTitle(GetMenuHandle(id), 1);
}

// Least form: the menu's handlers stay in a table of four per menu beside its Carbon-style target
//   (`GetMenuEventTarget`, toolkit/events/IxelCarbonEvents.h).
void HiliteMenu(int16_t id) {
  if (id == 0) {
    id = gChoice.lastChoiceMenu;
    gChoice.lastChoiceMenu = 0;
    if (id == 0) return;
  }
  HiliteMenuTitle(id);
}

int16_t GetHilitedMenuTitle() { return gChoice.hilited; }

void ResetMenuState() {
  gChoice = MenuChoiceState{};
  SetShowMenuMnemonics(false);
  ResetMenuDefState();
  ResetMenuSelectState();
  ResetMenuTrackingState();
}

void SetMenuChoice(int32_t choice) { gChoice.menuChoice = choice; }

int32_t MenuChoice() { return gChoice.menuChoice; }
bool IsMenuTracking() { return gChoice.tracking; }
void SetMenuTracking(bool on) { gChoice.tracking = on; }
int16_t GetLastChoiceMenu() { return gChoice.lastChoiceMenu; }
void SetLastChoiceMenu(int16_t id) { gChoice.lastChoiceMenu = id; }

void DisableMenuBarForModal(DialogRecord* dialog) {
  if (dialog == nullptr || dialog->savedMenuFlags != nullptr || gList == nullptr) return;
  int16_t n = ListCount(gList, 0);
  Ptr flags = IxelNewPtrClear(static_cast<int32_t>((n + 1) * sizeof(uint32_t)), FourCC("amm3"));
  if (flags == nullptr) return;
  dialog->savedMenuList = gList;
  dialog->savedMenuCount = n;
  dialog->savedMenuFlags = flags;
  for (int16_t i = 0; i < n; i++)
    if (MenuRef m = Entry(gList, i)) {
      std::memcpy(flags + i * sizeof(uint32_t), &m->enableFlags, sizeof(uint32_t));
      m->enableFlags = 0;
    }
}

void RestoreMenuBarAfterModal(DialogRecord* dialog) {
  if (dialog == nullptr || dialog->savedMenuFlags == nullptr) return;
  if (dialog->savedMenuList == gList && dialog->savedMenuCount == ListCount(gList, 0))
    for (int16_t i = 0; i < dialog->savedMenuCount; i++)
      if (MenuRef m = Entry(gList, i))
        std::memcpy(&m->enableFlags, dialog->savedMenuFlags + i * sizeof(uint32_t), sizeof(uint32_t));
  IxelDisposePtr(dialog->savedMenuFlags);
  dialog->savedMenuFlags = nullptr;
  dialog->savedMenuList = nullptr;
  dialog->savedMenuCount = 0;
  DrawMenuBar();
}

bool FindEditMenu(int16_t* id) {
  for (int16_t i = 0; i < ListCount(gList, 0); i++) {
    MenuRef m = Entry(gList, i);
    if (m == nullptr || (m->enableFlags & 1) == 0) continue;
    int16_t n = 1;
    for (MenuItemRecord* it = m->firstItem; it; it = it->nextItem, n++) {
      if (it->itemCmd != 'X' || (it->itemModifiers & 0x0F) != 0) continue;
      if (n != 3) break;
      MenuItemRecord* c = it->nextItem;
      MenuItemRecord* v = c ? c->nextItem : nullptr;
      if (c && v && c->itemCmd == 'C' && v->itemCmd == 'V') {
        if (id) *id = m->menuID;
        return true;
      }
      return false;
    }
  }
  return false;
}

void SetMenuItemCallback(MenuRef menu, MenuItemCallback callback) {
  if (menu) menu->itemCallback = callback;
}

MenuItemRecord* GetMenuItemRecord(MenuRef menu, int16_t n) {
  if (menu == nullptr || n < 1) return nullptr;
  MenuItemRecord* it = menu->firstItem;
  while (it && --n > 0) it = it->nextItem;
  return it;
}

int16_t CountMenuItems(MenuRef menu) {
  int16_t n = 0;
  for (MenuItemRecord* it = menu ? menu->firstItem : nullptr; it; it = it->nextItem) n++;
  return n;
}

OSErr SetMenuItemTextCore(MenuRef menu, int16_t n, const char* utf8) {
  if (menu == nullptr) return -109;
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s", utf8 ? utf8 : "");
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  const char* p = buf;
  for (bool prefix = true; prefix && *p;) {
    char c = *p;
    char a = c ? p[1] : 0;
    switch (c) {
      case '/':
      case '!':
      case '<':
      case '^':
        if (a == 0) {
          p += 1;
          break;
        }
        if (it) {
          if (c == '/') SetIfChanged(menu, it, &it->itemCmd, static_cast<uint8_t>(a));
          if (c == '!') SetIfChanged(menu, it, &it->itemMark, static_cast<uint8_t>(a));
          if (c == '^') SetIfChanged(menu, it, &it->itemIcon, static_cast<uint8_t>(a - '0'));
          if (c == '<') {
            const char* styles = "BIUOS";
            if (const char* s = std::strchr(styles, a); s && a)
              SetIfChanged(menu, it, &it->itemStyle, static_cast<uint8_t>(1 << (s - styles)));
          }
        }
        p += 2;
        break;
      case '(':
        if (it) it->itemEnabled = 0;
        p += 1;
        break;
      case '\\':
        p += 1;
        prefix = false;
        break;
      default:
        prefix = false;
    }
  }
  if (it && (it->itemText == nullptr || std::strcmp(it->itemText, p) != 0)) {
    size_t len = std::strlen(p);
    Ptr copy = IxelNewPtr(static_cast<int32_t>(len + 1), FourCC("amm2"));
    if (copy == nullptr) return memFullErr;
    std::memcpy(copy, p, len + 1);
    if (it->itemText) IxelDisposePtr(it->itemText);
    it->itemText = copy;
    ResizeItem(menu, it);
  }
  SendSize(menu);
  return 0;
}

OSErr InsertMenuItemCore(MenuRef menu, const char* utf8, int16_t after) {
  if (menu == nullptr) return -109;
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s", utf8 ? utf8 : "");
  int16_t count = CountMenuItems(menu);
  if (after < 0) after = 0;
  if (after > count) after = count;
  MenuItemRecord* prev = GetMenuItemRecord(menu, after);
  bool separator = std::strcmp(buf, "-") == 0;
  int16_t made = 0;
  for (char* seg = buf;;) {
    char* end = std::strchr(seg, ';');
    if (end) *end = 0;
    if (*seg == 0 && made > 0) break;
    auto* it = reinterpret_cast<MenuItemRecord*>(IxelNewPtrClear(sizeof(MenuItemRecord), FourCC("amm1")));
    if (it == nullptr) return memFullErr;
    it->itemMnemonicIndex = -1;
    it->itemEnabled = separator ? 0 : 1;
    MenuItemRecord** link = prev ? &prev->nextItem : &menu->firstItem;
    it->nextItem = *link;
    *link = it;
    prev = it;
    made++;
    SetMenuItemTextCore(menu, static_cast<int16_t>(after + made), seg);
    if (end == nullptr) break;
    seg = end + 1;
  }
  return 0;
}

int16_t InsertMenuItemText(MenuRef menu, const char* text, int16_t after) {
  if (menu == nullptr) return 0;
  int16_t count = CountMenuItems(menu);
  if (after < 0) after = 0;
  if (after > count) after = count;
  if (InsertMenuItemCore(menu, text, after) != 0 && CountMenuItems(menu) == count) return 0;
  return static_cast<int16_t>(after + 1);
}

void InsertMenuItemTextWithCFString(MenuRef menu, const char* utf8, int16_t after, uint32_t, OSType command) {
  int16_t n = InsertMenuItemText(menu, utf8, after);
  if (MenuItemRecord* it = GetMenuItemRecord(menu, n)) it->itemCommandID = command;
}

void InsertMenuItem(MenuRef menu, const char* text, int16_t after) {
  char buf[256];
  ToUTF8(text, buf);
  InsertMenuItemCore(menu, buf, after);
}

void InsertMenuItemUTF8(MenuRef menu, const char* utf8, int16_t after) { InsertMenuItemCore(menu, utf8, after); }
void AppendMenu(MenuRef menu, const char* text) { InsertMenuItem(menu, text, CountMenuItems(menu)); }
void AppendMenuItemTextUTF8(MenuRef menu, const char* utf8) {
  InsertMenuItemCore(menu, utf8, CountMenuItems(menu));
}

void DeleteMenuItem(MenuRef menu, int16_t n) {
  if (menu == nullptr) return;
  MenuItemRecord** link = &menu->firstItem;
  for (int16_t k = 1; *link && k < n; k++) link = &(*link)->nextItem;
  if (n >= 1 && *link) {
    MenuItemRecord* it = *link;
    *link = it->nextItem;
    FreeItem(it);
  }
  SendSize(menu);
}

void SetMenuItemText(MenuRef menu, int16_t n, const char* text) {
  char buf[256];
  ToUTF8(text, buf);
  SetMenuItemTextCore(menu, n, buf);
}

void SetMenuItemTextUTF8(MenuRef menu, int16_t n, const char* utf8) { SetMenuItemTextCore(menu, n, utf8); }

void CheckItem(MenuRef menu, int16_t n, bool on) { SetItemMark(menu, n, on ? 18 : 0); }

bool IsItemChecked(MenuRef menu, int16_t n) {
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  return it != nullptr && it->itemMark != 0;
}

void SetItemMark(MenuRef menu, int16_t n, uint8_t mark) {
  if (MenuItemRecord* it = GetMenuItemRecord(menu, n)) SetIfChanged(menu, it, &it->itemMark, mark);
}

void GetItemMark(MenuRef menu, int16_t n, int16_t* mark) {
  if (MenuItemRecord* it = GetMenuItemRecord(menu, n); it && mark) *mark = it->itemMark;
}

void SetItemStyle(MenuRef menu, int16_t n, int16_t style) {
  if (MenuItemRecord* it = GetMenuItemRecord(menu, n))
    SetIfChanged(menu, it, &it->itemStyle, static_cast<uint8_t>(style));
}

int16_t GetItemStyle(MenuRef menu, int16_t n) {
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  return it ? it->itemStyle : 0;
}

void SetItemCmd(MenuRef menu, int16_t n, uint8_t cmd) {
  if (MenuItemRecord* it = GetMenuItemRecord(menu, n)) SetIfChanged(menu, it, &it->itemCmd, cmd);
}

void GetItemCmd(MenuRef menu, int16_t n, int16_t* cmd) {
  if (MenuItemRecord* it = GetMenuItemRecord(menu, n); it && cmd) *cmd = it->itemCmd;
}

OSErr SetMenuItemModifiers(MenuRef menu, int16_t n, uint8_t flags) {
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  if (it == nullptr || it->itemModifiers == flags) return paramErr;
  it->itemModifiers = flags;
  ResizeItem(menu, it);
  return 0;
}

OSErr GetMenuItemModifiers(MenuRef menu, int16_t n, uint8_t* flags) {
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  if (flags) *flags = it ? it->itemModifiers : 0;
  return it ? 0 : paramErr;
}

int16_t SetItemIcon(MenuRef menu, int16_t n, uint8_t icon) {
  if (MenuItemRecord* it = GetMenuItemRecord(menu, n)) SetIfChanged(menu, it, &it->itemIcon, icon);
  return 0;
}

int16_t GetItemIcon(MenuRef menu, int16_t n, int16_t* icon) {
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  if (it && icon) *icon = it->itemIcon;
  return it ? it->itemIcon : 0;
}

void SetMenuItemRect(MenuRef menu, int16_t n, const Rect* r) {
  if (MenuItemRecord* it = GetMenuItemRecord(menu, n); it && r) it->itemRect = *r;
}

void EnableMenuItemRedraw(MenuRef menu, int16_t n) {
  if (menu == nullptr || n < 0) return;
  if (n == 0) {
    menu->enableFlags |= 1;
  } else if (MenuItemRecord* it = GetMenuItemRecord(menu, n)) {
    it->itemEnabled = 1;
  }
}

void DisableMenuItemRedraw(MenuRef menu, int16_t n) {
  if (menu == nullptr || n < 0) return;
  if (n == 0) {
    menu->enableFlags &= ~1u;
  } else if (MenuItemRecord* it = GetMenuItemRecord(menu, n)) {
    it->itemEnabled = 0;
  }
}

void DisableMenuItem(MenuRef menu, int16_t n) { DisableMenuItemRedraw(menu, n); }
void EnableMenuItem(MenuRef menu, int16_t n) { EnableMenuItemRedraw(menu, n); }

void HideMenuItem(MenuRef menu, int16_t n) {
  MenuItemRecord* it = n > 0 ? GetMenuItemRecord(menu, n) : nullptr;
  if (it == nullptr) return;
  // An item without text takes no room, is not drawn and is never chosen.
  if (it->itemText) IxelDisposePtr(it->itemText);
  it->itemText = nullptr;
  it->itemEnabled = 0;
  ResizeItem(menu, it);
  SendSize(menu);
}

bool IsMenuItemHidden(MenuRef menu, int16_t n) {
  const MenuItemRecord* it = n > 0 ? GetMenuItemRecord(menu, n) : nullptr;
  return it != nullptr && it->itemText == nullptr;
}

bool IsMenuItemEnabledCore(MenuRef menu, int16_t n) {
  if (menu == nullptr) return false;
  if (n == 0) return (menu->enableFlags & 1) != 0;
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  return it != nullptr && it->itemEnabled;
}

// Items past the 30th have no enable bit of their own: always enabled.
bool IsMenuItemEnabled(MenuRef menu, int16_t n) { return (menu != nullptr && n > 30) || IsMenuItemEnabledCore(menu, n); }

bool IsMenuItemSelectable(MenuRef menu, int16_t n) {
  if (menu == nullptr || (menu->enableFlags & 1) == 0) return false;
  if (n == 0) return true;
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  return it && it->itemText && it->itemEnabled && std::strcmp(it->itemText, "-") != 0;
}

void GetMenuItemTextUTF8(MenuRef menu, int16_t n, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  std::snprintf(out, static_cast<size_t>(size), "%s", it && it->itemText ? it->itemText : "");
}

void GetMenuItemText(MenuRef menu, int16_t n, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  if (it == nullptr || it->itemText == nullptr) return;
  CFStringRef s = CFStringCreateWithUTF8(it->itemText);
  if (s == nullptr) return;
  CFStringGetCString(s, out, size < 256 ? size : 256, GetApplicationTextEncoding());
  CFRelease(s);
}

void SetMenuItemCommandID(MenuRef menu, int16_t n, OSType command) {
  if (MenuItemRecord* it = GetMenuItemRecord(menu, n)) it->itemCommandID = command;
}

bool FindMenuCommand(OSType command, MenuRef* menu, int16_t* item) {
  for (int16_t i = 0; i < ListTotal(gList); i++) {
    MenuRef m = Entry(gList, i);
    int16_t k = 1;
    for (MenuItemRecord* it = m ? m->firstItem : nullptr; it; it = it->nextItem, k++)
      if (it->itemCommandID == command) {
        if (menu) *menu = m;
        if (item) *item = k;
        return true;
      }
  }
  return false;
}

void AppendResMenu(MenuRef menu, ResType type) { InsertResMenuItems(menu, type, CountMenuItems(menu)); }

void SetMenuSystemFont(MenuRef menu, int16_t size) {
  if (menu == nullptr) return;
  menu->menuFont = 0;
  menu->menuFontSize = size;
}

int16_t FillMenuWithFonts(MenuRef menu) {
  if (menu == nullptr) return 0;
  while (menu->firstItem) DeleteMenuItem(menu, 1);
  InitFontTable();
  int16_t count = 0;
  for (int16_t i = 0; i < CountFonts(); i++) {
    const FontEntry* font = GetFontEntryByIndex(i);
    if (font == nullptr || font->name[0] == '~') continue;
    // A font name is one item, whatever characters it holds.
    char text[258];
    std::snprintf(text, sizeof text, "\\%s", font->name);
    char* semicolon = std::strchr(text, ';');
    if (semicolon) *semicolon = 0;
    AppendMenuItemTextUTF8(menu, text);
    count++;
  }
  return count;
}

OSErr CopyMenuItemTextAsCFString(MenuRef menu, int16_t n, CFStringRecord** out) {
  if (out == nullptr) return paramErr;
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  *out = CFStringCreateWithUTF8(it && it->itemText ? it->itemText : "");
  return 0;
}

void MenuManagerNoOp() {}

void CalcMenuItemSizes(MenuRef menu) {
  if (menu == nullptr) return;
  for (MenuItemRecord* it = menu->firstItem; it; it = it->nextItem) CalcMenuItemSize(menu, it);
  SendSize(menu);
}

void CalcMenuSize(MenuRef menu) {
  if (menu) SendSize(menu);
}

// Key equivalents.
namespace {
bool ModifiersMatch(int16_t c, uint16_t w, uint8_t f) {
  return ((w & 0x1000) != 0) == ((f & 0x04) != 0) && ((w & 0x100) != 0) == ((f & 0x08) == 0) &&
         ((w & 0x800) != 0) == ((f & 0x02) != 0) && (c == '>' || ((w & 0x200) != 0) == ((f & 0x01) != 0));
}

bool MenuKeyMatch(int16_t c, uint8_t f) { return (f & 0x0E) == 0 && (c == '>' || (f & 0x01) == 0); }

bool IsSubmenuItem(const MenuItemRecord* it) { return it->itemCmd == 27 || it->itemSubmenuID != 0; }

bool Matches(int16_t c, uint16_t w, const MenuItemRecord* it) {
  if (it->itemCmd != c) return false;
  return gChoice.menuKeyOnly ? MenuKeyMatch(c, it->itemModifiers) : ModifiersMatch(c, w, it->itemModifiers);
}

// The submenu of a submenu item: from the list, else built for the search (temporary).
MenuRef SubmenuOf(const MenuItemRecord* it, bool* temporary) {
  *temporary = false;
  MenuRef sub = GetMenuHandle(it->itemSubmenuID);
  if (sub == nullptr && it->itemCmd == 27) sub = GetMenuHandle(it->itemMark);
  if (sub == nullptr) {
    int16_t id = it->itemSubmenuID ? it->itemSubmenuID : it->itemMark;
    sub = id ? GetMenu(id) : nullptr;
    *temporary = sub != nullptr;
  }
  return sub;
}

// Nested submenus are searched to a limited depth, against menus that hold themselves.
int32_t SearchSubmenu(const MenuItemRecord* it, int16_t c, uint16_t w, int depth) {
  if (depth > 8) return 0;
  bool temporary;
  MenuRef sub = SubmenuOf(it, &temporary);
  int32_t r = 0;
  if (sub) {
    if (sub->enableFlags & 1) {
      int16_t k = 1;
      for (MenuItemRecord* s = sub->firstItem; s && r == 0; s = s->nextItem, k++) {
        bool selectable = IsMenuItemSelectable(sub, k);
        if (IsSubmenuItem(s)) {
          if (selectable) r = SearchSubmenu(s, c, w, depth + 1);
        } else if (Matches(c, w, s)) {
          if (!selectable) break;
          r = (static_cast<int32_t>(sub->menuID) << 16) | k;
        }
      }
    }
  }
  if (temporary) DisposeTemporaryMenu(sub);
  return r;
}

int16_t KeyCharacter(int16_t c) {
  if (c >= 'a' && c <= 'z') c = static_cast<int16_t>(c - 32);
  if (static_cast<int8_t>(c & 0xFF) < 32) return 0;
  return c;
}

int32_t KeySearch(int16_t c, uint16_t w) {
  c = KeyCharacter(c);
  if (c == 0) return 0;
  for (int16_t i = 0; i < ListTotal(gList); i++) {
    MenuRef m = Entry(gList, i);
    if (m == nullptr || (m->enableFlags & 1) == 0) continue;
    int32_t found = 0;
    int16_t k = 1;
    for (MenuItemRecord* it = m->firstItem; it; it = it->nextItem, k++) {
      bool selectable = IsMenuItemSelectable(m, k);
      if (IsSubmenuItem(it) && selectable) {
        found = SearchSubmenu(it, c, gChoice.menuKeyOnly ? 0x100 : w, 0);
        if (found) break;
        continue;
      }
      if (!Matches(c, w, it)) continue;
      if (selectable) found = (static_cast<int32_t>(m->menuID) << 16) | k;
      break;
    }
    if (found) {
      gChoice.lastChoiceMenu = m->menuID;
      HiliteMenuTitle(m->menuID);
      if (m->menuID < 0) return 0;
      return found;
    }
  }
  return 0;
}
}  // namespace

int32_t MenuKeyWithModifiers(int16_t character, uint16_t modifiers) { return KeySearch(character, modifiers); }

int32_t MenuKey(int16_t character) {
  gChoice.menuKeyOnly = true;
  int32_t r = KeySearch(character, 0x100);
  gChoice.menuKeyOnly = false;
  return r;
}

int32_t MenuEvent(const EventRecord* event) {
  if (event == nullptr) return 0;
  return KeySearch(static_cast<int16_t>(event->message & 0xFF), event->modifiers);
}

int32_t FindMenuKeyInMenu(MenuRef menu, int16_t character, uint16_t w, bool searchSubmenus, bool selectableOnly) {
  if (menu == nullptr || (menu->enableFlags & 1) == 0) return 0;
  int16_t c = KeyCharacter(character);
  if (c == 0) return 0;
  int16_t k = 1;
  for (MenuItemRecord* it = menu->firstItem; it; it = it->nextItem, k++) {
    bool selectable = IsMenuItemSelectable(menu, k);
    if (IsSubmenuItem(it) && (selectable || !selectableOnly)) {
      if (!searchSubmenus) continue;
      if (int32_t r = SearchSubmenu(it, c, w, 0)) return r;
      continue;
    }
    if (!Matches(c, w, it)) continue;
    if (selectableOnly && !selectable) return 0;
    return (static_cast<int32_t>(menu->menuID) << 16) | k;
  }
  return 0;
}

OSErr InstallMenuEventHandler(MenuRef menu, int16_t kind, MenuEventHandler handler, void* user) {
  if (menu == nullptr || handler == nullptr) return paramErr;
  for (auto& h : menu->handlers)
    if (h.handler == nullptr || (h.kind == kind && h.handler == handler)) {
      h.kind = kind;
      h.handler = handler;
      h.user = user;
      return 0;
    }
  return memFullErr;
}

OSErr SendMenuEvent(MenuRef menu, int16_t kind, int16_t item) {
  if (menu == nullptr) return kEventNotHandledErr;
  for (auto& h : menu->handlers)
    if (h.handler != nullptr && h.kind == kind) {
      OSErr r = h.handler(menu, kind, item, h.user);
      if (r != kEventNotHandledErr) return r;
    }
  return kEventNotHandledErr;
}
