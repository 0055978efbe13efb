#include "toolkit/menus/IxelMenuDef.h"

#include <cstdio>
#include <cstring>

#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/MenusInternal.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeMenus.h"
#include "toolkit/windows/IxelScreen.h"

namespace {
int32_t gMenuHit = 0;

bool IsSeparator(const MenuItemRecord* it) { return it->itemText && std::strcmp(it->itemText, "-") == 0; }
bool HasSubmenu(const MenuItemRecord* it) { return it->itemCmd == 27 || it->itemSubmenuID != 0; }

int16_t ItemState(MenuRef menu, const MenuItemRecord* it, int16_t state) {
  if ((menu->enableFlags & 1) == 0 || !it->itemEnabled || IsSeparator(it)) return 3;
  return state;
}

// The pane window, when the menu has one, is the port of every message.
struct PaneScope {
  GrafPtr saved = nullptr;
  explicit PaneScope(MenuRef menu) {
    GetPort(&saved);
    if (menu->paneWindow) SetPort(static_cast<GrafPtr>(menu->paneWindow));
  }
  ~PaneScope() { SetPort(saved); }
};

// A port that measures item texts in the items' font.
PortRecord* MeasuringPort() {
  // Stays across resets: a scratch port.
  static PortRecord* port = NewOffscreenPort(1, 1, 32, 1);
  return port;
}

int16_t UsableBottom(const Rect& screen) { return screen.bottom; }

void DrawItem(MenuRef menu, MenuItemRecord* it, int16_t n, int16_t state, int16_t* answer) {
  if (it->itemText == nullptr) return;
  DrawThemeMenuItem(&it->itemRect, ItemState(menu, it, state), HasSubmenu(it), DrawMenuItemText, it);
  if (menu->itemCallback) {
    int16_t r = menu->itemCallback(menu, n, &it->itemRect);
    if (answer) *answer = r;
  }
}

void DrawMenu(MenuRef menu, const Rect* rect) {
  GrafPtr port = nullptr;
  GetPort(&port);
  Rect bounds = rect ? *rect : Rect{0, 0, menu->menuHeight, menu->menuWidth};
  DrawThemeMenuBackground(&bounds);
  int16_t n = 1;
  for (MenuItemRecord* it = menu->firstItem; it; it = it->nextItem, n++) {
    DrawItem(menu, it, n, 0, nullptr);
    if (it->nextItem && it->nextItem->itemRect.left != it->itemRect.left) {
      int16_t right = it->nextItem->itemRect.left;
      Rect sep{bounds.top, static_cast<int16_t>(right - GetThemeMenuSeparatorWidth()), bounds.bottom, right};
      DrawThemeMenuColumnSeparator(&sep);
    }
  }
}

void Choose(MenuRef menu, int32_t point, int16_t* item) {
  Point p{static_cast<int16_t>(point & 0xFFFF), static_cast<int16_t>(point >> 16)};
  GlobalToLocal(&p);
  int16_t found = 0, n = 1;
  for (MenuItemRecord* it = menu->firstItem; it; it = it->nextItem, n++) {
    if (!PtInRect(p, &it->itemRect)) continue;
    gMenuHit = (static_cast<int32_t>(menu->menuID) << 16) | n;
    SetMenuChoice(gMenuHit);
    if (IsMenuItemSelectable(menu, n)) found = n;
    break;
  }
  if (item == nullptr || found == *item) return;
  if (*item > 0) DrawMenuItemHilite(menu, *item, false);
  *item = found;
  if (found > 0) DrawMenuItemHilite(menu, found, true);
}

void PlacePopUp(MenuRef menu, Rect* rect, int32_t point, int16_t* item) {
  int16_t v = static_cast<int16_t>(point & 0xFFFF), h = static_cast<int16_t>(point >> 16);
  CalcColumnMenuSize(menu, v);
  MenuItemRecord* cur = item ? GetMenuItemRecord(menu, *item) : nullptr;
  Rect r{v, h, static_cast<int16_t>(v + menu->menuHeight), static_cast<int16_t>(h + menu->menuWidth)};
  if (cur) {
    OffsetRect(&r, static_cast<int16_t>(-(cur->itemRect.left + cur->itemRect.right) / 2),
               static_cast<int16_t>(-(cur->itemRect.top + cur->itemRect.bottom) / 2));
  }
  Rect screen;
  GetScreenRectAt(h, v, &screen);
  int16_t bottom = UsableBottom(screen);
  if (r.bottom > bottom - 4) OffsetRect(&r, 0, static_cast<int16_t>(bottom - 6 - r.bottom));
  if (r.right >= screen.right - 1) OffsetRect(&r, static_cast<int16_t>(screen.right - 2 - r.right), 0);
  int16_t bar = static_cast<int16_t>(screen.top + GetMBarHeight());
  if (r.top <= bar + 1) OffsetRect(&r, 0, static_cast<int16_t>(bar + 2 - r.top));
  if (r.left <= screen.left + 1) OffsetRect(&r, static_cast<int16_t>(screen.left + 2 - r.left), 0);
  if (rect) *rect = r;
}
}  // namespace

// Least form: the usable screen bottom is the screen bottom (no reserved desktop margin).
void ColumnMenuDefProc(int16_t message, MenuRef menu, Rect* rect, int32_t point, int16_t* item) {
  if (menu == nullptr) return;
  PaneScope scope(menu);
  switch (message) {
    case kMenuDrawMsg:
      DrawMenu(menu, rect);
      break;
    case kMenuChooseMsg:
      Choose(menu, point, item);
      break;
    case kMenuSizeMsg:
      CalcColumnMenuSize(menu, static_cast<int16_t>(point & 0xFFFF));
      break;
    case kMenuPopUpMsg:
      PlacePopUp(menu, rect, point, item);
      break;
    default:
      break;
  }
}

int16_t CalcColumnMenuSize(MenuRef menu, int16_t top) {
  if (menu == nullptr) return top;
  Rect screen;
  GetScreenRect(&screen);
  const int16_t limit = static_cast<int16_t>(UsableBottom(screen) - 4);
  const int16_t bar = GetMBarHeight();
  int16_t x = 0, colWidth = 0, colHeight = 0, tallest = 0;
  MenuItemRecord* colFirst = menu->firstItem;
  auto close = [&](MenuItemRecord* end) {
    int16_t y = 0;
    for (MenuItemRecord* it = colFirst; it != end; it = it->nextItem) {
      it->itemRect = Rect{y, x, static_cast<int16_t>(y + it->itemHeight), static_cast<int16_t>(x + colWidth)};
      y = static_cast<int16_t>(y + it->itemHeight);
    }
    if (colHeight > tallest) tallest = colHeight;
  };
  for (MenuItemRecord* it = menu->firstItem; it; it = it->nextItem) {
    bool fits = colHeight + it->itemHeight + top + bar <= limit;
    if (!fits && top > it->itemHeight + bar) {
      top = static_cast<int16_t>(top - it->itemHeight);
      fits = true;
    }
    if (!fits && it != colFirst) {
      close(it);
      x = static_cast<int16_t>(x + colWidth + 2);
      colWidth = colHeight = 0;
      colFirst = it;
    }
    colHeight = static_cast<int16_t>(colHeight + it->itemHeight);
    if (it->itemWidth > colWidth) colWidth = it->itemWidth;
  }
  close(nullptr);
  menu->menuHeight = static_cast<int16_t>(tallest + 4);
  int16_t width = menu->firstItem ? static_cast<int16_t>(x + colWidth) : 0;
  const Rect* desktop = IxelGetDesktopRect();
  if (desktop && desktop->right > 0 && width > desktop->right) width = desktop->right;
  menu->menuWidth = width;
  return top;
}

int16_t DrawMenuItemHilite(MenuRef menu, int16_t n, bool on) {
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  if (it == nullptr) return 0;
  PaneScope scope(menu);
  int16_t answer = 0;
  DrawItem(menu, it, n, on ? 1 : 0, &answer);
  return answer;
}

void FormatKeyEquivalent(const MenuItemRecord* item, char* out) {
  out[0] = 0;
  if (item == nullptr || item->itemCmd == 0) return;
  std::snprintf(out, 32, "%s%s%s%c", (item->itemModifiers & 0x08) ? "" : "Ctrl+",
                (item->itemModifiers & 0x02) ? "Alt+" : "", (item->itemModifiers & 0x01) ? "Shift+" : "",
                static_cast<char>(item->itemCmd));
}

void DrawMenuItemText(const Rect* rect, MenuItemRecord* item) {
  if (rect == nullptr || item == nullptr || item->itemText == nullptr) return;
  FontInfo fi{};
  GetFontInfo(&fi);
  int16_t v = static_cast<int16_t>(rect->top + (rect->bottom - rect->top - fi.ascent - fi.descent) / 2 + fi.ascent);
  int16_t face = static_cast<int16_t>(item->itemStyle & ~0x04);
  TextFace(face);
  MoveTo(static_cast<int16_t>(rect->left + 2), v);
  const char* t = item->itemText;
  uint32_t len = static_cast<uint32_t>(std::strlen(t));
  const bool rightToLeft = IsLayoutRightToLeft();
  bool ellipsis = !rightToLeft && len > 0 && static_cast<uint8_t>(t[len - 1]) == 0xC9 && !IsLanguageJapanese();
  if (ellipsis) len--;
  int16_t m = item->itemMnemonicIndex;
  if (rightToLeft) {
    // The whole text against the right edge.
    MoveTo(static_cast<int16_t>(rect->right - static_cast<int16_t>(IxelUTF8StringWidth(t))), v);
    IxelDrawUTF8Text(t, 0, len);
  } else if (m >= 0 && static_cast<uint32_t>(m) < len && (t[m] & ~0x20) == item->itemMnemonic) {
    IxelDrawUTF8Text(t, 0, static_cast<uint32_t>(m));
    TextFace(static_cast<int16_t>(face | 0x04));
    IxelDrawUTF8Text(t, static_cast<uint32_t>(m), 1);
    TextFace(face);
    IxelDrawUTF8Text(t, static_cast<uint32_t>(m) + 1, len - m - 1);
  } else {
    IxelDrawUTF8Text(t, 0, len);
  }
  if (ellipsis) IxelDrawUTF8String("...");
  if (item->itemCmd != 0 && item->itemCmd != 27 && item->itemCmd != 29 && item->itemCmd != 30) {
    char label[32];
    FormatKeyEquivalent(item, label);
    int16_t w = static_cast<int16_t>(IxelUTF8StringWidth(label));
    MoveTo(static_cast<int16_t>(rightToLeft ? rect->left + 2 : rect->right - 2 - w), v);
    IxelDrawUTF8String(label);
  }
  TextFace(0);
}

int32_t GetMenuHit() { return gMenuHit; }

void GetMenuItemIconSize(int16_t icon, int16_t* width, int16_t* height) {
  int16_t w = 32, h = 32;
  if (CIconHandle c = GetCIcon(static_cast<int16_t>(icon + 256))) {
    w = static_cast<int16_t>((*c)->bounds.right - (*c)->bounds.left);
    h = static_cast<int16_t>((*c)->bounds.bottom - (*c)->bounds.top);
    DisposeCIcon(c);
  }
  if (width) *width = w;
  if (height) *height = h;
}

void PlotMenuItemIcon(const Rect* rect, int16_t id, bool enabled) {
  if (rect == nullptr) return;
  CIconHandle icon = GetCIcon(id);
  if (icon == nullptr) {
    if (Handle plain = GetIconResource(id)) {
      DetachResource(plain);
      PlotIconHandle(rect, plain);
      IxelDisposeHandle(plain);
    }
    return;
  }
  if (enabled) {
    PlotCIcon(rect, icon);
  } else {
    DrawingState state;
    SaveDrawingState(&state);
    const RGBColor grey{0x4000, 0x4000, 0x4000};
    OpColor(&grey);
    PenMode(kModeBlend);
    PlotCIcon(rect, icon);
    RestoreDrawingState(&state);
  }
  DisposeCIcon(icon);
  if (Handle h = GetResource(FourCC("cicn"), id)) ReleaseResource(h);
}

namespace {
// Pixels between an item's text and its shortcut.
constexpr int32_t kEcartRaccourci = 16;

// The item's size in the measuring port, its font set by the caller (font -1: the items'
// theme font; -2: the current port as it stands, without the item's style).
void MeasureItem(MenuRef menu, MenuItemRecord* it, int16_t font, int16_t style, float size) {
  if (menu == nullptr || it == nullptr) return;
  if (it->itemText == nullptr) {
    it->itemWidth = it->itemHeight = 0;
    return;
  }
  GrafPtr saved = nullptr;
  GetPort(&saved);
  const bool inPlace = font == -2;
  if (!inPlace) {
    SetPort(MeasuringPort());
    if (font < 0) {
      UseThemeMenuFont(101);
      TextFace(it->itemStyle);
    } else {
      TextFont(font);
      TextSize(size);
      TextFace(style);
    }
  }
  int32_t textWidth = static_cast<int32_t>(IxelUTF8StringWidth(it->itemText));
  FontInfo fi{};
  GetFontInfo(&fi);
  int32_t width = textWidth + 22;
  int32_t height = static_cast<int32_t>(fi.ascent + fi.descent + 0.5);
  bool small = false;
  auto* image = static_cast<ItemImageRecord*>(it->itemImage);
  if (image && image->image) {
    width += image->image->portRect.right;
    if (image->image->portRect.bottom > height) height = image->image->portRect.bottom;
  } else if (it->itemIcon != 0) {
    if (it->itemCmd == 29 || it->itemCmd == 30) {
      width = textWidth + 38;
      if (height < 16) height = 16;
      small = true;
    } else {
      int16_t iw = 32, ih = 32;
      GetMenuItemIconSize(it->itemIcon, &iw, &ih);
      width += iw;
      if (ih > height) height = ih;
    }
  }
  if (!small && it->itemCmd != 0 && it->itemCmd != 29 && it->itemCmd != 30) {
    char label[32];
    FormatKeyEquivalent(it, label);
    // The shortcut stands at the right, apart from the item's text.
    width += static_cast<int32_t>(IxelUTF8StringWidth(label)) + kEcartRaccourci;
  }
  if (it->itemBadge) width += 32;
  height += 4;
  if (!inPlace) {
    TextFace(0);
    SetPort(saved);
  }
  if (menu->itemCallback) {
    Rect r{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    width += menu->itemCallback(menu, -1, &r);
  }
  it->itemWidth = static_cast<int16_t>(width > 32767 ? 32767 : width);
  it->itemHeight = static_cast<int16_t>(height);
}
}  // namespace

void CalcMenuItemSize(MenuRef menu, MenuItemRecord* it) { MeasureItem(menu, it, -1, 0, 0); }

void CalcMenuItemSizeNoPort(MenuRef menu, MenuItemRecord* it) { MeasureItem(menu, it, -2, 0, 0); }

void UpdateMenuItemSize(MenuRef menu, MenuItemRecord* it) {
  if (it) CalcMenuItemSize(menu, it);
}

void CalcMenuSizeWithFont(MenuRef menu, int16_t font, int16_t style, float size) {
  if (menu == nullptr) return;
  for (MenuItemRecord* it = menu->firstItem; it; it = it->nextItem)
    MeasureItem(menu, it, font < 0 ? 0 : font, style, size);
  CalcMenuSize(menu);
}

void ResetMenuDefState() { gMenuHit = 0; }
