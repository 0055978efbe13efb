// The font table of the drawing tests: the test fonts and the music-symbol font the build
// makes (<build>/resources/Fonts/SQuarvel.ttf). Before the font file is registered the
// music font is looked for once, so that the tests can see what a missing family gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/drawing/PoliceMusicale.h"
#include "engine/hooks/RappelsFichiers.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "support/TestFonts.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/text/IxelFontNames.h"

namespace drawingtest {

// Each alert adds one line, its number and then its text. SetUp empties it after the first font
// search, so it then holds only later alerts.
inline std::string gAlerts;

// What the first search left behind, copied before the font file is registered because the second
// search overwrites the globals.
struct MissingFamily {
  int16_t police = -1;
  bool found = true;
  std::string alerts;
  bool fontZeroMappingKept = false;
};
inline MissingFamily gMissing;

inline std::string MusicFontFile() { return testsupport::BinaryDir() + "/resources/Fonts/SQuarvel.ttf"; }

class MusicFontEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    testsupport::UseTestFonts(fonts.path);
    // Set before the preference path is made, so that a path built from HOME falls in the
    // temporary folder.
    setenv("HOME", home.path.c_str(), 1);
    IxelInitGraphics(nullptr, 0);
    InitPrefFilePath();
    InitFontNumberPreferences();
    InitFontTable();
    RappelsFichiers r{};
    // A lambda without captures converts to a plain function pointer, which is why it writes to a
    // global. A null text is logged as empty.
    r.alerte = [](int16_t number, const char* text) {
      gAlerts += std::to_string(number) + " " + (text ? text : "") + "\n";
    };
    InstalleRappelsFichiers(r);
    uint8_t mapping = GetFontMappingKind(0);
    InitPoliceMusicale();
    // The failed search must leave the mapping of font 0 as it was.
    gMissing.fontZeroMappingKept = GetFontMappingKind(0) == mapping;
    gMissing.police = PoliceMusicale;
    gMissing.found = PoliceMusicaleTrouvee != 0;
    gMissing.alerts = gAlerts;
    gAlerts.clear();
    ASSERT_EQ(AjoutePoliceFichier(MusicFontFile().c_str(), 0, 0, true), noErr) << MusicFontFile();
    // This second search runs with the file registered, and its result is what the tests draw
    // with.
    InitPoliceMusicale();
  }
  void TearDown() override {
    InstalleRappelsFichiers(RappelsFichiers{});
    DisposeFontTable();
  }
  testsupport::TempFolder home;
  testsupport::TempFolder fonts;
};

// Being inline, the variable is one for the whole program, so including the header in several
// sources registers the environment once. Googletest owns and deletes it.
[[maybe_unused]] inline ::testing::Environment* const kMusicFontEnvironment =
    ::testing::AddGlobalTestEnvironment(new MusicFontEnvironment);

// A white 32-bit offscreen made current, black ink.
class WhitePort {
 public:
  WhitePort(int16_t width, int16_t height) {
    GetPort(&saved_);
    port_ = NewOffscreenPort(width, height, 32, 1);
    SetPort(port_);
    // Rows are stepped by rowBytes, which may exceed width * 4.
    for (int y = 0; y < height; ++y)
      std::memset(port_->drawBase + static_cast<int64_t>(y) * port_->rowBytes, 0xFF, static_cast<size_t>(width) * 4);
    port_->foreColor = RGBColor{0, 0, 0};
    port_->foreAlpha = 255;
    port_->backColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    port_->backAlpha = 255;
  }
  ~WhitePort() {
    // The old port is made current before this one is disposed of, so the current port is never a
    // freed one.
    SetPort(saved_);
    DisposePort(port_);
  }
  // A copy would dispose of the same port twice.
  WhitePort(const WhitePort&) = delete;
  WhitePort& operator=(const WhitePort&) = delete;
  PortRecord* operator->() const { return port_; }
  PortRecord* get() const { return port_; }
  // Dark pixels inside r (port coordinates), and their bounding box.
  int32_t Ink(const Rect& r, Rect* box = nullptr) const {
    int32_t n = 0;
    // The box starts inside out, so the first dark pixel sets all four sides; without ink it is
    // returned that way.
    Rect b{32767, 32767, -32768, -32768};
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(port_->drawBase) + static_cast<int64_t>(y) * port_->rowBytes + x * 4;
        // Dark means a mean below 128 over three bytes: 127 each gives 381 and counts, 128 each
        // gives 384 and does not. The fourth byte is ignored.
        if (p[0] + p[1] + p[2] < 3 * 128) {
          ++n;
          if (x < b.left) b.left = static_cast<int16_t>(x);
          if (y < b.top) b.top = static_cast<int16_t>(y);
          // Right and bottom are exclusive: a single pixel at x 5, y 7 gives left 5, right 6, top
          // 7, bottom 8.
          if (x + 1 > b.right) b.right = static_cast<int16_t>(x + 1);
          if (y + 1 > b.bottom) b.bottom = static_cast<int16_t>(y + 1);
        }
      }
    if (box) *box = b;
    return n;
  }
  // Only the pixels go back to white; the port's colours stay as the test set them.
  void Clear() const {
    int w = port_->portRect.right - port_->portRect.left, h = port_->portRect.bottom - port_->portRect.top;
    for (int y = 0; y < h; ++y)
      std::memset(port_->drawBase + static_cast<int64_t>(y) * port_->rowBytes, 0xFF, static_cast<size_t>(w) * 4);
  }

 private:
  GrafPtr saved_ = nullptr;
  PortRecord* port_ = nullptr;
};

}  // namespace drawingtest
