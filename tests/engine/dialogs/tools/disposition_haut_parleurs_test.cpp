// The speaker layout dialog: which bits a click switches, Cancel and OK, the frames of small
// speakers and the test's circling pans.
#include "engine/dialogs/tools/DispositionHautParleurs.h"

#include <gtest/gtest.h>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/ScoreHelpers.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

Point Centre(const Rect& r) { return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)}; }

TEST(DispositionHautParleurs, AClickSwitchesItsSpeakerAndItsPairOnly) {
  const Rect r{0, 0, 200, 300};
  struct Cas {
    int speaker;
    uint32_t bits;
  };
  // Front right with front left, low frequency alone, either side or back speaker with its twin.
  const Cas cas[] = {{1, 0x3}, {0, 0x3}, {2, 0x4}, {3, 0x100}, {4, 0x8}, {5, 0x600}, {6, 0x600}, {7, 0x30}, {8, 0x30}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.speaker);
    EXPECT_EQ(CliqueHautParleurs(r, Centre(RectHautParleur(r, c.speaker)), 0x3F), 0x3Fu ^ c.bits);
  }
  // The listener's place holds no speaker.
  EXPECT_EQ(CliqueHautParleurs(r, Point{100, 150}, 0x3F), 0x3Fu);
  // Fractions of the size, truncated: front right of 300 x 200 is 216..240 across, 20..52 down.
  const Rect fr = RectHautParleur(r, 1);
  EXPECT_EQ(fr.left, 216);
  EXPECT_EQ(fr.top, 20);
  EXPECT_EQ(fr.right, 240);
  EXPECT_EQ(fr.bottom, 52);
}

uint32_t Pixel(PortRecord* port, int16_t x, int16_t y) {
  uint8_t r, g, b, a;
  GetPortPixel(port, x, y, &r, &g, &b, &a);
  return (uint32_t(r) << 16) | (g << 8) | b;
}
uint32_t Palette(int16_t n) {
  RGBColor c;
  GetPaletteColor(n, &c);
  return (uint32_t(c.red >> 8) << 16) | ((c.green >> 8) << 8) | (c.blue >> 8);
}

// In a 100-pixel picture a speaker is 8 pixels wide: a square frame in its state's colour, the
// inside in its own colour when on.
TEST(DispositionHautParleurs, ASmallSpeakerGetsASquareFrameInItsStateColour) {
  testsupport::CurrentDrawingPort port(100, 100);
  const Rect r{0, 0, 100, 100};
  const Rect avant = RectHautParleur(r, 0);  // front left: 20..28 across, 10..26 down
  ASSERT_LT(avant.right - avant.left, 10);
  const int16_t x = static_cast<int16_t>(avant.right - 1), y = static_cast<int16_t>((avant.top + avant.bottom) / 2);
  DrawSpeakerLayout(&r, 0);
  EXPECT_EQ(Pixel(port.get(), x, y), Palette(247));
  DrawSpeakerLayout(&r, 0x1);
  EXPECT_EQ(Pixel(port.get(), x, y), Palette(254));
  EXPECT_EQ(Pixel(port.get(), static_cast<int16_t>(avant.left + 4), y), Palette(225));
}

class DialogueHautParleurs : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::ScriptDialogue script;
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
  }
  // A click at the centre of speaker i of the dialog's picture.
  static void Clic(DialogPtr d, int i) {
    Rect image{};
    GetItemRect(d, 3, &image);
    Point p = Centre(RectHautParleur(image, i));
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(&d->window.port);
    LocalToGlobal(&p);
    SetPort(avant);
    UpdatePlatformInputState(0, p, 0);
  }
};

// Clicks edit the mask; Cancel gives the mask passed in, OK the edited one.
TEST_F(DialogueHautParleurs, CancelGivesTheMaskBackAndOkTheEditedOne) {
  for (const int16_t fin : {int16_t{2}, int16_t{1}}) {
    SCOPED_TRACE(fin);
    script = testsupport::ScriptDialogue{};
    script.pas = {{3, [](DialogPtr d) { Clic(d, 1); }}, {3, [](DialogPtr d) { Clic(d, 4); }}, {fin, nullptr}};
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    EXPECT_EQ(SpeakerLayoutDialog(0x3F), fin == 1 ? 0x3Fu ^ 0x3 ^ 0x8 : 0x3Fu);
  }
}

// The circling staff: a quarter turn at the start (in front), a half turn two whole notes later
// (behind), back in front after four.
TEST(DispositionHautParleurs, TheTestStaffCirclesOnceEveryFourWholeNotes) {
  struct Cas {
    int32_t tick;
    int16_t pan, frontBack;
  };
  const Cas cas[] = {{0, 63, 0}, {161280, 127, 63}, {322560, 64, 127}, {645120, 63, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.tick);
    int16_t pan = -1, fb = -1;
    PanoramiquesTestHautParleurs(AngleTestHautParleurs(c.tick), &pan, &fb);
    EXPECT_NEAR(pan, c.pan, 1);
    EXPECT_NEAR(fb, c.frontBack, 1);
  }
}

}  // namespace
