// A home folder of its own for each test, so that the user's Themes folder starts empty,
// with no current theme before and after; theme setup files are written into it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/DrawingPort.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestFonts.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace testsupport {

// An opaque cell of one colour (0xRRGGBB) as the current theme's 'tico' or 'tbed' item.
inline void AddThemeCell(const char* tag, int32_t id, int16_t w, int16_t h, uint32_t rgb) {
  std::vector<uint8_t> item(6 + 8 * static_cast<size_t>(w * h));
  const int16_t opaque = 1;
  std::memcpy(item.data(), &w, 2);
  std::memcpy(item.data() + 2, &h, 2);
  std::memcpy(item.data() + 4, &opaque, 2);
  const size_t n = static_cast<size_t>(w * h);
  for (size_t i = 0; i < n; ++i) {
    uint8_t* c = item.data() + 6 + 4 * i;
    c[0] = rgb & 0xFF, c[1] = (rgb >> 8) & 0xFF, c[2] = (rgb >> 16) & 0xFF, c[3] = 255;
    std::memset(item.data() + 6 + 4 * n + 4 * i, 255, 4);
  }
  const OSType type = (static_cast<OSType>(tag[0]) << 24) | (static_cast<OSType>(tag[1]) << 16) |
                      (static_cast<OSType>(tag[2]) << 8) | static_cast<OSType>(tag[3]);
  AddCollectionItem(GetCurrentTheme(), type, id, static_cast<int32_t>(item.size()), item.data());
}

class ThemeHome : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", home.path.c_str(), 1);
    IxelInitGraphics(nullptr, 0);
    DisposeCurrentTheme();
    SetDarkModeActive(0);
    SetThemeStartup("", nullptr);
  }
  void TearDown() override {
    DisposeCurrentTheme();
  }
  // The preferences folder as the toolkit finds it: under an absolute $XDG_CONFIG_HOME, else
  // the home's .config.
  std::string Themes() const {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    return (xdg != nullptr && xdg[0] == '/' ? std::string(xdg) : home.path + "/.config") + "/IXELPREF/Themes";
  }
  void WriteTheme(const std::string& name, const std::string& text,
                  const std::string& file = "setup.txt") {
    std::filesystem::create_directories(Themes() + "/" + name);
    ASSERT_TRUE(testsupport::WriteFileText(Themes() + "/" + name + "/" + file, text));
  }
  TempFolder home;
};

// A current theme "F" whose system font is DejaVu Sans at 15 pixels in italic and whose
// push-button font is DejaVu Sans at 20 pixels in bold, with the test fonts; a drawing port
// made after it.
class ThemeFontsHome : public ThemeHome {
 protected:
  void SetUp() override {
    ThemeHome::SetUp();
    static TempFolder fonts;
    UseTestFonts(fonts.path);
    InitFontNumberPreferences();
    InitFontTable();
    WriteTheme("F", "FONT SYSTEM DejaVu Sans,15px,Italic\nFONT PUSHBUTTON DejaVu Sans,20px,Bold\n");
    ASSERT_EQ(SetCurrentTheme("F"), 1);
    port = std::make_unique<CurrentDrawingPort>();
  }
  void TearDown() override {
    port.reset();
    ThemeHome::TearDown();
  }
  std::unique_ptr<CurrentDrawingPort> port;
};

}  // namespace testsupport
