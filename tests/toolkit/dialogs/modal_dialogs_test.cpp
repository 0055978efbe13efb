// Modal dialogs and alerts driven through the event queue.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dialog_fixture.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/DialogsInternal.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/platform/IxelCommands.h"

namespace {

using dialogtest::EventScript;
using dialogtest::Item;
using dialogtest::Key;

// Drives modal loops and alerts with scripted events and checks the item each loop ends with. Run
// puts a script in place as the event source, calls ModalDialog and returns its item; the alert
// test swaps in a source that first looks at the running dialog. Further tests cover a loop with
// no source, the reaping of ended child processes and a front window that is not a dialog. The
// last test draws a picture button offscreen and measures the pixels it touched. This counter is
// shared with the outside-click callback and is reset by the test that uses it.
int gOutsideClicks = 0;
void CountOutsideClick() { gOutsideClicks++; }

class ModalDialogs : public dialogtest::DialogTest {
 protected:
  // InitDialogs brackets each test. In TearDown it comes after the dialog is disposed, so it runs
  // with none of the fixture's dialogs open.
  void SetUp() override { InitDialogs(); }
  void TearDown() override {
    DialogTest::TearDown();
    InitDialogs();
  }
  // The script lives for one call and its destructor removes the event source, so several Runs can
  // follow each other on the same dialog. The 99 is an answer that no test expects, which makes an
  // item left unwritten visible.
  int16_t Run(std::vector<EventRecord> events, ModalFilterProc filter = nullptr) {
    EventScript script(std::move(events));
    int16_t item = 99;
    ModalDialog(filter, &item);
    return item;
  }
};

EventRecord Return() { return Key(13, 0x24); }
EventRecord Escape() { return Key(27, 53); }

TEST_F(ModalDialogs, StandardFilterKeys) {
  // A check box as item 1 leaves the dialog without a default item, so an answer of 0 can be told
  // from a real item.
  dialog = dialogtest::Open({{5, {10, 10, 30, 200}, "Not a button"}});
  ASSERT_EQ(dialog->defaultItem, 0);
  EXPECT_EQ(Run({Return()}), 0);  // Return answers the default item even when it is 0
  EXPECT_EQ(Run({Key(3, 0x4C)}), 0);  // Enter
  EXPECT_EQ(Run({Escape()}), 2);  // the cancel item of a one-item dialog
  EXPECT_EQ(Run({Key('c', 8, cmdKey)}), -1);  // copy without an edit text
  // Command-K does not end the loop, so the script needs the Escape after it. The cancel item is 2
  // although the dialog has a single item.
  EXPECT_EQ(Run({Key('k', 40, cmdKey), Escape()}), 2);  // other command keys go on
}

TEST_F(ModalDialogs, EditShortcutsEndWithTheFocusedItem) {
  dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"}, {16, {40, 10, 60, 200}, "field"}});
  ASSERT_TRUE(IsDialogEditTextActive(dialog));
  // The caret starts at 0 with nothing selected, so an end of 5 after Command-A can come from the
  // shortcut alone.
  TESetSelect(0, 0, dialog->editRecord);
  EXPECT_EQ(Run({Key('a', 0, cmdKey)}), 2);
  EXPECT_EQ((*dialog->editRecord)->selEnd, 5);
  // The cut relies on the selection left by the Run before, since the edit record outlives each
  // modal loop. Swapping the two would leave text behind.
  EXPECT_EQ(Run({Key('x', 7, cmdKey)}), 2);
  EXPECT_EQ((*dialog->editRecord)->length, 0);
  // Return still answers the default button and not the focused field.
  EXPECT_EQ(Run({Return()}), 1);
}

TEST_F(ModalDialogs, MovedItemsTakeTheirControlAndTheFocusedEditRecordAlong) {
  dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"}, {16, {40, 10, 60, 200}, "field"}});
  ASSERT_EQ(dialog->focusItem, 2);
  const Rect bouton{70, 20, 100, 120}, champ{110, 30, 130, 250};
  MoveDialogItem(dialog, 1, &bouton);
  MoveDialogItem(dialog, 2, &champ);
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(dialog, 1, &kind, &h, &r);
  // Comparing the four edges as one vector prints them all when one differs.
  EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{70, 20, 100, 120}));
  ControlHandle c = nullptr;
  ASSERT_EQ(GetDialogItemAsControl(dialog, 1, &c), noErr);
  const Rect cr = (*c)->bounds;
  EXPECT_EQ((std::vector<int>{cr.top, cr.left, cr.bottom, cr.right}), (std::vector<int>{70, 20, 100, 120}));
  // The edit record keeps its own rectangles, so moving the item and its control is not enough:
  // text would go on being drawn at the old place. The destination rect also sets where lines
  // wrap.
  const Rect v = (*dialog->editRecord)->viewRect;
  EXPECT_EQ((std::vector<int>{v.top, v.left, v.bottom, v.right}), (std::vector<int>{110, 30, 130, 250}));
  EXPECT_EQ((*dialog->editRecord)->destRect.right, 250);
}

TEST_F(ModalDialogs, ClicksOutsideTheContentOnlyCallTheOutsideProcedure) {
  dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"}});
  SetDialogOutsideClickProc(CountOutsideClick);
  gOutsideClicks = 0;
  auto click = [](Point where) {
    EventRecord e{};
    e.what = mouseDown;
    e.where = where;
    e.modifiers = activeFlag | btnState;
    return e;
  };
  const Point origin = dialog->window.port.globalOrigin;
  // Five pixels above the content lies the title bar. The desk point below is 400 down and 500
  // right of the origin, beyond a content of 200 by 300, and the last point falls inside the
  // button.
  const Point title{static_cast<int16_t>(origin.v - 5), static_cast<int16_t>(origin.h + 50)};
  const Point desk{static_cast<int16_t>(origin.v + 400), static_cast<int16_t>(origin.h + 500)};
  const Point button{static_cast<int16_t>(origin.v + 20), static_cast<int16_t>(origin.h + 40)};
  // The first two clicks must leave the loop running, each calling the procedure once. The third
  // ends it with item 1.
  EXPECT_EQ(Run({click(title), click(desk), click(button)}), 1);
  EXPECT_EQ(gOutsideClicks, 2);
  EXPECT_EQ(dialog->window.port.globalOrigin.h, origin.h);  // not dragged
}

TEST_F(ModalDialogs, NothingToAnswerWithoutADisplayOrAnEventSource) {
  dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"}});
  // No script is installed, so the loop has no source of events. It must give up with -1 instead
  // of waiting, and write that over the 99.
  int16_t item = 99;
  ModalDialog(nullptr, &item);
  EXPECT_EQ(item, -1);
  EXPECT_EQ(IxelModalDialogStep(dialog), -1);
}

// The ended children of this process not yet reaped, by their command name.
int Zombies(const std::string& command) {
  int n = 0;
  std::error_code error;
  // With an error code given, a missing /proc makes the loop empty instead of throwing, and the
  // count is 0.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream in(entry.path() / "stat");
    std::string line;
    // Entries that are not processes have no such file, and a process may vanish between listing
    // and reading. Both are skipped.
    if (!std::getline(in, line)) continue;
    // A line looks like "1234 (true) Z 1200 ...". The command may itself hold spaces or
    // parentheses, so its end is the last closing one. The state begins two characters after it.
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 > line.size()) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    if (state == 'Z' && parent == getpid() && line.substr(open + 1, close - open - 1) == command) ++n;
  }
  return n;
}

// A program started in the background that ends while a dialog is open is reaped by the
// dialog's loop; a watched program keeps its exit status for the one who waits on it.
TEST_F(ModalDialogs, BackgroundProgramsThatEndedAreReapedWhileADialogRuns) {
  // Children left by earlier tests are cleared first, as they would upset the exact counts below.
  ReapStartedPrograms();
  dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"}});
  const char* const started[] = {"true", nullptr};
  const char* const watched[] = {"false", nullptr};
  ASSERT_TRUE(StartProgram(started));
  const int32_t pid = StartWatchedProgram(watched, nullptr);
  ASSERT_GT(pid, 0);
  // Waits, for a bounded number of sleeps, until both children have ended. Without this the dialog
  // could close before "true" had ended, with nothing yet to reap.
  for (int i = 0; i < 10000 && (Zombies("true") < 1 || Zombies("false") < 1); i++) MicroSleep(1);
  ASSERT_EQ(Zombies("true"), 1);
  EXPECT_EQ(Run({Return()}), 1);
  EXPECT_EQ(Zombies("true"), 0) << "the ended program stayed a zombie while the dialog ran";
  int code = -1;
  // Had the dialog's loop reaped this child too, its status would be lost. "false" exits with 1,
  // and that code must still arrive.
  EXPECT_EQ(WaitWatchedProgram(pid, false, &code), 1);
  EXPECT_EQ(code, 1);
}

TEST(ModalDialogErrors, NoFrontDialog) {
  testsupport::CurrentDrawingPort port;
  int16_t item = 5;
  testing::internal::CaptureStdout();
  ModalDialog(nullptr, &item);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Modal Dialog : pas de fenetre"), std::string::npos);
  EXPECT_EQ(item, -1);
  const Rect bounds{50, 50, 150, 250};
  // A plain window in front is a different refusal from no window at all, with its own message.
  WindowPtr w = NewWindow(nullptr, &bounds, "", true, 0, kInFront, false, nullptr);
  testing::internal::CaptureStdout();
  ModalDialog(nullptr, &item);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Modal Dialog :ce n'est pas un dialog"), std::string::npos);
  DisposeWindow(w);
}

struct AlertLook {
  // The -9 is no item number, so a look that was never taken shows up in the comparison.
  int16_t defaultItem = -9;
  int icons = 0;
};

// Notes what the running alert looks like, then lets the script post its events.
AlertLook gLook;
void LookThenPost(DialogPtr d, void* user) {
  gLook.defaultItem = d->defaultItem;
  // This runs on each turn that finds the queue empty, so the count restarts and holds the last
  // look instead of a sum.
  gLook.icons = 0;
  for (ControlHandle c = d->window.controlList; c != nullptr; c = (*c)->nextControl) {
    const Rect& b = (*c)->bounds;
    // The icon is recognised by its place alone: 32 by 32 pixels at top 10, left 20. The test's
    // own items lie elsewhere.
    if (b.top == 10 && b.left == 20 && b.bottom == 42 && b.right == 52) gLook.icons++;
  }
  // The source takes user for an EventScript, so whoever installs this function must pass the
  // script's address.
  EventScript::Source(d, user);
}

TEST_F(ModalDialogs, AlertsLoopUntilAnItemAndCarryTheirIcon) {
  dialogtest::ResourceFile file;
  ASSERT_GT(file.ref, 0);
  auto alrt = [](int16_t ditl, uint16_t stages) {
    std::vector<uint8_t> b;
    // The elements are all written as int16_t because a braced list in a for loop needs one common
    // type, and ditl is already an int16_t.
    for (int16_t v : {int16_t{60}, int16_t{60}, int16_t{160}, int16_t{360}, ditl}) dialogtest::Put16(b, v);
    dialogtest::Put16(b, stages);
    return b;
  };
  file.Add("ALRT", 500, alrt(500, 0));
  file.Add("ALRT", 501, alrt(501, 0x8000));
  // This alert names item list 999, which is never added, for the failure checked at the end.
  file.Add("ALRT", 502, alrt(999, 0));
  file.Add("DITL", 500, dialogtest::Ditl({{5, {60, 70, 80, 280}, "Check"}, {4, {70, 200, 90, 280}, "Cancel"}}));
  file.Add("DITL", 501, dialogtest::Ditl({{4, {70, 100, 90, 180}, "One"}, {4, {70, 200, 90, 280}, "Two"}}));
  struct Case {
    int16_t id, iconKind;
    std::vector<EventRecord> events;
    int16_t result, defaultItem;
    int icons;
  } cases[] = {
      {500, -1, {Return(), Escape()}, 2, 0, 0},  // Return gives 0: the alert waits on
      {501, 1, {Return()}, 2, 2, 1},             // stages bit 15: item 2 is the default
      {501, 0, {Key('c', 8, cmdKey)}, -1, 2, 1},
  };
  // An answer of 0 keeps an alert running, but -1 ends it, as the copy shortcut in the last case
  // shows. An icon kind of -1 stands for no icon, while 0 does give one.
  for (const Case& c : cases) {
    EventScript script(c.events);
    // The script's constructor has just installed its own source, so this must come after it. The
    // script's destructor clears the source again after each case.
    SetModalEventSource(LookThenPost, &script);
    EXPECT_EQ(RunAlert(c.id, nullptr, c.iconKind), c.result) << c.id;
    EXPECT_EQ(gLook.defaultItem, c.defaultItem) << c.id;
    EXPECT_EQ(gLook.icons, c.icons) << c.id;
  }
  SetModalEventSource(nullptr, nullptr);
  EXPECT_EQ(Alert(777, nullptr), -1);
  testing::internal::CaptureStdout();
  // Here the alert exists but its item list does not, which gives 0 and a message. An unknown
  // alert gives -1 above.
  EXPECT_EQ(Alert(502, nullptr), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("ALRT: DITL inconnu"), std::string::npos);
}

}  // namespace

namespace {

// The bounds of the pixels that are no longer magenta.
Rect PaintedBounds(PortRecord* port) {
  Rect bounds{};
  int32_t rowBytes = 0;
  const auto* px = reinterpret_cast<const uint8_t*>(GetPortPixels(port, &bounds, &rowBytes));
  // The rect starts inside out, so the first painted pixel sets all four edges. If nothing was
  // painted, it comes back in that state.
  Rect out{32767, 32767, -1, -1};
  for (int y = 0; y < bounds.bottom - bounds.top; y++)
    for (int x = 0; x < bounds.right - bounds.left; x++) {
      // Rows are stepped by rowBytes, which may be larger than the width times 4.
      const uint8_t* p = px + y * rowBytes + x * 4;  // blue, green, red, alpha
      if (p[0] == 255 && p[1] == 0 && p[2] == 255) continue;
      // Bottom and right lie one past the last painted pixel: a single pixel at row 5 gives top 5
      // and bottom 6.
      out = Rect{std::min<int16_t>(out.top, static_cast<int16_t>(y)), std::min<int16_t>(out.left, static_cast<int16_t>(x)),
                 std::max<int16_t>(out.bottom, static_cast<int16_t>(y + 1)),
                 std::max<int16_t>(out.right, static_cast<int16_t>(x + 1))};
    }
  return out;
}

}  // namespace

// A picture button pressed covers 2 more pixels right and bottom than released; an unknown
// picture erases only its grown empty rect.
TEST(PictureButtons, PressedCoversTwoPixelsMoreRightAndBottom) {
  IxelInitGraphics(nullptr, 0);
  Rect drawn[2];
  for (int pressed = 0; pressed < 2; pressed++) {
    // Each state gets a port of its own, so what the released button painted cannot widen the
    // pressed one's bounds.
    PortRecord* port = NewOffscreenPort(60, 60, 32, 1);
    ASSERT_NE(port, nullptr);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(port);
    const RGBColor magenta{65535, 0, 65535};
    RGBForeColor(&magenta);
    const Rect all{0, 0, 60, 60};
    // Magenta covers the whole port first and marks the untouched pixels, which is what
    // PaintedBounds relies on.
    PaintRect(&all);
    DrawPictureButton(nullptr, "btok", 10, 20, pressed != 0);
    drawn[pressed] = PaintedBounds(port);
    // The old port becomes current again before this one is disposed, otherwise the current port
    // would point to freed memory.
    SetPort(saved);
    DisposeOffscreenPort(port);
  }
  EXPECT_EQ(drawn[0].top, 20);
  EXPECT_EQ(drawn[0].left, 10);
  // Released, the paint ends at 20 + 16 + 3 = 39 at the bottom and at 10 + 16 + 3 = 29 on the
  // right. Pressed, it ends at 41 and 31, while top and left stay in place.
  EXPECT_EQ(drawn[0].bottom, 20 + 16 + 3) << "btok is 16 x 16";
  EXPECT_EQ(drawn[0].right, 10 + 16 + 3);
  EXPECT_EQ(drawn[1].top, drawn[0].top);
  EXPECT_EQ(drawn[1].left, drawn[0].left);
  EXPECT_EQ(drawn[1].bottom, drawn[0].bottom + 2);
  EXPECT_EQ(drawn[1].right, drawn[0].right + 2);
}
