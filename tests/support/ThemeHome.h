// A home folder of its own for each test, so that the user's Themes folder starts empty,
// with no current theme before and after; theme setup files are written into it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace testsupport {

class ThemeHome : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", home.path.c_str(), 1);
    IxelInitGraphics(nullptr, 0);
    SetDarkModeActive(0);
    DisposeCurrentTheme();
    SetThemeStartup("", nullptr);
  }
  void TearDown() override {
    DisposeCurrentTheme();
    setenv("HOME", saved_.c_str(), 1);
  }
  std::string Themes() const { return home.path + "/.config/IXELPREF/Themes"; }
  void WriteTheme(const std::string& name, const std::string& text,
                  const std::string& file = "setup.txt") {
    std::filesystem::create_directories(Themes() + "/" + name);
    ASSERT_TRUE(testsupport::WriteFileText(Themes() + "/" + name + "/" + file, text));
  }
  TempFolder home;
  std::string saved_;
};

}  // namespace testsupport
