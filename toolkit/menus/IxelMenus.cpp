#include "toolkit/menus/IxelMenus.h"

#include <cstdio>
#include <cstring>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {
constexpr int16_t kMaxMenusListe = 64;
MenuRef gListe[kMaxMenusListe];
int16_t gNbListe = 0;
PopupScript gScript = nullptr;
void* gScriptUser = nullptr;
PopUpMenuScript gScriptItem = nullptr;
void* gScriptItemUser = nullptr;

MenuItemRecord* Item(MenuRef menu, int16_t n) {
  if (menu == nullptr || n < 1 || n > menu->count) return nullptr;
  return &menu->items[n - 1];
}

bool Agrandit(MenuRef menu) {
  if (menu->count < menu->capacity) return true;
  int16_t capacite = static_cast<int16_t>(menu->capacity ? menu->capacity * 2 : 16);
  if (capacite > 1024) return false;
  Ptr p = IxelNewPtrClear(static_cast<int32_t>(capacite * sizeof(MenuItemRecord)), FourCC("mitm"));
  if (p == nullptr) return false;
  if (menu->items) {
    std::memcpy(p, menu->items, menu->count * sizeof(MenuItemRecord));
    IxelDisposePtr(reinterpret_cast<Ptr>(menu->items));
  }
  menu->items = reinterpret_cast<MenuItemRecord*>(p);
  menu->capacity = capacite;
  return true;
}
}  // namespace

MenuRef NewMenu(int16_t id, const char* title) {
  MenuRef m = reinterpret_cast<MenuRef>(IxelNewPtrClear(sizeof(MenuRecord), FourCC("menu")));
  if (m == nullptr) return nullptr;
  m->id = id;
  std::snprintf(m->title, sizeof m->title, "%s", title ? title : "");
  m->fontSize = 12;
  return m;
}

void DisposeMenu(MenuRef menu) {
  if (menu == nullptr) return;
  for (int16_t i = 0; i < gNbListe; i++)
    if (gListe[i] == menu) {
      gListe[i] = gListe[--gNbListe];
      break;
    }
  if (menu->items) IxelDisposePtr(reinterpret_cast<Ptr>(menu->items));
  IxelDisposePtr(reinterpret_cast<Ptr>(menu));
}

void InsertMenu(MenuRef menu, int16_t) {
  if (menu == nullptr || gNbListe >= kMaxMenusListe) return;
  for (int16_t i = 0; i < gNbListe; i++)
    if (gListe[i] == menu) return;
  gListe[gNbListe++] = menu;
}

void DeleteMenu(int16_t id) {
  for (int16_t i = 0; i < gNbListe; i++)
    if (gListe[i]->id == id) {
      gListe[i] = gListe[--gNbListe];
      return;
    }
}

MenuRef GetMenuHandle(int16_t id) {
  for (int16_t i = 0; i < gNbListe; i++)
    if (gListe[i]->id == id) return gListe[i];
  return nullptr;
}

int16_t GetMenuID(MenuRef menu) { return menu ? menu->id : 0; }

int16_t InsertMenuItemText(MenuRef menu, const char* text, int16_t after) {
  if (menu == nullptr || !Agrandit(menu)) return 0;
  if (after < 0) after = 0;
  if (after > menu->count) after = menu->count;
  std::memmove(&menu->items[after + 1], &menu->items[after], (menu->count - after) * sizeof(MenuItemRecord));
  MenuItemRecord* it = &menu->items[after];
  std::memset(it, 0, sizeof *it);
  std::snprintf(it->text, sizeof it->text, "%s", text ? text : "");
  it->enabled = 1;
  menu->count++;
  return static_cast<int16_t>(after + 1);
}

void InsertMenuItemTextWithCFString(MenuRef menu, const char* utf8, int16_t after, uint32_t,
                                    OSType command) {
  int16_t n = InsertMenuItemText(menu, utf8, after);
  if (n > 0) menu->items[n - 1].command = command;
}

int16_t CountMenuItems(MenuRef menu) { return menu ? menu->count : 0; }

void InsertMenuItem(MenuRef menu, const char* text, int16_t after) { InsertMenuItemText(menu, text, after); }

void CheckItem(MenuRef menu, int16_t item, bool on) {
  if (MenuItemRecord* it = Item(menu, item)) it->checked = on ? 1 : 0;
}

bool IsItemChecked(MenuRef menu, int16_t item) {
  MenuItemRecord* it = Item(menu, item);
  return it != nullptr && it->checked;
}

void SetItemStyle(MenuRef menu, int16_t item, int16_t style) {
  if (MenuItemRecord* it = Item(menu, item)) it->style = style;
}

int16_t GetItemStyle(MenuRef menu, int16_t item) {
  MenuItemRecord* it = Item(menu, item);
  return it ? it->style : 0;
}

void DisableMenuItem(MenuRef menu, int16_t item) {
  if (MenuItemRecord* it = Item(menu, item)) it->enabled = 0;
}

void EnableMenuItem(MenuRef menu, int16_t item) {
  if (MenuItemRecord* it = Item(menu, item)) it->enabled = 1;
}

bool IsMenuItemEnabled(MenuRef menu, int16_t item) {
  MenuItemRecord* it = Item(menu, item);
  return it != nullptr && it->enabled;
}

void GetMenuItemTextUTF8(MenuRef menu, int16_t item, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  MenuItemRecord* it = Item(menu, item);
  std::snprintf(out, static_cast<size_t>(size), "%s", it ? it->text : "");
}

void GetMenuItemText(MenuRef menu, int16_t item, char* out, int32_t size) {
  GetMenuItemTextUTF8(menu, item, out, size);
}

void SetMenuItemCommandID(MenuRef menu, int16_t item, OSType command) {
  if (MenuItemRecord* it = Item(menu, item)) it->command = command;
}

bool FindMenuCommand(OSType command, MenuRef* menu, int16_t* item) {
  for (int16_t i = 0; i < gNbListe; i++)
    for (int16_t k = 1; k <= gListe[i]->count; k++)
      if (gListe[i]->items[k - 1].command == command) {
        if (menu) *menu = gListe[i];
        if (item) *item = k;
        return true;
      }
  return false;
}

void AppendResMenu(MenuRef menu, ResType type) {
  InsertResMenuItems(menu, type, CountMenuItems(menu));
}

void SetMenuSystemFont(MenuRef menu, int16_t size) {
  if (menu == nullptr) return;
  menu->systemFont = 1;
  menu->fontSize = size;
}

void CalcMenuSize(MenuRef menu) {
  if (menu == nullptr) return;
  int32_t large = 0;
  for (int16_t k = 0; k < menu->count; k++) {
    int32_t w = static_cast<int32_t>(std::strlen(menu->items[k].text)) * ((menu->fontSize + 1) / 2);
    if (w > large) large = w;
  }
  menu->width = static_cast<int16_t>(large + 32);
  menu->height = static_cast<int16_t>(menu->count * (menu->fontSize + 6) + 8);
}

int32_t PopUpMenuSelect(MenuRef menu, int16_t top, int16_t left, int16_t item) {
  if (menu == nullptr) return 0;
  if (gScript != nullptr) return gScript(menu, top, left, item, gScriptUser);
  if (gScriptItem != nullptr) {
    int16_t choix = gScriptItem(menu, gScriptItemUser);
    return choix > 0 ? (static_cast<int32_t>(menu->id) << 16) | choix : 0;
  }
  return 0;
}

void SetPopUpMenuScript(PopUpMenuScript script, void* user) {
  gScriptItem = script;
  gScriptItemUser = user;
}

void SetPopupScript(PopupScript script, void* user) {
  gScript = script;
  gScriptUser = user;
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
