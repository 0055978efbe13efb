// Button-drawn dialog items, button faces and the activity of control parts.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/drawing/BoutonsDialogue.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/drawing/DessinPartition.h"
#include "engine/drawing/JeuPictures.h"
#include "support/DialogScript.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeControls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

// Copies the four bytes of one 32-bit pixel and drops the top byte, so white compares as 0xFFFFFF
// whatever that byte holds. Rows are stepped by rowBytes, which may exceed width times 4. Nothing
// checks x and y: callers must stay inside the port.
uint32_t Pixel(PortRecord* port, int x, int y) {
  uint32_t p = 0;
  std::memcpy(&p, port->drawBase + y * port->rowBytes + x * 4, 4);
  return p & 0xFFFFFF;
}

// The loop limits repeat the fixture's 120 by 60 port, so the two sizes must change together.
int Changed(PortRecord* port) {
  int n = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) n += Pixel(port, x, y) != 0xFFFFFF;
  return n;
}

class Boutons : public ::testing::Test {
 protected:
  // Paints through the current port, whereas Changed reads the port it is given; both must be the
  // same port for the white baseline to count.
  void Clear() {
    ForeColor(30);
    PaintRect(&port.get()->portRect);
  }
  testsupport::CurrentDrawingPort port{120, 60};
};

TEST_F(Boutons, OnlyTheThreeButtonKindsDraw) {
  // Rect fields run top, left, bottom, right: this button is 100 wide and 30 high.
  const Rect r{10, 10, 40, 110};
  for (int16_t kind : {0, 1, 3}) {
    Clear();
    DessineTitreControleTheme(nullptr, &r, "OK", false, false, kind);
    EXPECT_GT(Changed(port.get()), 100) << kind;
  }
  for (int16_t kind : {2, 4, -1}) {
    Clear();
    DessineTitreControleTheme(nullptr, &r, "OK", false, false, kind);
    EXPECT_EQ(Changed(port.get()), 0) << kind;
  }
}

TEST_F(Boutons, StandardCallbacksOnlyForTheButtonKinds) {
  DialogPtr d = testsupport::DialogOfUserItems(3);
  ASSERT_NE(d, nullptr);
  struct Cas {
    int16_t item, kind;
    bool draws;
  } cas[] = {{1, 0, true}, {2, 3, true}, {3, 2, false}};
  for (const Cas& c : cas) {
    testsupport::SetItemRect(d, c.item, Rect{10, 10, 40, 110});
    SetItemStdCallback(d, c.item, c.kind);
  }
  for (const Cas& c : cas) {
    // Makes the fixture's port current again on each pass, since Clear paints whichever port is
    // current and the count below reads this one.
    SetPort(port.get());
    Clear();
    DessineItemDialogue(d, c.item);
    EXPECT_EQ(Changed(port.get()) > 0, c.draws) << c.item;
  }
  DisposeDialog(d);
}

TEST_F(Boutons, DisabledButtonsAreVeiled) {
  const Rect r{10, 10, 40, 110};
  Clear();
  DessineBouton(&r, 0, false, true);
  // (60, 25) is the centre of the button: (10 + 110) / 2 across and (10 + 40) / 2 down. Both
  // samples must come from the same point to be comparable.
  const uint32_t enabled = Pixel(port.get(), 60, 25);
  Clear();
  DessineBouton(&r, 0, false, false);
  const uint32_t veiled = Pixel(port.get(), 60, 25);
  EXPECT_GT(veiled & 0xFF, enabled & 0xFF);
  EXPECT_NE(veiled, enabled);
}

TEST(PartiesActives, EnabledUnlessSwitchedOff) {
  const Rect bounds{0, 0, 100, 100};
  WindowPtr w = NewWindow(nullptr, &bounds, nullptr, false, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
  const Rect r{10, 10, 26, 90};
  ControlHandle c = NewControl(w, &r, "", false, 0, 0, 10, kScrollBarProc, FourCC("Scro"));
  EXPECT_TRUE(IsScrollBar(c));
  EXPECT_TRUE(IsPartieActive(c, 20));
  // The switch belongs to one part of one control: part 20 goes off while part 21 stays active.
  SetPartieActive(c, 20, false);
  EXPECT_FALSE(IsPartieActive(c, 20));
  EXPECT_TRUE(IsPartieActive(c, 21));
  SetPartieActive(c, 20, true);
  EXPECT_TRUE(IsPartieActive(c, 20));
  // A null control counts as active and accepts being switched off without effect, but is no
  // scroll bar.
  EXPECT_TRUE(IsPartieActive(nullptr, 20));
  SetPartieActive(nullptr, 20, false);
  EXPECT_FALSE(IsScrollBar(nullptr));
  DisposeWindow(w);
}

int gChanges = 0;
// Counts calls for the indicator part and ignores other parts. The total is global, so a test
// resets it before measuring.
void CountChange(ControlHandle, int16_t part) { gChanges += part == kControlIndicatorPart; }

class BarresNumerotees : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{0, 0, 100, 300};
    window = NewWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    DisposeWindow(window);
    // The scripted mouse path outlives the fixture, so it is removed here to keep a later drag
    // from following it.
    SetSuiviSouris(nullptr, 0);
  }
  testsupport::CurrentDrawingPort port{300, 100};
  WindowPtr window = nullptr;
};

TEST_F(BarresNumerotees, ThumbsShowTheValuePlusOne) {
  const Rect r{20, 10, 36, 250};
  ControlHandle bar = NouvelleBarreNumerotee(window, &r, 0, 0, 9, 0, nullptr);
  ASSERT_NE(bar, nullptr);
  // The reference passed as 0 reads back as -1, and the label is the value less that reference: 0
  // shows "1" and 9 shows "10".
  EXPECT_EQ(GetControlReferenceValue(bar), -1);
  Rect first, last;
  char text[256];
  ASSERT_TRUE(PouceBarreNumerotee(bar, &first, text));
  EXPECT_STREQ(text, "1");
  // Emptied after creation, so the "10" searched for can come only from the redraw that
  // SetControlValue causes.
  IxelDrawLogClear();
  SetControlValue(bar, 9);
  EXPECT_NE(std::string(IxelDrawLogText()).find("DessineTexteCentre \"10\""), std::string::npos) << IxelDrawLogText();
  ASSERT_TRUE(PouceBarreNumerotee(bar, &last, text));
  EXPECT_STREQ(text, "10");
  EXPECT_GT(last.left, first.left);
  // The theme's own thumb for reference -2 and for an empty range.
  ControlHandle plain = NouvelleBarreNumerotee(window, &r, 0, 0, 9, -2, nullptr);
  EXPECT_FALSE(PouceBarreNumerotee(plain, nullptr, text));
  IxelDrawLogClear();
  ControlHandle empty = NouvelleBarreNumerotee(window, &r, 5, 5, 5, 0, nullptr);
  EXPECT_FALSE(PouceBarreNumerotee(empty, nullptr, text));
  const std::string log = IxelDrawLogText();
  EXPECT_NE(log.find("DrawThemeTrack kind 0 value 5 enable 2"), std::string::npos) << log;
  EXPECT_EQ(log.find("DessineTexteCentre"), std::string::npos) << log;
}

TEST_F(BarresNumerotees, DragsReachTheMaximumAndReportOnlyChanges) {
  const Rect r{20, 10, 36, 250};
  ControlHandle bar = NouvelleBarreNumerotee(window, &r, 0, 0, 9, 0, CountChange);
  Rect thumb;
  ASSERT_TRUE(PouceBarreNumerotee(bar, &thumb, nullptr));
  // Presses the button two units inside the thumb's corner, so that the drag starts on the thumb
  // itself. Points are given as vertical, then horizontal.
  UpdatePlatformInputState(0, Point{static_cast<int16_t>(thumb.top + 2), static_cast<int16_t>(thumb.left + 2)}, 1);
  // All three points lie level with the bar (28 is within 20 to 36) but beyond its right end at
  // 250. The first takes the value from 0 to 9 and the others leave it there, hence a single
  // reported change.
  const Point path[] = {{28, 400}, {28, 420}, {28, 430}};
  SetSuiviSouris(path, 3);
  gChanges = 0;
  EXPECT_EQ(DefinitionBarreNumerotee(0, bar, kDragCntl, 1), 1);
  EXPECT_EQ(GetControlValue(bar), 9);
  EXPECT_EQ(gChanges, 1);
  EXPECT_EQ(IxelGetControlHilite(bar), 0);
  // Releases the simulated button, which would otherwise still be down for whatever runs next.
  UpdatePlatformInputState(0, Point{0, 0}, 0);
}

int gRedessins = 0;
void CompteRedessin(DialogPtr, int16_t) { ++gRedessins; }

TEST_F(BarresNumerotees, DialogItemsBecomeControls) {
  DialogPtr d = testsupport::DialogOfUserItems(5);
  testsupport::SetItemRect(d, 1, Rect{20, 10, 36, 250});
  testsupport::SetItemRect(d, 2, Rect{50, 10, 66, 250});
  testsupport::SetItemRect(d, 3, Rect{80, 10, 180, 250});
  testsupport::SetItemRect(d, 4, Rect{190, 10, 290, 250});
  testsupport::SetItemRect(d, 5, Rect{0, 300, 10, 310});
  // Item 5 never becomes a control; it counts the redraws that clicks on the scroll bar ask for.
  DefAfficheItem(d, 5, CompteRedessin);
  ControlHandle held = nullptr;

  ControlHandle bar = CreateNumericField(d, 1, 0, 0, 9, 0, nullptr);
  ASSERT_NE(bar, nullptr);
  GetDialogItemAsControl(d, 1, &held);
  EXPECT_EQ(held, bar);
  char text[256];
  ASSERT_TRUE(PouceBarreNumerotee(bar, nullptr, text));
  EXPECT_STREQ(text, "1");
  SetControlValue(bar, 9);
  ASSERT_TRUE(PouceBarreNumerotee(bar, nullptr, text));
  EXPECT_STREQ(text, "10");

  // One click on an arrow steps by one, clamped, and redraws the remembered item.
  ControlHandle sb = CreateScrollBarInItem(d, 2, 3, 0, 4);
  ASSERT_NE(sb, nullptr);
  EXPECT_TRUE(IsScrollBar(sb));
  EXPECT_TRUE((*sb)->visible);
  UpdatePlatformInputState(0, Point{0, 0}, 0);
  // Both points are level with item 2 (50 to 66) and a few units inside its ends at 10 and 250,
  // where the arrows are.
  const Point right{58, 245}, left{58, 14};
  gRedessins = 0;
  // Measures how many draw calls one redraw makes, so the counts below are multiples of it and do
  // not assume one.
  RedessineItem(d, 5);
  const int parRedessin = gRedessins;
  gRedessins = 0;
  // Starting at 3 with a maximum of 4, the clicks give 4, 4 and 4. The clamped clicks still redraw
  // the item, so three redraws are expected.
  for (int i = 0; i < 3; ++i) TraiteClicControle(d, 5, right);
  EXPECT_EQ(GetControlValue(sb), 4);
  EXPECT_EQ(gRedessins, 3 * parRedessin);
  TraiteClicControle(d, 5, left);
  EXPECT_EQ(GetControlValue(sb), 3);
  TraiteClicControle(d, 0, Point{150, 290});  // no control there
  EXPECT_EQ(gRedessins, 4 * parRedessin);

  OngletRecord tabs[3] = {};
  const char* names[] = {"General", "Sound", "View"};
  for (int i = 0; i < 3; ++i) std::strcpy(tabs[i].title, names[i]);
  ControlHandle t = CreeControleOnglets(d, 3, 1, tabs, 3);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((*t)->procId, kTabsProc);
  // The 1 passed at creation reads back as 2: the argument counts tabs from zero, the control's
  // value from one.
  EXPECT_EQ(GetControlValue(t), 2);
  EXPECT_EQ(GetControl32BitMaximum(t), 3);
  char info[260];
  // In and out: it gives the buffer's capacity and comes back as the item's length, which is why
  // it is set again before the font style is fetched. The tab's title starts at byte 4 of its
  // record.
  int32_t size = sizeof info;
  ASSERT_EQ(GetCollectionItem((*t)->properties, FourCC("tabi"), 3, &size, info), noErr);
  EXPECT_EQ(size, 260);
  EXPECT_STREQ(info + 4, "View");
  ControlFontStyleRec style{};
  size = sizeof style;
  ASSERT_EQ(GetCollectionItem((*t)->properties, FourCC("font"), 0, &size, &style), noErr);
  EXPECT_EQ(style.size, 9);
  EXPECT_EQ(style.face, 1);

  InstallItemDrawProc(d, 4);
  GetDialogItemAsControl(d, 4, &held);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ((*held)->procId, kUserPaneProc);
  IxelDrawLogClear();
  Draw1Control(held);
  // The logged frame is item 4's rectangle drawn in by 2 on each side, as left, top, right,
  // bottom: 10 + 2, 190 + 2, 250 - 2, 290 - 2.
  EXPECT_NE(std::string(IxelDrawLogText()).find("FrameRect 12 192 248 288"), std::string::npos) << IxelDrawLogText();
  DisposeDialog(d);
}

}  // namespace
