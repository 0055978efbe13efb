// Controls: creation and values, 'CNTL' resources, embedding, hit tests and tracking.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/DrawingPort.h"
#include "support/TempFolder.h"
#include "support/TestFonts.h"
#include "support/ThemeHome.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/themes/IxelThemeBrushes.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/windows/IxelDrag.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/IxelCFString.h"

namespace {

// Gives each test a hidden 400 by 300 window and a current drawing port. The port is a member, so
// it exists before SetUp creates the window and is still there when TearDown disposes of it.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{0, 0, 300, 400};
    window = NewWindow(nullptr, &bounds, nullptr, false, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override { DisposeWindow(window); }
  // Controls start hidden, so a test that draws or hit-tests one first calls ShowControl or sets
  // its visible field. Rect lists top, left, bottom, right: the default is 100 wide and 20 high.
  ControlHandle Make(int16_t procId, Rect r = Rect{10, 10, 30, 110}, int32_t value = 0,
                     int32_t minimum = 0, int32_t maximum = 100) {
    return NewControl(window, &r, "Title", false, value, minimum, maximum, procId, 0);
  }
  testsupport::CurrentDrawingPort port;
  WindowPtr window = nullptr;
};

TEST_F(Controls, CreationClampsTheValueMaximumLastAndSettingMinimumLast) {
  ControlHandle c = Make(kThemePushButtonProc, Rect{10, 10, 30, 110}, 150, 0, 100);
  EXPECT_EQ(GetControlValue(c), 100);
  // With the limits crossed, the order of clamping shows. On creation 7 is raised to the minimum
  // 10 and then cut to the maximum 5; the SetControlValue below cuts first and raises last, which
  // gives 10.
  ControlHandle d = Make(kThemeScrollBarProc, Rect{10, 10, 26, 110}, 7, 10, 5);
  EXPECT_EQ(GetControlValue(d), 5);
  SetControlValue(d, 7);
  EXPECT_EQ(GetControlValue(d), 10);

  SetControl32BitMaximum(c, 50);
  EXPECT_EQ(GetControlValue(c), 50);
  // The new minimum lies above the maximum of 50, and the value follows the minimum.
  SetControl32BitMinimum(c, 60);
  EXPECT_EQ(GetControlValue(c), 60);
  SetControl16BitValue(c, 0x1FFFF);  // truncated to -1, raised to the minimum
  EXPECT_EQ(GetControlValue(c), 60);
  // -1 is within -5..5 and is stored as it is; the 16-bit getter returns its low half as an
  // unsigned number, 65535.
  ControlHandle e = Make(kSliderProc, Rect{0, 0, 10, 100}, -1, -5, 5);
  EXPECT_EQ(GetControl16BitValue(e), 65535);
  SetControlValue(nullptr, 3);  // reported, nothing changes
  EXPECT_EQ(GetControlValue(nullptr), 0);
}

TEST_F(Controls, ProcedureNumbersChooseTheDefinition) {
  // The low four bits of a procedure number are the variant and the rest names the family: 55 is
  // 48 + 7. A number that no definition takes, such as 999, is kept whole.
  ControlHandle slider = Make(55);
  EXPECT_EQ((*slider)->procId, 48);
  EXPECT_EQ((*slider)->variant, 7);
  EXPECT_EQ((*slider)->isUserItem, 0);
  ControlHandle user = Make(999);
  EXPECT_EQ((*user)->procId, 999);
  EXPECT_EQ((*user)->isUserItem, 1);
  EXPECT_EQ((*user)->defProc, UserItemDefProc);

  uint32_t features = 0;
  GetControlFeatures(Make(kThemeCheckBoxProc), &features);
  EXPECT_EQ(features, kControlFeatureHighlightTracking);
  GetControlFeatures(Make(kStaticTextProc), &features);
  EXPECT_EQ(features, 0u);
  EXPECT_EQ((*Make(kThemePushButtonProc))->justification, 1);
  EXPECT_EQ((*window->rootControl)->ownerWindow, window);
}

TEST_F(Controls, HitTestsAnswerTheirParts) {
  ControlHandle button = Make(kThemePushButtonProc);
  ShowControl(button);
  EXPECT_EQ(IxelTestControl(button, Point{20, 20}), kControlButtonPart);
  // The control's "size" data changes the part it answers: the same point now gives the check box
  // part instead of the button part.
  const int16_t size2 = 2;
  SetControlData(button, 0, FourCC("size"), sizeof size2, &size2);
  EXPECT_EQ(IxelTestControl(button, Point{20, 20}), kControlCheckBoxPart);
  EXPECT_EQ(IxelTestControl(button, Point{200, 20}), 0);
  // The point was a hit a moment ago, so the 0 comes from the highlight value alone. Tracking must
  // return at once as well, although no mouse button state was set up.
  HiliteControl(button, 254);
  EXPECT_EQ(IxelTestControl(button, Point{20, 20}), 0);
  EXPECT_EQ(IxelTrackControl(button, Point{20, 20}, nullptr), 0);
  HiliteControl(button, 255);
  EXPECT_EQ(IxelTrackControl(button, Point{20, 20}, nullptr), 0);

  // A vertical scroll bar 16 wide: arrows at both ends, the thumb at the top at value 0.
  ControlHandle bar = Make(kThemeScrollBarProc, Rect{50, 200, 250, 216}, 0, 0, 10);
  ShowControl(bar);
  // Points are vertical first. The arrows take 50..66 and 234..250 and the thumb sits at 66..82,
  // so 70 hits the thumb, 200 the track below it, and 40 lies above the bar.
  struct Case {
    Point p;
    int16_t part;
  } cases[] = {{{55, 208}, 20}, {{245, 208}, 21}, {{70, 208}, 129}, {{200, 208}, 23}, {{40, 208}, 0}};
  for (const Case& c : cases) EXPECT_EQ(IxelTestControl(bar, c.p), c.part) << c.p.v;
  ControlHandle found = nullptr;
  EXPECT_EQ(IxelFindControl(Point{245, 208}, window, &found), 21);
  EXPECT_EQ(found, bar);
  // A miss must also reset the output control, which still holds the bar from the call before.
  EXPECT_EQ(IxelFindControl(Point{290, 390}, window, &found), 0);
  EXPECT_EQ(found, nullptr);
}

TEST_F(Controls, EmptyTracksRunInactive) {
  ControlHandle slider = Make(kSliderProc, Rect{0, 0, 16, 200}, 3, 3, 3);
  ShowControl(slider);
  EXPECT_EQ(IxelTestControl(slider, Point{8, 8}), 0);
  // The highlight is still 0, so the missing hit comes from the empty range 3..3 and not from a
  // disabled control.
  EXPECT_EQ((*slider)->hilite, 0);
  ThemeTrackDrawInfo info;
  FillTrackInfo(&info, slider);
  EXPECT_EQ(info.kind, 2);
  EXPECT_EQ(info.attributes, 1 | 4);
  (*slider)->hilite = 255;
  FillTrackInfo(&info, slider);
  EXPECT_EQ(info.enableState, 1);
}

TEST_F(Controls, TabsShowOnlyTheirRange) {
  ControlHandle tabs = Make(kTabsProc, Rect{0, 0, 100, 300}, 2, 2, 3);
  for (int16_t n = 1; n <= 3; n++) {
    // The tab's name starts at byte 4 of the record and ends with a zero. Names are set for tabs 1
    // to 3, while the control's range is 2..3, so tab 1 has a name but no place.
    char record[8] = {0, 0, 0, 0, 'T', static_cast<char>('0' + n), 0, 0};
    SetControlData(tabs, n, FourCC("tabi"), sizeof record, record);
  }
  ShowControl(tabs);
  // Each tab is its name (two characters of 7 pixels at size 12) plus 12 wide.
  const int16_t width = static_cast<int16_t>(IxelUTF8StringWidth("T2") + 12);
  // With a width of 2 * 7 + 12 = 26, the points lie at 2, 28 and 54: the first tab shown is number
  // 2, then 3, then nothing. The last check is at height 50, below the strip.
  EXPECT_EQ(IxelTestControl(tabs, Point{5, 2}), 2);
  EXPECT_EQ(IxelTestControl(tabs, Point{5, static_cast<int16_t>(width + 2)}), 3);
  EXPECT_EQ(IxelTestControl(tabs, Point{5, static_cast<int16_t>(2 * width + 2)}), 0);
  EXPECT_EQ(IxelTestControl(tabs, Point{50, 2}), 0);
}

TEST_F(Controls, EmbeddingMovesOneLevelAndDisposesDown) {
  ControlHandle pane = Make(kUserPaneProc, Rect{0, 0, 200, 200});
  ControlHandle inner = Make(kUserPaneProc, Rect{10, 10, 100, 100});
  ControlHandle leaf = Make(kThemeCheckBoxProc, Rect{20, 20, 40, 90});
  // The embedder is found from the bounds, and the order matters: inner must already be in pane
  // before leaf looks for its innermost surrounding pane.
  FindEnclosingEmbedder(inner, window);
  FindEnclosingEmbedder(leaf, window);
  EXPECT_EQ((*inner)->parentControl, pane);
  EXPECT_EQ((*leaf)->parentControl, inner);
  uint16_t count = 0;
  CountSubControls(window->rootControl, &count);
  // Sub-controls are counted one level deep, so the root sees pane alone. Indexes start at 1, and
  // one past the last gives paramErr.
  EXPECT_EQ(count, 1);
  ControlHandle sub = nullptr;
  EXPECT_EQ(GetIndexedSubControl(pane, 1, &sub), noErr);
  EXPECT_EQ(sub, inner);
  EXPECT_EQ(GetIndexedSubControl(pane, 2, &sub), paramErr);

  // Pane moves from 0,0 to left 5, top 7, and its direct child shifts by the same amount, from
  // 10,10 to 15,17.
  MoveControl(pane, 5, 7);
  EXPECT_EQ((*inner)->bounds.left, 15);
  EXPECT_EQ((*inner)->bounds.top, 17);
  EXPECT_EQ((*leaf)->bounds.left, 20);  // two levels down: not moved

  // Disposing of inner takes leaf with it, which leaves pane as the sole entry in the window's
  // list.
  DisposeControl(inner);
  EXPECT_EQ(window->controlList, pane);
  EXPECT_EQ((*pane)->nextControl, nullptr);
}

TEST_F(Controls, PasswordFieldsDrawBullets) {
  ControlHandle field = Make(kEditTextPasswordProc);
  Handle text = IxelNewHandle(6, FourCC("test"));
  // The literal is split because c is a hexadecimal digit and would otherwise be read as part of
  // the \xA9 escape. The text is 5 bytes but 4 characters.
  std::memcpy(*text, "s\xC3\xA9" "cr", 5);
  IxelSetHandleSize(text, 5);
  SetControlData(field, 0, FourCC("than"), sizeof text, &text);
  IxelDrawLogClear();
  ShowControl(field);
  const std::string log = IxelDrawLogText();
  // No piece of the clear text may reach the drawing calls. The next check wants four bullets
  // between quotes, one per character; one per byte would give five.
  EXPECT_EQ(log.find("cr"), std::string::npos) << log;
  EXPECT_NE(log.find("\"\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\""), std::string::npos) << log;
}

TEST_F(Controls, ProgressBarsFillTheirShareOfTheBounds) {
  // The share is taken of the full bounds and then inset: half of 100 pixels ends at 60, less one
  // is 59. The range 5..5 has no length to take a share of and draws no fill.
  struct Case {
    int32_t value, minimum, maximum;
    const char* fill;  // the erase of the filled part, inset by one; null for none
  } cases[] = {{0, 0, 100, nullptr}, {100, 0, 100, "EraseRect 11 11 109 29"},
               {50, 0, 100, "EraseRect 11 11 59 29"}, {5, 5, 5, nullptr}};
  for (const Case& k : cases) {
    ControlHandle bar = Make(kProgressBarProc, Rect{10, 10, 30, 110}, k.value, k.minimum, k.maximum);
    // Clearing the log right before the draw ties the lines found below to this bar and not to an
    // earlier one.
    IxelDrawLogClear();
    ShowControl(bar);
    const std::string log = IxelDrawLogText();
    EXPECT_NE(log.find("FrameRect 10 10 110 30"), std::string::npos) << log;
    if (k.fill != nullptr) {
      EXPECT_NE(log.find(k.fill), std::string::npos) << log;
    } else {
      EXPECT_EQ(log.find("EraseRect 11 11"), std::string::npos) << log;
    }
    DisposeControl(bar);
  }
}

// Controls erase what they leave with their window's background, whatever the port's
// background colour is at the time.
TEST_F(Controls, LeftAreasAreErasedWithTheWindowBackground) {
  const RGBColor green{0, 0xFFFF, 0};
  SetWindowBackgroundRGB(window, &green);
  // Two ways for a control to leave its area: a change of font style and disposal. After the
  // second the handle is dead, so the loop doesn't touch it again.
  const std::function<void(ControlHandle)> kLeave[] = {
      [](ControlHandle c) {
        const ControlFontStyleRec style{2, 0, 14, 0, 0, 0};
        SetControlFontStyle(c, &style);
      },
      [](ControlHandle c) { DisposeControl(c); },
  };
  for (const auto& leave : kLeave) {
    ControlHandle c = Make(kThemeCheckBoxProc);
    (*c)->visible = kControlVisible;
    SetPort(&window->port);
    // Gives the port a background colour different from the window's green, so an erase that
    // trusts the port would be noticed.
    BackColor(30);
    IxelDrawLogClear();
    leave(c);
    const std::string log = IxelDrawLogText();
    // The colour must be set directly before the erase. The erased area is the bounds 10 10 110 30
    // grown by one pixel on each side, which takes in anything drawn just outside them.
    EXPECT_NE(log.find("RGBBackColor 0 65535 0\nEraseRect 9 9 111 31"), std::string::npos) << log;
  }
}

// User pane drawing procedure that covers the control's whole bounds and ignores the part.
void PaintPaneBlack(ControlHandle c, int16_t) {
  ForeColor(33);
  PaintRect(&(*c)->bounds);
}

TEST_F(Controls, DrawingTheControlsRedrawsTheGrowBoxOverThem) {
  ASSERT_TRUE(window->frameFlags & kFrameGrowBox);
  // The pane fills the whole port, bottom right corner included, so whatever isn't black there was
  // drawn after it.
  ControlHandle pane = Make(kUserPaneProc, window->port.portRect);
  ControlUserPaneDrawProc draw = PaintPaneBlack;
  SetControlData(pane, 0, FourCC("draw"), sizeof draw, &draw);
  ShowControl(pane);
  DrawWindowControls(window);
  const Rect& r = window->port.portRect;
  // Counts the pixels that are not black in the 15 by 15 corner. The current port is saved and put
  // back around the readings, since GetCPixel reads from the current port.
  int lit = 0;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&window->port);
  for (int16_t v = static_cast<int16_t>(r.bottom - 15); v < r.bottom; v++)
    for (int16_t h = static_cast<int16_t>(r.right - 15); h < r.right; h++) {
      RGBColor c;
      GetCPixel(h, v, &c);
      lit += (c.red | c.green | c.blue) != 0;
    }
  // Without this sample the test could pass on a pane that was never painted, because an untouched
  // background would count as lit.
  RGBColor middle;
  GetCPixel(100, 100, &middle);
  SetPort(saved);
  EXPECT_EQ(middle.red | middle.green | middle.blue, 0);  // the pane
  EXPECT_GT(lit, 0);  // the grow box drawn over it
}

TEST_F(Controls, DumpListsTheTopLevelControls) {
  Make(kUserPaneProc, Rect{0, 0, 200, 200});
  ShowControl(Make(kThemePushButtonProc));
  Make(999, Rect{20, 20, 40, 40});
  char* text = nullptr;
  size_t size = 0;
  // The stream sets text and size when it is flushed or closed, so both are read after fclose. The
  // buffer then belongs to the caller and is released with free.
  FILE* f = open_memstream(&text, &size);
  DumpWindowControls(window, f);
  fclose(f);
  const std::string dump(text, size);
  free(text);
  EXPECT_NE(dump.find("Window found. Dumping views...\n"), std::string::npos) << dump;
  // The hidden pane's line has no Vis, while the button made visible has it. Rectangles are
  // printed top, left, bottom, right.
  EXPECT_NE(dump.find("<UserPane>/<    > ( \"Title\" ), tlbr (0,0,200,200), (Hil=0x0)\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("<PushButton>/<    > ( \"Title\" ), tlbr (10,10,30,110), Vis, (Hil=0x0)\n"),
            std::string::npos) << dump;
  EXPECT_NE(dump.find("<Unknown (999)>"), std::string::npos) << dump;
}

TEST_F(Controls, TitlesAndData) {
  ControlHandle c = Make(kThemePushButtonProc);
  SetControlTitleUTF8(c, "\xC3\xA9t\xC3\xA9");
  CFStringRef title = nullptr;
  ASSERT_EQ(CopyControlTitleAsCFString(c, &title), noErr);
  // CFStringGetLength answers one more than the number of characters: these 5 bytes are 3
  // characters and give 4, and "ab" below gives 3.
  EXPECT_EQ(CFStringGetLength(title), 4);
  CFRelease(title);
  SetControlTitle(c, "OK");
  char buffer[16];
  GetControlTitle(c, buffer);
  EXPECT_STREQ(buffer, "OK");

  CFStringRef s = CFStringCreateWithUTF8("ab");
  EXPECT_EQ(SetControlData(c, 0, FourCC("cfst"), sizeof s, &s), noErr);
  // The caller's reference is released before the text is read back, so the control can't depend
  // on it.
  CFRelease(s);
  CFStringRef back = nullptr;
  int32_t actual = 0;
  EXPECT_EQ(GetControlData(c, 0, FourCC("cfst"), sizeof back, &back, &actual), noErr);
  // The data item is the string reference itself, so its size is that of a 64-bit pointer,
  // whatever the length of the text.
  EXPECT_EQ(actual, 8);
  EXPECT_EQ(CFStringGetLength(back), 3);
  CFRelease(back);
  EXPECT_NE(TestControlData(c, 0, FourCC("pict")), noErr);
  EXPECT_EQ(GetControlViewSize(c), 0);
  IxelSetControlViewSize(c, 40);
  EXPECT_EQ(GetControlViewSize(c), 40);
}

TEST_F(Controls, CntlResourcesAreReadWithinTheirLength) {
  testsupport::TempFolder dir;
  const std::string path = dir.Sub("cntl.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  const int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  // Stores raw bytes as a CNTL resource, so that a test can write records that are cut short or
  // lie about their length.
  auto add = [](int16_t id, std::vector<unsigned char> bytes) {
    Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    AddResource(h, FourCC("CNTL"), id, "");
  };
  // The fixed part is 22 bytes, with numbers high byte first: 1, 114 is 256 + 114 = 370. The
  // maximum comes before the minimum.
  const std::vector<unsigned char> fixed = {0, 10, 0, 20, 0, 30, 0, 120,  // bounds
                                            0, 50, 1, 0, 0, 100, 0, 0,    // value, visible, max, min
                                            1, 114, 0, 0, 0, 9};          // procId 370, reference 9
  std::vector<unsigned char> whole = fixed;
  whole.insert(whole.end(), {2, 'O', 'K'});
  add(128, whole);
  std::vector<unsigned char> cut = fixed;
  // The length byte claims 200 characters and two follow; the title must end with the data, as
  // "No".
  cut.insert(cut.end(), {200, 'N', 'o'});  // the title runs past the end
  add(129, cut);
  // One byte short of the fixed part, so no control may be made from it. Number 131 was never
  // added and must give null as well.
  add(130, std::vector<unsigned char>(fixed.begin(), fixed.end() - 1));

  ControlHandle c = GetNewControl(128, window);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ((*c)->bounds.left, 20);
  EXPECT_EQ((*c)->bounds.right, 120);
  EXPECT_EQ(GetControlValue(c), 50);
  EXPECT_EQ((*c)->procId, 370);
  EXPECT_EQ(GetControlReferenceValue(c), 9);
  EXPECT_EQ((*c)->origin, FourCC("Cntl"));
  EXPECT_EQ((*c)->originId, 128);
  EXPECT_STREQ((*c)->title, "OK");
  ControlHandle d = GetNewControl(129, window);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ((*d)->title, "No");
  EXPECT_EQ(GetNewControl(130, window), nullptr);
  EXPECT_EQ(GetNewControl(131, window), nullptr);
  CloseResFile(ref);
}

// What the action procedure saw on each call, together with the script it follows: when to let go
// of the button and how far to move the mouse.
struct TrackLog {
  std::vector<uint32_t> ticks;
  std::vector<int16_t> parts;
  std::vector<int16_t> hilites;
  size_t releaseAfter = 0;
  int16_t moveH = 0;  // each call moves the mouse right by this much
};
// Action procedures take no user pointer, so the log is reached through this global. It points to
// a local variable of the running test, which sets it before tracking and clears it before
// returning.
TrackLog* gTrack = nullptr;

// Records the call and then plays the user by updating the input state. With releaseAfter 4, the
// fourth call reports the button as up; without that the tracking loop would see it held for ever.
void RecordAction(ControlHandle c, int16_t part) {
  gTrack->ticks.push_back(TickCount());
  gTrack->parts.push_back(part);
  gTrack->hilites.push_back((*c)->hilite);
  Point mouse;
  GetMousePosition(&mouse);
  mouse.h = static_cast<int16_t>(mouse.h + gTrack->moveH);
  UpdatePlatformInputState(0, mouse, gTrack->parts.size() >= gTrack->releaseAfter ? 0 : 1);
}

TEST_F(Controls, HeldArrowsRepeatAfterTheDoubleClickTime) {
  ControlHandle bar = Make(kThemeScrollBarProc, Rect{50, 200, 250, 216}, 5, 0, 10);
  ShowControl(bar);
  TrackLog log;
  log.releaseAfter = 4;
  gTrack = &log;
  const Point arrow{245, 208};
  // The button has to be down before tracking starts, and the state is reset afterwards so that
  // later tests begin with it up.
  UpdatePlatformInputState(0, arrow, 1);
  EXPECT_EQ(IxelTrackControl(bar, arrow, RecordAction), kControlDownButtonPart);
  UpdatePlatformInputState(0, Point{0, 0}, 0);
  ASSERT_EQ(log.parts.size(), 4u);
  for (size_t i = 0; i < 4; i++) {
    EXPECT_EQ(log.parts[i], kControlDownButtonPart);
    EXPECT_EQ(log.hilites[i], kControlDownButtonPart);
  }
  // Ticks are read inside the action, which may start a tick after the poll.
  EXPECT_GE(log.ticks[1] - log.ticks[0] + 1, GetDblTime());
  EXPECT_GE(log.ticks[2] - log.ticks[1] + 1, 4u);
  EXPECT_LT(log.ticks[3] - log.ticks[2], GetDblTime());
  EXPECT_EQ((*bar)->hilite, 0);
  gTrack = nullptr;
}

TEST_F(Controls, ThumbDragsMoveTheValueUnlessReleasedOutside) {
  // Track 66..234 less a 16-pixel thumb: 152 pixels for the values 0..10.
  ControlHandle bar = Make(kThemeScrollBarProc, Rect{50, 200, 250, 216}, 0, 0, 10);
  ShowControl(bar);
  const Point thumb{70, 208};
  // Pressed on the thumb, moved by a second thread and released there.
  auto dragTo = [&](Point end) {
    UpdatePlatformInputState(0, thumb, 1);
    std::thread mouse([end] {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      UpdatePlatformInputState(0, end, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      UpdatePlatformInputState(0, end, 0);
    });
    EXPECT_EQ(IxelTrackControl(bar, thumb, nullptr), kControlIndicatorPart);
    // Joining is required before the thread object goes out of scope, and it keeps one drag's
    // input from running into the next.
    mouse.join();
  };
  dragTo(Point{154, 900});  // released far outside the slop: nothing moves
  EXPECT_EQ(GetControlValue(bar), 0);
  // 84 of 152 pixels over 10 values is 5.5, which rounds to 6.
  dragTo(Point{154, 210});  // 84 pixels down
  EXPECT_EQ(GetControlValue(bar), 6);
  UpdatePlatformInputState(0, Point{0, 0}, 0);
}

TEST_F(Controls, ReversedLiveScrollBarsMoveAgainstTheMouse) {
  // Horizontal: track 26..194, the thumb at 102..118 for 50 of 0..100.
  ControlHandle bar = Make(kThemeLiveScrollBarProc, Rect{10, 10, 26, 210}, 50, 0, 100);
  SetControlVariant(bar, 4);
  // The action is installed on the control, and null is passed to the tracking call below; the
  // calls recorded show that the control's own procedure is used.
  SetControlActionProc(bar, RecordAction);
  ShowControl(bar);
  TrackLog log;
  log.releaseAfter = 3;
  log.moveH = 10;
  gTrack = &log;
  const Point thumb{18, 110};
  UpdatePlatformInputState(0, thumb, 1);
  EXPECT_EQ(IxelTrackControl(bar, thumb, nullptr), kControlIndicatorPart);
  UpdatePlatformInputState(0, Point{0, 0}, 0);
  ASSERT_EQ(log.parts.size(), 3u);
  EXPECT_EQ(log.parts[0], kControlLiveThumbPart);
  // Three calls move the mouse 10 pixels each, the last one together with the release. 30 * 100 /
  // 152 is 19 in whole numbers, and the reversed bar subtracts it: 50 becomes 31.
  EXPECT_EQ(GetControlValue(bar), 50 - 30 * 100 / 152);
  gTrack = nullptr;
}

TEST_F(Controls, SpecialFontsScaleTheThemeSize) {
  // Negative font values stand for sizes relative to the normal one, which is 12 here. Bit 0 of
  // the face is bold, and -3 differs from -2 by that bit alone.
  struct Case {
    int16_t font;
    int16_t size;
    int16_t bold;
  } cases[] = {{-5, 9, 0}, {-2, 10, 0}, {-3, 10, 1}, {-1, 12, 0}};
  ControlHandle c = Make(kThemeCheckBoxProc);
  for (const Case& k : cases) {
    (*c)->ctlFont = k.font;
    ApplyControlFont(c);
    EXPECT_EQ(GetPortTextSize(), k.size) << k.font;
    EXPECT_EQ(GetPortTextFace() & 1, k.bold) << k.font;
  }
}

// Answers 77 to a hit test and 0 to all other messages, so a 77 shows that this definition was the
// one called.
int32_t CustomDef(int16_t, ControlHandle, int16_t message, intptr_t) { return message == kTestCntl ? 77 : 0; }

TEST_F(Controls, RegisteredFamiliesComeFirst) {
  const ControlDefSpec definition{0, CustomDef};
  // A definition is registered for a whole family of 16 numbers: 1605 is 100 * 16 + 5 and so
  // belongs to family 100, while 1616 starts family 101, which has none.
  ASSERT_EQ(RegisterControlDefinition(100, &definition, nullptr), noErr);
  ControlHandle c = Make(1605);
  EXPECT_EQ((*c)->defProc, CustomDef);
  EXPECT_EQ((*c)->isUserItem, 0);
  ShowControl(c);
  EXPECT_EQ(IxelTestControl(c, Point{20, 20}), 77);
  ControlDefSpec none{};
  EXPECT_NE(GetControlDefinition(1616, &none), noErr);
}

ControlDefProc LookUpCustom(int16_t procId) { return procId == 1701 ? CustomDef : nullptr; }

// A number no definition knows goes to the application's lookup; none found: a user item.
TEST_F(Controls, UnknownNumbersAskTheApplication) {
  SetControlDefinitionLookup(LookUpCustom);
  ControlHandle found = Make(1701);
  ControlHandle other = Make(1702);
  // The lookup is global, so it is removed once both controls exist; left in place it would answer
  // for later tests too.
  SetControlDefinitionLookup(nullptr);
  EXPECT_EQ((*found)->defProc, CustomDef);
  EXPECT_EQ((*found)->isUserItem, 0);
  EXPECT_EQ((*other)->defProc, UserItemDefProc);
  EXPECT_EQ((*other)->isUserItem, 1);
}

// Dark pixels of a 32-bit port in r.
int DarkPixels(PortRecord* port, const Rect& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      uint32_t p = 0;
      std::memcpy(&p, port->drawBase + y * port->rowBytes + x * 4, 4);
      // A pixel counts as dark when all three colour channels are below 0x60, so the softer edges
      // of antialiased text are left out.
      if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++n;
    }
  }
  return n;
}

TEST_F(Controls, ButtonsDrawTheirTitleAndPressedIsNotHover) {
  // Static, so that the folder lasts until the program ends: the font table filled from it
  // outlives this test.
  static testsupport::TempFolder fonts;
  testsupport::UseTestFonts(fonts.path);
  InitFontNumberPreferences();
  InitFontTable();
  const Rect r{10, 10, 40, 130};
  const Rect inside{16, 20, 34, 120};  // clear of the frame
  PortRecord* wp = &window->port;
  ASSERT_NE(wp->drawBase, nullptr);
  // Draws one button on a freshly painted port and returns its count of dark pixels and its
  // colours. Repainting keeps one draw's ink out of the next, and the hover flag, which is global,
  // is switched off again at once.
  auto draw = [&](const char* title, int16_t hilite, bool hover) {
    SetPort(wp);
    ForeColor(30);
    PaintRect(&wp->portRect);
    ControlHandle c = Make(kPushButtonProc, r);
    SetControlTitle(c, title);
    (*c)->visible = kControlVisible;
    (*c)->hilite = static_cast<uint8_t>(hilite);
    SetRedessinSurvolControle(hover);
    Draw1Control(c);
    SetRedessinSurvolControle(false);
    std::vector<uint32_t> pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        uint32_t p = 0;
        std::memcpy(&p, wp->drawBase + y * wp->rowBytes + x * 4, 4);
        pixels.push_back(p & 0xFFFFFF);
      }
    const int dark = DarkPixels(wp, inside);
    DisposeControl(c);
    return std::make_pair(dark, pixels);
  };
  const auto untitled = draw("", 0, false);
  const auto titled = draw("MMMM", 0, false);
  // The untitled button is the baseline, so shading inside the button can't pass for text; the
  // title has to add more than 20 dark pixels.
  EXPECT_GT(titled.first, untitled.first + 20);
  const auto pressed = draw("MMMM", kControlButtonPart, false);
  const auto hover = draw("MMMM", 0, true);
  // Title and bounds are the same in both draws, so a difference can come only from the pressed or
  // hovering state.
  EXPECT_NE(pressed.second, hover.second);
}

TEST_F(Controls, IconTitledButtonsShowThePictureLeftOfTheirLabel) {
  static testsupport::TempFolder fonts;
  testsupport::UseTestFonts(fonts.path);
  InitFontNumberPreferences();
  InitFontTable();
  Rect bounds{};
  PortRecord* picture = FindNamedPicture(nullptr, "btok", &bounds);
  // The picture may not be registered yet when this test runs on its own; the standard set is then
  // loaded and the lookup repeated.
  if (!picture) {
    EnsureStandardPictures();
    picture = FindNamedPicture(nullptr, "btok", &bounds);
  }
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(bounds.right, 16);
  int32_t pictureRow = 0;
  const auto* pictureBase = reinterpret_cast<const uint8_t*>(GetPortPixels(picture, nullptr, &pictureRow));
  PortRecord* wp = &window->port;
  const Rect r{10, 10, 40, 130};
  SetPort(wp);
  ForeColor(30);
  PaintRect(&wp->portRect);
  ControlHandle c = Make(kPushButtonProc, r);
  // The title names a picture after "ICON:" and, past the comma, the label to draw beside it.
  SetControlTitle(c, "ICON:btok,OK");
  (*c)->visible = kControlVisible;
  Draw1Control(c);
  // Where the picture's opaque pixels stand unchanged in the button.
  auto matchesAt = [&](int x0, int y0) {
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint8_t* p = pictureBase + y * pictureRow + x * 4;
        // Pixels that aren't fully opaque are skipped, since they blend with the button beneath
        // and wouldn't match. The alpha byte is left out of the comparison.
        if (p[3] != 255) continue;
        ++opaque;
        if (std::memcmp(p, wp->drawBase + (y0 + y) * wp->rowBytes + (x0 + x) * 4, 3) != 0) return false;
      }
    // A nearly transparent picture would match almost anywhere, so more than 10 compared pixels
    // are asked for.
    return opaque > 10;
  };
  int foundX = -1, foundY = -1;
  // Tries each position where the 16 by 16 picture fits inside the button and stops at the first
  // match.
  for (int y = r.top; y + 16 <= r.bottom && foundX < 0; ++y)
    for (int x = r.left; x + 16 <= r.right && foundX < 0; ++x)
      if (matchesAt(x, y)) foundX = x, foundY = y;
  ASSERT_GE(foundX, 0) << "the picture is not drawn";
  EXPECT_GT(foundX, r.left + 4);
  // The label's ink is right of the picture and its gap, none of it left of the picture.
  EXPECT_EQ(DarkPixels(wp, Rect{static_cast<int16_t>(r.top + 4), static_cast<int16_t>(r.left + 6),
                                static_cast<int16_t>(r.bottom - 4), static_cast<int16_t>(foundX)}), 0);
  // The areas are inset from the button's edges to keep the frame out of the count. Here the label
  // must show to the right of the gap; the next check wants the gap itself empty.
  EXPECT_GT(DarkPixels(wp, Rect{static_cast<int16_t>(r.top + 4), static_cast<int16_t>(foundX + 16 + kIconTitleGap),
                                static_cast<int16_t>(r.bottom - 4), static_cast<int16_t>(r.right - 6)}), 5);
  EXPECT_EQ(DarkPixels(wp, Rect{static_cast<int16_t>(foundY), static_cast<int16_t>(foundX + 16),
                                static_cast<int16_t>(foundY + 16), static_cast<int16_t>(foundX + 16 + kIconTitleGap)}), 0);
  DisposeControl(c);
}

TEST(StaticText, SubstitutesTheParamTexts) {
  ParamText("12", nullptr, nullptr, nullptr);
  // The digits 0 to 3 pick a text. "^4" and a lone "^" stay as they are, and a text that was set
  // to null is replaced by nothing.
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"word ^0", "word 12"}, {"^4 and ^", "^4 and ^"}, {"[^1]", "[]"}, {"^0^0", "1212"}};
  for (const Case& c : cases) EXPECT_EQ(SubstituteParamTexts(c.text), c.shown) << c.text;
  ParamText(std::string(300, 'x').c_str(), nullptr, nullptr, nullptr);
  // Two limits apply in turn: 300 characters are stored as 254, and substitution passes on 240 of
  // those.
  EXPECT_EQ(std::strlen(GetParamTextUTF8(0)), 254u);
  EXPECT_EQ(SubstituteParamTexts("^0").size(), 240u);
  // The texts are global, so they are cleared for the tests that follow.
  ParamText(nullptr, nullptr, nullptr, nullptr);
}

// The theme fonts of testsupport::ThemeFontsHome and a hidden window.
class ThemedControls : public testsupport::ThemeFontsHome {
 protected:
  void SetUp() override {
    // The theme is set up before the window, and TearDown undoes the two in reverse order, so the
    // window never outlives the theme it was made under.
    ThemeFontsHome::SetUp();
    const Rect bounds{0, 0, 300, 400};
    window = NewWindow(nullptr, &bounds, nullptr, false, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    DisposeWindow(window);
    ThemeFontsHome::TearDown();
  }
  WindowPtr window = nullptr;
};

// New controls take the theme's font at its size and style; the special font values pick
// the push-button or system font again and scale its size.
TEST_F(ThemedControls, FontsComeFromTheTheme) {
  const int16_t system = static_cast<int16_t>(IxelGetThemeFontNumber(5));
  const int16_t button = static_cast<int16_t>(IxelGetThemeFontNumber(105));
  ASSERT_NE(system, 0);
  // The sizes fit 90 percent for -2 and -3 and 80 percent for -5, with the fraction dropped: 20
  // gives 18 and 16, and 15 gives 13. The face comes from the theme, and -3 adds bold to it: 2
  // becomes 3.
  const struct {
    int16_t proc, ctlFont;  // 0: as made
    int16_t font, size;
    uint8_t face;
  } kCases[] = {
      {kThemePushButtonProc, 0, button, 20, 1},  {kThemeCheckBoxProc, 0, system, 15, 2},
      {kStaticTextProc, 0, system, 15, 2},       {kThemePushButtonProc, -1, button, 20, 1},
      {kThemePushButtonProc, -2, button, 18, 1}, {kThemePushButtonProc, -5, button, 16, 1},
      {kThemeCheckBoxProc, -3, system, 13, 3},   {kThemeCheckBoxProc, -1, system, 15, 2},
  };
  for (const auto& c : kCases) {
    const Rect r{10, 10, 30, 110};
    ControlHandle h = NewControl(window, &r, "Title", false, 0, 0, 1, c.proc, 0);
    ASSERT_NE(h, nullptr);
    if (c.ctlFont != 0) (*h)->ctlFont = c.ctlFont;
    SetPort(&window->port);
    ApplyControlFont(h);
    EXPECT_EQ(window->port.txFont, c.font) << c.proc << " " << c.ctlFont;
    EXPECT_EQ(window->port.txSize, c.size) << c.proc << " " << c.ctlFont;
    EXPECT_EQ(window->port.txFace, c.face) << c.proc << " " << c.ctlFont;
    DisposeControl(h);
  }
}

uint32_t PixelAt(PortRecord* port, int x, int y) {
  uint32_t p = 0;
  // Rows are rowBytes apart and pixels 4 bytes wide; the mask drops the top byte so that colours
  // compare as 0xRRGGBB.
  std::memcpy(&p, port->drawBase + y * port->rowBytes + x * 4, 4);
  return p & 0xFFFFFF;
}

// The theme's track and fill pictures replace the black frame and the fill colour; a theme
// with only the track pictures keeps the fill's fallback.
TEST_F(ThemedControls, ProgressBarsDrawTheThemePieces) {
  // The track pictures are added once for both cases. The fill pictures join them in the second
  // round and stay, so the case without them has to come first.
  for (int32_t id : {10497, 10753, 11009}) testsupport::AddThemeCell("tico", id, 4, 20, 0xFF0000);
  PortRecord* wp = &window->port;
  ASSERT_NE(wp->drawBase, nullptr);
  const struct {
    bool fillPictures;
    uint32_t fill;  // the colour inside the filled part
  } kCases[] = {{false, 0}, {true, 0x0000FF}};
  for (const auto& k : kCases) {
    if (k.fillPictures)
      for (int32_t id : {11265, 11521, 11777}) testsupport::AddThemeCell("tico", id, 4, 20, 0x0000FF);
    const Rect r{10, 10, 30, 110};
    ControlHandle bar = NewControl(window, &r, "", false, 50, 0, 100, kProgressBarProc, 0);
    ASSERT_NE(bar, nullptr);
    IxelDrawLogClear();
    (*bar)->visible = kControlVisible;
    Draw1Control(bar);
    EXPECT_EQ(std::string(IxelDrawLogText()).find("FrameRect 10 10 110 30"), std::string::npos);
    // At 50 of 100 the fill ends near 60, so x = 90 lies on the bare track and x = 30 inside the
    // fill.
    EXPECT_EQ(PixelAt(wp, 90, 20), 0xFF0000u) << k.fillPictures;  // the track past the fill
    if (k.fillPictures) EXPECT_EQ(PixelAt(wp, 30, 20), k.fill);
    else EXPECT_NE(PixelAt(wp, 30, 20), 0xFF0000u);  // erased in the fill colour
    DisposeControl(bar);
  }
}

// A static text takes the theme's text effect for its state: 32513 active, 32512 when
// disabled; without one, the control's colour.
TEST_F(ThemedControls, StaticTextsDrawTheThemeEffect) {
  auto effect = [](int32_t id, uint16_t red, uint16_t green, uint16_t blue) {
    // The item holds a 16-bit count of one and then three 16-bit colour values in native byte
    // order; its last 4 bytes stay zero.
    uint8_t bytes[12] = {};
    const int16_t count = 1;
    const uint16_t rgb[3] = {red, green, blue};
    std::memcpy(bytes, &count, 2);
    std::memcpy(bytes + 2, rgb, 6);
    AddCollectionItem(GetCurrentTheme(), FourCC("ttxe"), id, sizeof bytes, bytes);
  };
  PortRecord* wp = &window->port;
  const Rect r{10, 10, 40, 200};
  const struct {
    bool effects;
    uint8_t hilite;
    uint32_t colour;
  } kCases[] = {{false, 0, 0x000000}, {true, 0, 0xFF0000}, {true, 255, 0x00FF00}};
  for (const auto& k : kCases) {
    // Effects stay in the theme once added, so the case that expects the control's own colour must
    // run before this.
    if (k.effects) {
      effect(32513, 0xFFFF, 0, 0);
      effect(32512, 0, 0xFFFF, 0);
    }
    SetPort(wp);
    BackColor(30);
    EraseRect(&wp->portRect);
    ControlHandle c = NewControl(window, &r, "", false, 0, 0, 0, kStaticTextProc, 0);
    ASSERT_NE(c, nullptr);
    CFStringRef text = CFStringCreateWithUTF8("WWWW MMMM");
    SetControlData(c, 0, FourCC("cfst"), sizeof text, &text);
    CFRelease(text);
    (*c)->hilite = k.hilite;
    (*c)->visible = kControlVisible;
    Draw1Control(c);
    int matching = 0;
    // Counts exact matches, which are the fully covered pixels of the letters; blended edges have
    // other colours. The wide letters W and M give well over the 20 that are needed.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) matching += PixelAt(wp, x, y) == k.colour;
    EXPECT_GT(matching, 20) << int(k.hilite) << " " << k.effects;
    DisposeControl(c);
  }
}

}  // namespace

namespace {

// Labels redrawn over a theme brush background (opaque or not) match one draw: each draw
// erases its area first, so antialiased text is never blended over itself.
void SetLabelText(ControlHandle c, const char* utf8) {
  // A null string is still handed to the control; only the release is skipped for it.
  CFStringRef text = CFStringCreateWithUTF8(utf8);
  SetControlData(c, 0, FourCC("cfst"), sizeof text, &text);
  if (text != nullptr) CFRelease(text);
}

// Controls on a tab page erase with the pane's grey, not the window's background; an empty
// edit field is white inside; a label emptied afterwards keeps nothing of its old text.
TEST_F(ThemedControls, ControlsOnATabPageSitOnThePane) {
  PortRecord* wp = &window->port;
  // The brush item is two 16-bit sizes followed by 4 bytes for each pixel: 4 + 4 * 4 = 20 bytes
  // for a 2 by 2 tile, all of one grey.
  std::vector<uint8_t> brush(4 + 4 * 4);
  const int16_t w = 2, h = 2;
  std::memcpy(brush.data(), &w, 2);
  std::memcpy(brush.data() + 2, &h, 2);
  for (int i = 0; i < 4; ++i) std::memset(brush.data() + 4 + 4 * i, 0xF0, 4);
  AddCollectionItem(GetCurrentTheme(), FourCC("tbrh"), 1, static_cast<int32_t>(brush.size()), brush.data());
  // Item 1 may already have been used as a brush. Without emptying the cache, the window could go
  // on painting with the earlier one.
  IxelFreeThemeBrushCache();
  IxelSetWindowThemeBackground(window, 1, true);
  const Rect page{0, 0, 240, 340}, label{40, 12, 56, 100}, field{40, 110, 56, 300}, radio{70, 12, 86, 100};
  ControlHandle tabs = NewControl(window, &page, "", false, 1, 1, 1, kTabsProc, 0);
  ControlHandle name = NewControl(window, &label, "", false, 0, 0, 0, kStaticTextProc, 0);
  ControlHandle edit = NewControl(window, &field, "", false, 0, 0, 0, kEditTextProc, 0);
  ControlHandle man = NewControl(window, &radio, "Man", false, 0, 0, 1, kThemeRadioButtonProc, 0);
  SetLabelText(name, "Name:");
  // The tabs control comes first, both here and in the drawing loop: the others must find it as
  // their embedder, and its pane must lie under them, not over them.
  for (ControlHandle c : {tabs, name, edit, man}) {
    FindEnclosingEmbedder(c, window);
    (*c)->visible = kControlVisible;
  }
  ASSERT_EQ((*name)->parentControl, tabs);
  SetPort(wp);
  ApplyWindowBackground(window);
  EraseRect(&wp->portRect);
  for (ControlHandle c : {tabs, name, edit, man}) Draw1Control(c);
  const uint32_t pane = PixelAt(wp, 200, 150);
  // If pane and window had the same colour, the checks below could not tell which of the two a
  // control erased with.
  EXPECT_NE(pane, 0xF0F0F0u);
  EXPECT_EQ(PixelAt(wp, 20, 10), 0xF0F0F0u) << "the tab strip stays on the window";
  // The label reaches from 12 to 100, so x = 97 is inside its bounds but past the short text,
  // where its own erase shows.
  EXPECT_EQ(PixelAt(wp, 97, 42), pane) << "past the label's text";
  EXPECT_EQ(PixelAt(wp, 97, 84), pane) << "past the radio button's title";
  EXPECT_EQ(PixelAt(wp, 200, 48), 0xFFFFFFu) << "inside the empty field";
  SetLabelText(name, "");
  Draw1Control(name);
  int inked = 0;
  // Any pixel still different from the pane is a remnant of "Name:", because the label now has
  // nothing to draw.
  for (int y = label.top; y < label.bottom; ++y)
    for (int x = label.left; x < label.right; ++x) inked += PixelAt(wp, x, y) != pane;
  EXPECT_EQ(inked, 0);
  // Children go before the tabs control. Disposing of a control takes its sub-controls along, so
  // the other order would leave dead handles in the list.
  for (ControlHandle c : {man, edit, name, tabs}) DisposeControl(c);
}

TEST_F(ThemedControls, LabelsDrawnAgainMatchOneDraw) {
  PortRecord* wp = &window->port;
  const Rect r{64, 12, 80, 106};
  for (uint8_t alpha : {uint8_t{255}, uint8_t{0x80}}) {
    std::vector<uint8_t> item(4 + 4 * 4);
    const int16_t w = 2, h = 2;
    std::memcpy(item.data(), &w, 2);
    std::memcpy(item.data() + 2, &h, 2);
    for (int i = 0; i < 4; ++i) {
      // Three colour bytes at 0xE0 and then the alpha, which is the one thing that differs between
      // the two rounds.
      std::memset(item.data() + 4 + 4 * i, 0xE0, 3);
      item[4 + 4 * i + 3] = alpha;
    }
    AddCollectionItem(GetCurrentTheme(), FourCC("tbrh"), 1, static_cast<int32_t>(item.size()), item.data());
    // Both rounds store their brush under number 1, so the cached one has to go or the second
    // round would repeat the first.
    IxelFreeThemeBrushCache();
    IxelSetWindowThemeBackground(window, 1, true);
    for (int16_t proc : {kStaticTextProc, kThemeRadioButtonProc, kThemeCheckBoxProc}) {
      ControlHandle c = NewControl(window, &r, "Start:", false, 1, 0, 1, proc, 0);
      ASSERT_NE(c, nullptr);
      if (proc == kStaticTextProc) {
        CFStringRef text = CFStringCreateWithUTF8("Start:");
        SetControlData(c, 0, FourCC("cfst"), sizeof text, &text);
        CFRelease(text);
      }
      (*c)->visible = kControlVisible;
      SetPort(wp);
      ApplyWindowBackground(window);
      EraseRect(&wp->portRect);
      Draw1Control(c);
      // The window around the control (the grow box's corner aside).
      auto pixels = [&] {
        std::vector<uint32_t> all;
        for (int y = 0; y < 250; ++y)
          for (int x = 0; x < 350; ++x) all.push_back(PixelAt(wp, x, y));
        return all;
      };
      const std::vector<uint32_t> once = pixels();
      int inked = 0;
      // Background pixels are 0xE0E0E0. Asking for more than 50 others rules out two blank
      // drawings that agree for lack of any text.
      for (uint32_t p : once) inked += p != 0xE0E0E0u;
      EXPECT_GT(inked, 50) << proc;
      Draw1Control(c);
      // An update over part of the label, as when a popup menu closes over it.
      RgnHandle covered = NewRgn();
      // Top 70, left 40, bottom 200, right 160: it covers the label's lower 10 rows from x = 40 on
      // and leaves the rest out. A redraw that ignores the region's limits must still give the
      // same pixels.
      const Rect menu{70, 40, 200, 160};
      RectRgn(covered, &menu);
      UpdateControls(window, covered);
      DisposeRgn(covered);
      const std::vector<uint32_t> thrice = pixels();
      int differ = 0;
      // Compares the first drawing with the state after three. Text blended over itself would
      // darken its soft edges and count here.
      for (size_t i = 0; i < once.size(); ++i) differ += once[i] != thrice[i];
      EXPECT_EQ(differ, 0) << proc << " alpha " << int(alpha);
      DisposeControl(c);
    }
  }
}

}  // namespace
