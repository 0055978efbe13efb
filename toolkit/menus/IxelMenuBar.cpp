#include "toolkit/menus/IxelMenuBar.h"

#include <cstring>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeMenus.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"

namespace {
int16_t gBarHeight = 0;
bool gShowMnemonics = false;
// Measured again at the next UpdateMenuBarHeight.
void ResetMenuBarHeight() { gBarHeight = 0; }
[[maybe_unused]] const bool kMenuBarHeightReset = RegisterStateReset(StateLayer::kToolkit, ResetMenuBarHeight);

PortRecord* RootPort() {
  IxelWindowRecord* root = GetRootWindowRecord();
  return root && root->port.pixelBase ? &root->port : nullptr;
}

struct PortScope {
  GrafPtr saved = nullptr;
  explicit PortScope(PortRecord* port) {
    GetPort(&saved);
    SetPort(port);
  }
  ~PortScope() { SetPort(saved); }
};

int16_t TitleState(const MenuRecord* m) { return (m->enableFlags & 1) ? 0 : 3; }
}  // namespace

// 32 until the theme's title font has given a height.
int16_t GetMBarHeight() { return gBarHeight != 0 ? gBarHeight : 32; }

void UpdateMenuBarHeight() {
  PortRecord* port = NewOffscreenPort(1, 1, 32, 1);
  int16_t height = 22;
  if (port) {
    PortScope scope(port);
    UseThemeMenuFont(100);
    FontInfo fi{};
    GetFontInfo(&fi);
    height = static_cast<int16_t>(fi.ascent + fi.descent + 4.5);
    if (height == 0) height = 22;
  }
  if (port) DisposePort(port);
  if (height != gBarHeight) {
    gBarHeight = height;
    SetMenuBarHeight(height);
    if (GetRootWindowRecord()->port.pixelBase) ResizeRootSurface(-1, -1);
  }
  DrawMenuBarTitles();
}

void UpdateMenuBarMetrics() { UpdateMenuBarHeight(); }

void DrawMenuBarTitles() {
  if (PortRecord* port = RootPort()) DrawMenuBarTitlesInPort(port);
}

void DrawMenuBarTitlesInPort(PortRecord* port) {
  if (port == nullptr) return;
  PortScope scope(port);
  UseThemeMenuFont(100);
  Rect bar = port->portRect;
  OffsetRect(&bar, static_cast<int16_t>(-bar.left), static_cast<int16_t>(-bar.top));
  DrawThemeMenuBarBackground(&bar);
  int16_t inset = GetThemeMenuTitleInset();
  int16_t x = 0;
  for (int16_t i = 0; i < CountMenuListRegular(); i++) {
    MenuRecord* m = GetMenuListEntry(i);
    if (m == nullptr) continue;
    int16_t right = static_cast<int16_t>(x + inset + static_cast<int16_t>(IxelUTF8StringWidth(m->menuTitle)));
    m->titleRect = Rect{bar.top, x, bar.bottom, right};
    MirrorRectInBounds(&m->titleRect, &bar);
    DrawThemeMenuTitle(&m->titleRect, TitleState(m), DrawMenuTitleText, m);
    x = right;
  }
}

void DrawMenuBar() {
  DrawMenuBarTitles();
  // Pending X events are pumped by the display's event reading.
}

void InvalMenuBar() { DrawMenuBar(); }

void DrawMenuTitle(MenuRecord* menu, int16_t state) {
  if (menu == nullptr || menu->isHierarchical) return;
  bool regular = false;
  for (int16_t i = 0; i < CountMenuListRegular() && !regular; i++) regular = GetMenuListEntry(i) == menu;
  PortRecord* port = RootPort();
  if (!regular || port == nullptr) return;
  PortScope scope(port);
  UseThemeMenuFont(100);
  DrawThemeMenuTitle(&menu->titleRect, state, DrawMenuTitleText, menu);
}

void DrawMenuTitleText(const Rect* r, MenuRecord* menu) {
  if (r == nullptr || menu == nullptr) return;
  FontInfo fi{};
  GetFontInfo(&fi);
  int16_t inset = GetThemeMenuTitleInset();
  int16_t line = static_cast<int16_t>(fi.ascent + fi.descent + 0.5);
  int16_t v = static_cast<int16_t>(r->top + static_cast<int16_t>(fi.ascent + 0.5) + (r->bottom - r->top - 2 - line) / 2);
  MoveTo(static_cast<int16_t>(r->left + inset / 2), v);
  int16_t face = GetPortTextFace();
  TextFace(static_cast<int16_t>(face & ~0x04));
  const char* t = menu->menuTitle;
  uint32_t len = static_cast<uint32_t>(std::strlen(t));
  if (IsLayoutRightToLeft()) {
    // The whole title, ending inset / 2 before the right edge.
    MoveTo(static_cast<int16_t>(r->right - inset / 2 - static_cast<int16_t>(IxelUTF8StringWidth(t))), v);
    IxelDrawUTF8Text(t, 0, len);
    TextFace(face);
    return;
  }
  int16_t n = menu->titleMnemonicIndex;
  bool shown = (gShowMnemonics || IsMenuTracking()) && n >= 0 && static_cast<uint32_t>(n) < len &&
               static_cast<uint8_t>(t[n] >= 'a' && t[n] <= 'z' ? t[n] - 32 : t[n]) == menu->titleMnemonic;
  uint32_t from = 0;
  if (shown) {
    IxelDrawUTF8Text(t, 0, static_cast<uint32_t>(n));
    TextFace(static_cast<int16_t>(face | 0x04));
    IxelDrawUTF8Text(t, static_cast<uint32_t>(n), 1);
    TextFace(static_cast<int16_t>(face & ~0x04));
    from = static_cast<uint32_t>(n) + 1;
  }
  if (!IsLanguageJapanese() && len > from && static_cast<uint8_t>(t[len - 1]) == 0xC9) {
    IxelDrawUTF8Text(t, from, len - 1 - from);
    IxelDrawUTF8String("...");
  } else {
    IxelDrawUTF8Text(t, from, len - from);
  }
  TextFace(face);
}

void SetShowMenuMnemonics(bool on) { gShowMnemonics = on; }

MenuRecord* FindMenuBarMenuAtPoint(Point where) {
  Rect root{};
  GetRootBounds(&root);
  for (int16_t i = 0; i < CountMenuListRegular(); i++) {
    MenuRecord* m = GetMenuListEntry(i);
    if (m == nullptr) continue;
    Rect r = m->titleRect;
    OffsetRect(&r, root.left, root.top);
    if (PtInRect(where, &r)) return m;
  }
  return nullptr;
}

// Least form: a title-bar box is drawn through the theme's box drawing in both looks (no Mac-look
//   box drawing of its own).
void PaintHoverHighlight(int16_t kind, IxelWindowRecord* window, void* control, int16_t part, bool on) {
  if (kind == 1) {
    if (part < 0) return;
    if (MenuRecord* m = GetMenuHandle(part)) DrawMenuTitle(m, on ? 4 : TitleState(m));
  } else if (kind == 2) {
    // Reading the look refreshes the theme's cached style; the theme's box drawing serves both looks.
    IsThemeMacLook();
    DrawWindowBoxHover(window, part, on ? 4 : 1);
  } else if (kind == 3) {
    auto c = static_cast<ControlHandle>(control);
    uint32_t features = 0;
    if (c == nullptr || *c == nullptr || GetControlFeatures(c, &features) != noErr || (features & 0x04) == 0) return;
    uint16_t bit = part == 20 ? 0x200 : part == 21 ? 0x400 : part == 22 || part == 23 ? 0 : part == 129 ? 0x100 : 0x40;
    if (on) (*c)->stateFlags |= bit;
    Draw1Control(c);
    (*c)->stateFlags &= static_cast<uint16_t>(~0x0740);
  }
}

void RecalcAllMenus() {
  for (int16_t i = 0; i < CountMenuListRegular() + CountMenuListHierarchical(); i++)
    CalcMenuItemSizes(GetMenuListEntry(i));
}

float GetMenuItemFontSize() {
  PortRecord* port = NewOffscreenPort(1, 1, 32, 1);
  if (port == nullptr) return 12;
  float size;
  {
    PortScope scope(port);
    UseThemeMenuFont(101);
    size = GetPortTextSizeF();
  }
  DisposePort(port);
  return size;
}
