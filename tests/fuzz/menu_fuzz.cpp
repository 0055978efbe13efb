// 'MENU' and 'MBAR' resources: arbitrary bytes build a menu (or are refused), which is
// sized, drawn, given automatic mnemonic letters, walked by the keyboard, searched for key
// equivalents and installed with a menu bar built from the rest of the bytes.
#include "FuzzSupport.h"

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuDef.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/menus/IxelMenuTracking.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    InitMenus();
    return NewOffscreenPort(200, 300, 32, 1);
  }();
  // The first byte splits the input: that many bytes of 'MBAR', the rest 'MENU'.
  fuzzsupport::Input in{data, size};
  size_t barSize = in.Byte();
  if (barSize > in.size) barSize = in.size;
  const uint8_t* bar = in.data;
  const uint8_t* menuBytes = in.data + barSize;
  int32_t menuSize = static_cast<int32_t>(in.size - barSize);

  MenuRef m = NewMenuFromMENU(menuBytes, menuSize, 300);
  if (menuSize < 15) FUZZ_CHECK(m == nullptr);
  if (m != nullptr) {
    InsertMenu(m, 0);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(port);
    Rect pane{0, 0, 300, 200};
    ColumnMenuDefProc(kMenuDrawMsg, m, &pane, 0, nullptr);
    int16_t item = 1;
    ColumnMenuDefProc(kMenuChooseMsg, m, &pane, (10 << 16) | 10, &item);
    Rect r{};
    item = CountMenuItems(m);
    ColumnMenuDefProc(kMenuPopUpMsg, m, &r, (50 << 16) | 50, &item);
    SetPort(saved);
    // Letters appended to the item texts must stay within the items.
    SetMenuMnemonicOptions(true, (menuSize & 1) != 0);
    AssignMenuMnemonics(m, 300);
    SetMenuMnemonicOptions(false, false);
    for (int16_t n = 0; n <= CountMenuItems(m); n++) {
      FUZZ_CHECK(GetMenuItemRecord(m, n) == nullptr || GetMenuItemRecord(m, n)->itemMnemonicIndex < 256);
      int16_t next = FindNextEnabledItem(m, n, 1);
      FUZZ_CHECK(next == 0 || IsMenuItemSelectable(m, next));
    }
    for (int16_t c = 'A'; c <= 'Z'; c++) MenuKeyWithModifiers(c, 0x100);
    int16_t id = 0;
    FindEditMenu(&id);
    HiliteMenu(0);
  }
  Handle list = NewMBarFromBytes(bar, static_cast<int32_t>(barSize));
  Handle saved = GetMenuBar();
  SetMenuBar(list);  // disposes the menu built above
  IxelDisposeHandle(list);
  IxelDisposeHandle(saved);
  while (MenuRef left = GetMenuListEntry(0)) DisposeMenu(left);
  ClearMenuBar();
  return 0;
}
