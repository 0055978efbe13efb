// The font table of the text tests, built once per test program from the test font set and
// two generated fonts: "Sym Eighty" (80 characters from U+F000, and A-Z) and "Sym
// Seventy Six" (76 from U+F000, and A-Z), regular only, boxes 600/1000 em wide.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "support/TestFonts.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/text/IxelFontNames.h"

namespace texttest {

class FontEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string folder = fonts.Sub("generated");
    testsupport::RunProgram({"mkdir", "-p", folder});
    std::string script = testsupport::SourceDir() + "/tests/support/make_test_font.py";
    ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", script, folder + "/sym80.ttf", "Sym Eighty", "F000",
                                       "80", "41", "26"}),
              0);
    ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", script, folder + "/sym76.ttf", "Sym Seventy Six",
                                       "F000", "76", "41", "26"}),
              0);
    testsupport::UseTestFonts(fonts.path, folder);
    setenv("HOME", home.path.c_str(), 1);
    InitPrefFilePath();
    InitFontNumberPreferences();
    InitFontTable();
  }
  void TearDown() override { DisposeFontTable(); }
  testsupport::TempFolder home;
  testsupport::TempFolder fonts;
};

[[maybe_unused]] inline ::testing::Environment* const kFontEnvironment =
    ::testing::AddGlobalTestEnvironment(new FontEnvironment);

// A 32-bit offscreen made current with a font and size.
class TextPort {
 public:
  TextPort(int16_t width, int16_t height) {
    GetPort(&saved_);
    port_ = NewOffscreenPort(width, height, 32, 1);
    SetPort(port_);
  }
  ~TextPort() {
    SetPort(saved_);
    DisposePort(port_);
  }
  PortRecord* operator->() const { return port_; }
  PortRecord* get() const { return port_; }
  void Font(const char* family, float size, uint8_t face = 0) {
    port_->txFont = FontNameToID(family);
    port_->txSize = size;
    port_->txFace = face;
  }

 private:
  GrafPtr saved_ = nullptr;
  PortRecord* port_ = nullptr;
};

}  // namespace texttest
