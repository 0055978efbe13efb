// A whole theme folder: the input is its files, each a name (up to a zero byte; '/' is
// dropped, an empty name skips the file), a 24-bit big-endian size and that many bytes
// (cut at the end of the input); "setup.txt" names the pictures, the others are what it
// names. The folder is made the current theme, a window frame, menus, buttons, frames,
// tabs and tracks are drawn with it into an offscreen, its background picture is painted,
// and the theme is disposed.
#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeControls.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeMenus.h"
#include "toolkit/themes/IxelThemeTabs.h"
#include "toolkit/themes/IxelThemeWindows.h"

namespace {

constexpr int16_t kWidth = 340, kHeight = 250;

void Button(Rect r, int32_t kind, int32_t state, int16_t value, int16_t adornment) {
  const ThemeButtonRecord rec{state, value, adornment};
  IxelDrawThemeButton(&r, kind, &rec, nullptr, nullptr, nullptr, nullptr);
}

void Track(int16_t kind, Rect r, bool horizontal, int32_t value) {
  ThemeTrackDrawInfo t{};
  t.kind = kind;
  t.bounds = r;
  t.max = 100;
  t.value = value;
  t.viewSize = 30;
  t.attributes = horizontal ? kThemeTrackHorizontal : 0;
  if (kind == 0) IxelDrawThemeScrollBarArrows(&r, 0, 0, horizontal, &t.bounds);
  IxelDrawThemeTrack(&t, nullptr, nullptr, nullptr);
}

// What the theme draws, in the current port (the scene of the theme scene test).
void DrawScene() {
  const uint32_t document = kThemeWindowResizable | kThemeWindowZoomBox | kThemeWindowCloseBox |
                            kThemeWindowCollapseBox | kThemeWindowTitle;
  const Rect content{34, 10, 240, 330};
  DrawThemeWindowFrame(0, &content, 1, document, nullptr, nullptr, nullptr);
  DrawThemeWindowFrame(1, &content, 0, kThemeWindowTitle, nullptr, nullptr, nullptr);
  IxelSetThemeBackground(15, 32, 1);
  EraseRect(&content);
  const Rect bar{34, 10, 54, 330};
  IxelSetThemeBackground(-2, 32, 1);
  DrawThemeMenuBarBackground(&bar);
  const Rect title{34, 60, 54, 110};
  DrawThemeMenuTitle(&title, 1, nullptr, nullptr);
  const Rect pane{54, 60, 114, 150};
  DrawThemeMenuBackground(&pane);
  MenuItemDrawRecord item{"Item", 0, nullptr, 0, 0, {58, 60, 76, 150}};
  IxelDrawThemeMenuItem(&item.rect, 1, 1, nullptr, &item);
  const Rect separator{78, 60, 84, 150};
  IxelDrawThemeMenuSeparator(&separator);
  Button({64, 170, 84, 236}, 0, 1, 0, kThemeAdornDefault);
  Button({64, 250, 84, 300}, 0, 2, 0, 0);
  Button({90, 170, 106, 250}, 1, 1, 1, 0);
  Button({90, 256, 106, 300}, 2, 1, 1, 0);
  Button({112, 170, 132, 236}, 5, 1, 0, 0);
  Button({112, 250, 132, 300}, 3, 1, 0, 0);
  const Rect edit{140, 174, 158, 246};
  IxelDrawThemeEditTextFrame(&edit, 1);
  IxelDrawThemeFocusRect(&edit, 1);
  const Rect list{140, 256, 176, 300};
  IxelDrawThemeListBoxFrame(&list, 1);
  const Rect tabPane{141, 20, 200, 150};
  IxelDrawThemeTabPane(&tabPane, 1);
  const Rect front{122, 24, 141, 80}, back{122, 80, 141, 136};
  IxelDrawThemeTab(&front, 3, 0, nullptr, nullptr);
  IxelDrawThemeTab(&back, 0, 0, nullptr, nullptr);
  Track(0, {208, 20, 224, 200}, true, 40);
  Track(0, {60, 312, 200, 328}, false, 70);
  Track(2, {180, 210, 200, 300}, true, 30);
  IxelDrawThemeStandaloneGrowBox(((content.right - 15) << 16) | (content.bottom - 15), 0, 0, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    IxelInitGraphics(nullptr, 0);
    char saved[4096];
    FUZZ_CHECK(getcwd(saved, sizeof saved) != nullptr);
    FUZZ_CHECK(SetThemeDir());
    char themes[4096];
    FUZZ_CHECK(getcwd(themes, sizeof themes) != nullptr);
    FUZZ_CHECK(chdir(saved) == 0);
    return std::string(themes) + "/F";
  }();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  fuzzsupport::Input in{data, size};
  while (in.size > 0) {
    std::string part = in.Part(), name;
    for (char c : part.substr(0, 100))
      if (c != '/') name += c;
    size_t length = static_cast<size_t>(in.Byte()) << 16;
    length |= static_cast<size_t>(in.Byte()) << 8;
    length |= in.Byte();
    if (length > in.size) length = in.size;
    if (!name.empty() && name != "." && name != "..")
      FUZZ_CHECK(fuzzsupport::WriteFile(folder + "/" + name, in.data, length));
    in.data += length;
    in.size -= length;
  }
  if (SetCurrentTheme("F") == 1) {
    FUZZ_CHECK(GetCurrentTheme() != nullptr);
    for (int16_t scale : {int16_t(1), int16_t(2)}) {
      GrafPtr saved = nullptr;
      GetPort(&saved);
      PortRecord* port = NewOffscreenPort(kWidth, kHeight, 32, scale);
      SetPort(port);
      DrawScene();
      DrawThemeBackgroundInto(port, kWidth, kHeight, 20);
      SetPort(saved);
      DisposePort(port);
    }
  }
  DisposeCurrentTheme();
  return 0;
}
