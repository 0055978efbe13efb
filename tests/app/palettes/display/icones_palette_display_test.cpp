// A palette button of each kind DessineIconePalette draws, plain and pressed, into a white
// offscreen: a glyph of the music font (the quarter note), a picture of the icon set (the
// duration palette's picture 249), a text of list 103 (the jumps' "D.S.") and a tuplet ratio
// (3:2), against their golden image.
#include <gtest/gtest.h>

#include <string>

#include "app/palettes/PalettesNotes.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/PoliceMusicale.h"
#include "toolkit/images/IxelPngCodec.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/core/IxelHooks.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/GoldenImage.h"
#include "support/ScoreHelpers.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

class IconesPalette : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    // One display window for the program: another suite may have opened it with the fonts.
    if (X11DisplayWindow() == 0) {
      SetPreferredDisplayWindowSize(640, 480);  // the size the dock's suite asks
      testsupport::OpenTestDisplayWindowWithFonts("Tessaro palette icons");
    }
    static bool musique = false;
    if (!musique) {
      musique = AjoutePoliceFichier((testsupport::BinaryDir() + "/resources/Fonts/SQuarvel.ttf").c_str(), 0, 0, true) == noErr;
      InitPoliceMusicale();
    }
  }
  RessourcesApplication res;
  JeuPictures avant = nullptr;
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    ASSERT_GT(res.ref, 0);
    IxelAppHooks hooks{};
    hooks.decodeImage = PortFromPNGHandle;  // the shell's picture decoder
    InstallIxelHooks(hooks);
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);  // the build tree's icons
    avant = InstallePictures(ChargeJeuPictures("", ""));
    ASSERT_GE(IndexPicture(249, 1), 0);
  }
  void TearDown() override {
    LiberePictures();
    InstallePictures(avant);
    InstallIxelHooks(IxelAppHooks{});
  }
};

TEST_F(IconesPalette, EachKindOfButtonPlainAndPressed) {
  constexpr int16_t kW = 36, kH = 41;
  const struct {
    int16_t code;
    float dx, dy, size;
    int16_t font;
  } boutons[] = {
      {113, 2, -13, 54, kNumeroPoliceMusicale},  // the quarter note's glyph
      {1249, 0, 0, 0, 0},                        // picture 249
      {2003, 0, 4, 10, 3},                       // string 3 of list 103
      {3302, 0, -12, 54, 0},                     // three in the time of two
  };
  constexpr int16_t n = sizeof boutons / sizeof boutons[0];
  PortRecord* port = NewOffscreenPort(n * kW, 2 * kH, 32, 1);
  ASSERT_NE(port, nullptr);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(port);
  const Rect tout{0, 0, static_cast<int16_t>(2 * kH), static_cast<int16_t>(n * kW)};
  ForeColor(kWhiteColor);
  PaintRect(&tout);
  for (int16_t k = 0; k < n; ++k)
    for (int16_t presse = 0; presse < 2; ++presse) {
      const Rect r{static_cast<int16_t>(presse * kH), static_cast<int16_t>(k * kW), static_cast<int16_t>((presse + 1) * kH),
                   static_cast<int16_t>((k + 1) * kW)};
      DessineIconePalette(boutons[k].code, presse != 0, &r, boutons[k].font, boutons[k].dx, boutons[k].dy, boutons[k].size);
    }
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, n * kW, 2 * kH, port->rowBytes);
  SetPort(saved);
  DisposePort(port);
  EXPECT_TRUE(testsupport::MatchesGolden("palette_icones_boutons", image, 40, 20));
}

}  // namespace
