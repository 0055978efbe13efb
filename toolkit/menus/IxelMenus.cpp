#include "toolkit/menus/IxelMenus.h"

#include <cstring>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/StringUtilities.h"

struct IxelMenuItem {
  char text[256];
  uint8_t enabled;
  uint8_t checked;
  int16_t style;
};

struct IxelMenu {
  int16_t id;
  int16_t count;
  int16_t fontSize;
  uint8_t inserted;
  IxelMenuItem* items;  // pointer block
};

namespace {

constexpr int kMaxMenus = 64;
MenuRef gMenuList[kMaxMenus];
PopUpMenuScript gScript = nullptr;
void* gScriptUser = nullptr;

IxelMenuItem* Item(MenuRef menu, int16_t item) {
  if (menu == nullptr || item < 1 || item > menu->count) return nullptr;
  return &menu->items[item - 1];
}

}  // namespace

MenuRef NewMenu(int16_t id, const char*) {
  auto* m = reinterpret_cast<MenuRef>(IxelNewPtrClear(sizeof(IxelMenu), FourCC("menu")));
  if (m != nullptr) m->id = id;
  return m;
}

void DisposeMenu(MenuRef menu) {
  if (menu == nullptr) return;
  for (MenuRef& m : gMenuList)
    if (m == menu) m = nullptr;
  IxelDisposePtr(reinterpret_cast<Ptr>(menu->items));
  IxelDisposePtr(reinterpret_cast<Ptr>(menu));
}

int16_t GetMenuID(MenuRef menu) { return menu == nullptr ? 0 : menu->id; }

void InsertMenu(MenuRef menu, int16_t) {
  if (menu == nullptr) return;
  for (MenuRef& m : gMenuList)
    if (m == menu) return;
  for (MenuRef& m : gMenuList)
    if (m == nullptr) {
      m = menu;
      return;
    }
}

void DeleteMenu(int16_t id) {
  for (MenuRef& m : gMenuList)
    if (m != nullptr && m->id == id) m = nullptr;
}

MenuRef GetMenuHandle(int16_t id) {
  for (MenuRef m : gMenuList)
    if (m != nullptr && m->id == id) return m;
  return nullptr;
}

void InsertMenuItem(MenuRef menu, const char* text, int16_t after) {
  if (menu == nullptr) return;
  int32_t size = static_cast<int32_t>(sizeof(IxelMenuItem)) * (menu->count + 1);
  auto* items = reinterpret_cast<IxelMenuItem*>(IxelNewPtrClear(size, FourCC("menu")));
  if (items == nullptr) return;
  if (after < 0) after = 0;
  if (after > menu->count) after = menu->count;
  if (menu->items != nullptr) {
    std::memcpy(items, menu->items, sizeof(IxelMenuItem) * static_cast<size_t>(after));
    std::memcpy(items + after + 1, menu->items + after,
                sizeof(IxelMenuItem) * static_cast<size_t>(menu->count - after));
    IxelDisposePtr(reinterpret_cast<Ptr>(menu->items));
  }
  IxelMenuItem& it = items[after];
  StrCopyN(it.text, text == nullptr ? "" : text, sizeof it.text);
  it.enabled = 1;
  menu->items = items;
  ++menu->count;
}

int16_t CountMenuItems(MenuRef menu) { return menu == nullptr ? 0 : menu->count; }

void GetMenuItemText(MenuRef menu, int16_t item, char* text, int32_t size) {
  if (text == nullptr || size <= 0) return;
  IxelMenuItem* it = Item(menu, item);
  StrCopyN(text, it == nullptr ? "" : it->text, size);
}

void DisableMenuItem(MenuRef menu, int16_t item) {
  if (IxelMenuItem* it = Item(menu, item)) it->enabled = 0;
}

void EnableMenuItem(MenuRef menu, int16_t item) {
  if (IxelMenuItem* it = Item(menu, item)) it->enabled = 1;
}

bool IsMenuItemEnabled(MenuRef menu, int16_t item) {
  IxelMenuItem* it = Item(menu, item);
  return it != nullptr && it->enabled != 0;
}

void CheckItem(MenuRef menu, int16_t item, bool on) {
  if (IxelMenuItem* it = Item(menu, item)) it->checked = on ? 1 : 0;
}

bool IsItemChecked(MenuRef menu, int16_t item) {
  IxelMenuItem* it = Item(menu, item);
  return it != nullptr && it->checked != 0;
}

void SetItemStyle(MenuRef menu, int16_t item, int16_t style) {
  if (IxelMenuItem* it = Item(menu, item)) it->style = style;
}

int16_t GetItemStyle(MenuRef menu, int16_t item) {
  IxelMenuItem* it = Item(menu, item);
  return it == nullptr ? 0 : it->style;
}

void AppendResMenu(MenuRef menu, ResType type) {
  InsertResMenuItems(menu, type, CountMenuItems(menu));
}

void SetMenuSystemFont(MenuRef menu, int16_t size) {
  if (menu != nullptr) menu->fontSize = size;
}

int32_t PopUpMenuSelect(MenuRef menu, int16_t, int16_t, int16_t) {
  if (menu == nullptr || gScript == nullptr) return 0;
  int16_t item = gScript(menu, gScriptUser);
  if (!IsMenuItemEnabled(menu, item)) return 0;
  return (static_cast<int32_t>(menu->id) << 16) | item;
}

void SetPopUpMenuScript(PopUpMenuScript script, void* user) {
  gScript = script;
  gScriptUser = user;
}
