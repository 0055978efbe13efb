#include "toolkit/menus/IxelMenus.h"

#include <cstring>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {
void CopyText(char* dst, const char* src) {
  size_t n = src ? strnlen(src, 255) : 0;
  if (n) memcpy(dst, src, n);
  dst[n] = 0;
}
}  // namespace

MenuHandle NewMenu(int16_t id, const char* title) {
  Handle h = IxelNewHandleClear(sizeof(MenuRecord), FourCC("Amnu"));
  if (!h) return nullptr;
  MenuRecord* m = reinterpret_cast<MenuRecord*>(*h);
  m->menuID = id;
  CopyText(m->title, title);
  return reinterpret_cast<MenuHandle>(h);
}

void DisposeMenu(MenuHandle menu) {
  if (!menu) return;
  IxelDisposeHandle((*menu)->items);
  IxelDisposeHandle(reinterpret_cast<Handle>(menu));
}

int16_t CountMenuItems(MenuHandle menu) { return menu ? (*menu)->itemCount : 0; }

void InsertMenuItem(MenuHandle menu, const char* text, int16_t afterItem) {
  if (!menu || (*menu)->itemCount == INT16_MAX) return;
  int16_t count = (*menu)->itemCount;
  int32_t size = (count + 1) * static_cast<int32_t>(sizeof(MenuItemRecord));
  if (!(*menu)->items) {
    Handle items = IxelNewHandleClear(size, FourCC("Amni"));
    if (!items) return;
    (*menu)->items = items;
  } else {
    IxelSetHandleSize((*menu)->items, size);
    if (MemError() != noErr) return;
  }
  int16_t at = afterItem < 0 ? 0 : (afterItem > count ? count : afterItem);
  MenuItemRecord* items = reinterpret_cast<MenuItemRecord*>(*(*menu)->items);
  memmove(items + at + 1, items + at, (count - at) * sizeof(MenuItemRecord));
  memset(&items[at], 0, sizeof(MenuItemRecord));
  CopyText(items[at].text, text);
  (*menu)->itemCount = static_cast<int16_t>(count + 1);
}

MenuItemRecord* GetMenuItemRecord(MenuHandle menu, int16_t item) {
  if (!menu || item < 1 || item > (*menu)->itemCount) return nullptr;
  return reinterpret_cast<MenuItemRecord*>(*(*menu)->items) + (item - 1);
}

// Menus are not drawn yet: nothing to refresh.
void UpdateMenuItem(MenuHandle, int16_t) {}

void AppendResMenu(MenuHandle menu, ResType type) {
  InsertResMenuItems(menu, type, CountMenuItems(menu));
}
