// A Dock bar placed at the bottom and at the left edge of the test X server's screen, at the
// smallest and the largest thickness, drawn with one stand-in picture for every icon, read back
// from the display window and compared with golden images.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#include "app/palettes/Dock.h"
#include "app/palettes/DockLayout.h"
#include "engine/drawing/Ecrans.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/DockPicture.h"
#include "support/GoldenImage.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

void PoseImages(DockIconDef* catalogue, PortRecord* image) {
  for (DockIconDef* e = catalogue; e->id != 0; e++) {
    e->image = image;
    for (int16_t n = 0; n < e->subIconCount && e->subIcons != nullptr; n++) e->subIcons[n].image = image;
  }
}

class DockDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One display window for the program: another suite may have opened it.
    if (!testsupport::HasDisplay() || X11DisplayWindow() != 0) return;
    SetPreferredDisplayWindowSize(640, 480);
    testsupport::OpenTestDisplayWindowWithFonts("Tessaro Dock");
  }
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    ASSERT_NE(testsupport::OutsideDisplay(), nullptr);
    ASSERT_EQ(GetScreenPortScale(), 1);
  }
};

TEST_F(DockDisplay, BottomAndLeftBarsAtBothThicknessBounds) {
  DockIconDef* catalogue = DockCatalogue();
  DockPrepareSubIcons(catalogue);
  for (DockIconDef* e = catalogue; e->id != 0; e++) {
    DockRefreshIconState(e);
    for (int16_t n = 0; n < e->subIconCount && e->subIcons != nullptr; n++) DockRefreshIconState(&e->subIcons[n]);
  }
  DockFindIcon(1)->state |= kDockSelected;  // pen 1: note values and their symbols
  PortRecord* image = testsupport::DockRingPicture();
  PoseImages(catalogue, image);
  // the Dock's screen is the display window's desktop
  Rect bureau{};
  GetDesktopBounds(&bureau);
  SetScreenRect(&bureau);
  // below the menu bar
  const Rect origine{0, 0, 1, 1};
  Rect ecran{};
  EcranDuPointAvecDocks(&origine, &ecran);
  struct Cas {
    int32_t position;
    int32_t epaisseur;
    const char* golden;
  };
  for (const Cas& c : {Cas{kDockBottom, 72, "dock_bottom_72"}, Cas{kDockBottom, 288, "dock_bottom_288"},
                       Cas{kDockLeft, 72, "dock_left_72"}, Cas{kDockLeft, 288, "dock_left_288"}}) {
    const Rect depart{100, 100, 172, 400};
    WindowPtr w = NewWindow(nullptr, &depart, "", true, 2, kInFront, false, nullptr);
    ASSERT_NE(w, nullptr);
    DockResources res{};
    res.window = w;
    res.groupDefs = DockGroupDefs();
    res.sectionDefs = DockSectionDefs();
    res.catalogue = catalogue;
    res.animDefs = DockAnimDefs();
    const int32_t longueur = c.position == kDockLeft ? ecran.bottom - ecran.top : ecran.right - ecran.left;
    DockBar* bar = BuildDockBar(longueur, 137, kDockTop, &res);
    ASSERT_NE(bar, nullptr);
    UpdatePlatformInputState(0, Point{240, 630}, 0);  // away from both bars
    DockSetGeometry(bar, c.position, longueur, c.epaisseur);
    Rect contenu{};
    GetWindowContentBounds(w, &contenu);
    if (c.position == kDockBottom) {
      EXPECT_EQ(contenu.bottom, ecran.bottom) << c.golden;
      EXPECT_EQ(contenu.bottom - contenu.top, c.epaisseur);
    } else {
      EXPECT_EQ(contenu.left, ecran.left) << c.golden;
      EXPECT_EQ(contenu.top, ecran.top);
      EXPECT_EQ(contenu.right - contenu.left, c.epaisseur);
    }
    Rect marges{};
    GetReservedScreenMargins(&marges);
    EXPECT_EQ(c.position == kDockBottom ? marges.bottom : marges.left, c.epaisseur);
    ProcessUpdateRects();
    DockRedraw(bar);
    ProcessUpdateRects();
    EXPECT_TRUE(testsupport::MatchesGolden(c.golden, testsupport::ReadDisplayWindow(contenu), 8, 200));
    DisposeDockBar(bar);
    DisposeWindow(w);
    ProcessUpdateRects();
  }
  SetReservedScreenMargins(nullptr);
  PoseImages(catalogue, nullptr);
  DisposePort(image);
}

}  // namespace
