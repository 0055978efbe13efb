// The score open dialog under the test X server: the user's keys and clicks come from xdotool
// while the dialog's modal loop runs, at points taken from the dialog's layout.
#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/filedialogs/FileDialogs.h"
#include "app/filedialogs/FilePreview.h"
#include "app/shell/Shell.h"
#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorViews.h"
#include "engine/files/Chargement.h"
#include "engine/paths/Dossiers.h"
#include "player/EmbeddedPlayer.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/ScoreHelpers.h"
#include "support/ScoresFolder.h"
#include "support/TempFolder.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

using testsupport::Xdotool;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits up to ten seconds for the dialog to reach a state: a loaded machine is slow to answer.
template <typename F>
bool WaitUntil(F reached) {
  for (int waited = 0; waited < 10000; waited += 50) {
    if (reached()) return true;
    Pause(50);
  }
  return reached();
}

// The dialog's window: 1000 x 400 at (100, 100) with the preview pane, in icon view.
constexpr int16_t kLeft = 100, kTop = 100, kWidth = 1000, kHeight = 400;


// A click at a global point, the button held a moment, in one xdotool run.
void ClickGlobal(Point global) {
  Xdotool({"mousemove", "--window", std::to_string(X11DisplayWindow()), std::to_string(global.h),
           std::to_string(global.v), "mousedown", "1", "sleep", "0.15", "mouseup", "1"});
}

// The middle of a button of the front dialog (an alert over the selector), in global coordinates.
Point FrontDialogButton(int16_t item) {
  WindowPtr front = FrontWindow();
  if (!front) return Point{0, 0};
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect r{};
  GetDialogItem(reinterpret_cast<DialogPtr>(front), item, &kind, &handle, &r);
  return Point{static_cast<int16_t>(front->port.globalOrigin.v + (r.top + r.bottom) / 2),
               static_cast<int16_t>(front->port.globalOrigin.h + (r.left + r.right) / 2)};
}

// Whether a question stands in front of the running selector.
bool QuestionShown() {
  const SelectorState* state = gSelector.current;
  WindowPtr front = FrontWindow();
  return state && state->window && front && front != reinterpret_cast<WindowPtr>(state->window);
}

// Whether the running save dialog's Save button is dimmed.
bool SaveButtonDimmed() {
  SelectorState* state = gSelector.current;
  if (!state || !state->window) return false;
  SelectorItems items;
  GetSelectorItems(state, &items);
  ControlHandle save = nullptr;
  return GetDialogItemAsControl(state->window, items.defaultButton, &save) == noErr && save &&
         (*save)->hilite == kControlInactive;
}

std::string Text(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The folder the running selector lists, read between the user's steps.
std::string Listed() {
  const SelectorState* state = gSelector.current;
  return state ? state->folderPath : "";
}
// Waits for the selector's window to come to the front and its drawing to settle: its loop
// runs and takes keys.
void WaitForDialog() {
  WaitUntil([] {
    const SelectorState* state = gSelector.current;
    return state && state->window && FrontWindow() == reinterpret_cast<WindowPtr>(state->window);
  });
  testsupport::AwaitOutsideStable();
}
// Waits for the selector to list a folder and for the list's drawing to settle.
void WaitForFolder(const std::string& folder) {
  WaitUntil([&] { return Listed() == folder; });
  testsupport::AwaitOutsideStable();
}
std::string Focused() {
  const SelectorState* state = gSelector.current;
  if (!state || state->focusedEntry < 0 || state->focusedEntry >= EntryCount(gSelector.list)) return "";
  return EntryAt(gSelector.list, state->focusedEntry)->name;
}

class FileDialogsDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    SetPreferredDisplayWindowSize(1280, 720);
    testsupport::OpenTestDisplayWindowWithFonts("Tessaro File Dialogs");
  }
  RessourcesApplication res;
  testsupport::TempFolder dir;
  std::string scores, settings;
  Rect list{}, open{}, back{};

  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    if (!testsupport::HasXdotool()) GTEST_SKIP() << "xdotool is missing";
    InstalleHooksMoteur();
    InstallShellHooks();
    SetLecteurPartition(filedialogstest::AnyScore);
    scores = filedialogstest::MakeScoresFolder(dir);
    settings = dir.File("KelvoFSTessaroSetup.txt");
    SetSelectorSettingsPath(settings.c_str());
    // Where the list and the Open button stand in the dialog's layout.
    SelectorState s;
    InitSelectorState(&s, false);
    s.previewProc = FilePreviewEntry;
    SelectorLayout layout;
    LayoutSelector(&s, kWidth, kHeight, &layout);
    SelectorItems items;
    GetSelectorItems(&s, &items);
    open = layout.rects[items.defaultButton];
    list = layout.rects[kSelectorItemList];
    back = layout.rects[kSelectorItemBack];
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(X11DisplayWindow())}));
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    SetLecteurPartition(nullptr);
    InstallIxelHooks(IxelAppHooks{});
    SetSelectorSettingsPath(nullptr);
    FlushEvents(everyEvent, 0);
  }
  // The global middle of a rect of the dialog.
  static Point Global(const Rect& r) {
    return Point{static_cast<int16_t>(kTop + (r.top + r.bottom) / 2), static_cast<int16_t>(kLeft + (r.left + r.right) / 2)};
  }
  // The first cell of the icon view of a folder of one entry.
  Point FirstCell() const {
    SelectorState s;
    InitSelectorState(&s, false);
    Rect inner, cell;
    ListInnerRect(&s, &list, &inner);
    ComputeIconLayout(&s, &inner, 1);
    IconCellRect(&s, &inner, 0, 0, &cell);
    return Global(cell);
  }
};

}  // namespace

TEST_F(FileDialogsDisplay, ScoreDialogIsDrivenByKeysAndClicks) {
  std::string opened, afterAlpha, afterBeta, afterUp, afterBack, focused;
  bool previewed = false;
  std::thread user([&] {
    WaitForDialog();
    opened = Listed();
    // Type-ahead selects a folder and Return (the default button) enters it.
    Xdotool({"type", "--delay", "80", "al"});
    WaitUntil([] { return Focused() == "Alpha"; });
    Xdotool({"key", "Return"});
    WaitForFolder(scores + "Alpha/");
    afterAlpha = Listed();
    Xdotool({"type", "--delay", "80", "be"});
    WaitUntil([] { return Focused() == "Beta"; });
    Xdotool({"key", "Return"});
    WaitForFolder(scores + "Alpha/Beta/");
    afterBeta = Listed();
    Xdotool({"key", "ctrl+Up"});
    WaitForFolder(scores + "Alpha/");
    afterUp = Listed();
    ClickGlobal(Global(back));
    WaitForFolder(scores + "Alpha/Beta/");
    afterBack = Listed();
    ClickGlobal(FirstCell());  // song.vor, the only entry listed in Beta
    WaitUntil([] { return Focused() == "song.vor" && GetEmbeddedPlayer()->document != nullptr; });
    focused = Focused();
    previewed = GetEmbeddedPlayer()->document != nullptr;
    ClickGlobal(Global(open));
    // Whatever happened, the dialog ends.
    WaitUntil([] { return gSelector.current == nullptr; });
    if (gSelector.current) Xdotool({"key", "Escape"});
  });
  char name[64] = "";
  const bool chosen = AskScoreFileName(name, sizeof name, FourCC("DREL"));
  user.join();
  EXPECT_EQ(opened, scores);
  EXPECT_EQ(afterAlpha, scores + "Alpha/");
  EXPECT_EQ(afterBeta, scores + "Alpha/Beta/");
  EXPECT_EQ(afterUp, scores + "Alpha/");
  EXPECT_EQ(afterBack, scores + "Alpha/Beta/");
  EXPECT_EQ(focused, "song.vor");  // notes.txt is not listed: the score filter leaves it out
  EXPECT_TRUE(previewed);          // the preview pane's player holds the score
  ASSERT_TRUE(chosen);
  EXPECT_STREQ(name, "song.vor");
  char here[1024];
  GetCurrentFolderPath(here);
  EXPECT_EQ(std::string(here), scores + "Alpha/Beta/");

  // The next one opens in Beta; Escape answers false with the buffer unchanged.
  ChangeToFolderPath(scores.c_str());
  std::thread second([&] {
    WaitForDialog();
    opened = Listed();
    Xdotool({"key", "Escape"});
  });
  EXPECT_FALSE(AskScoreFileName(name, sizeof name, FourCC("DREL")));
  second.join();
  EXPECT_EQ(opened, scores + "Alpha/Beta/");
  EXPECT_STREQ(name, "song.vor");
  const std::string saved = Text(settings);
  ASSERT_GE(saved.size(), 2u);
  EXPECT_EQ(static_cast<uint8_t>(saved[0]) | static_cast<uint8_t>(saved[1]) << 8, 260);  // the settings' version
  EXPECT_NE(saved.find("Beta"), std::string::npos);
}

TEST_F(FileDialogsDisplay, SaveDialogAsksBeforeReplacingAnExistingScore) {
  const std::string existing = scores + "Existing.vor";
  const std::string before = Text(existing);
  std::string afterEscape, afterEmpty;
  bool saveDimmed = false;
  std::thread user([&] {
    WaitForDialog();
    // The proposed name is wholly selected: typing replaces it.
    Xdotool({"type", "--delay", "60", "Existing.vor"});
    testsupport::AwaitOutsideStable();
    Xdotool({"key", "Return"});  // the replace question
    WaitUntil(QuestionShown);
    testsupport::AwaitOutsideStable();
    Xdotool({"key", "Escape"});  // back to the dialog, nothing chosen
    WaitUntil([] { return !QuestionShown(); });
    testsupport::AwaitOutsideStable();
    afterEscape = Listed();
    Xdotool({"key", "--repeat", "12", "--delay", "40", "BackSpace"});
    testsupport::AwaitOutsideStable();
    Xdotool({"key", "Return"});  // an empty name: Save is dimmed and Return does nothing
    testsupport::AwaitOutsideStable();
    afterEmpty = Listed();
    saveDimmed = SaveButtonDimmed();
    Xdotool({"type", "--delay", "60", "Existing.vor"});
    testsupport::AwaitOutsideStable();
    Xdotool({"key", "Return"});
    WaitUntil(QuestionShown);
    testsupport::AwaitOutsideStable();
    ClickGlobal(FrontDialogButton(1));  // Replace
    WaitUntil([] { return gSelector.current == nullptr; });
    // Whatever happened, the question and the dialog end.
    if (gSelector.current) Xdotool({"key", "Escape"});
    WaitUntil([] { return gSelector.current == nullptr; });
    if (gSelector.current) Xdotool({"key", "Escape"});
  });
  char name[64] = "Untitled.vor";
  const bool chosen = AskSaveFileName(name, sizeof name, FourCC("DREL"));
  user.join();
  EXPECT_EQ(afterEscape, scores);
  EXPECT_EQ(afterEmpty, scores);
  EXPECT_TRUE(saveDimmed);
  ASSERT_TRUE(chosen);
  EXPECT_STREQ(name, "Existing.vor");
  char here[1024];
  GetCurrentFolderPath(here);
  EXPECT_EQ(std::string(here), scores);
  EXPECT_EQ(Text(existing), before);  // the dialog writes nothing
}

// The save dialog opens with its proposed name drawn in the name field, wholly selected, so
// that the first keys typed replace it.
TEST_F(FileDialogsDisplay, SaveDialogShowsItsProposedNameSelected) {
  testsupport::Image field;
  int32_t selStart = -1, selEnd = -1;
  std::thread user([&] {
    WaitForDialog();
    const SelectorState* state = gSelector.current;
    if (state && state->window) {
      SelectorItems items;
      GetSelectorItems(state, &items);
      Rect r{};
      GetDialogItemRect(state->window, items.nameField, &r);
      const Point origin = state->window->window.port.globalOrigin;
      OffsetRect(&r, origin.h, origin.v);
      field = testsupport::ReadDisplayWindow(r);
      if (TEHandle te = GetDialogEditTE(state->window, items.nameField)) {
        selStart = (*te)->selStart;
        selEnd = (*te)->selEnd;
      }
    }
    Xdotool({"type", "--delay", "60", "core"});
    testsupport::AwaitOutsideStable();
    Xdotool({"key", "Return"});
    WaitUntil([] { return gSelector.current == nullptr; });
    if (gSelector.current) Xdotool({"key", "Escape"});
  });
  char name[64] = "Tessaro.eps";
  const bool chosen = AskSaveFileName(name, sizeof name, FourCC("DREL"));
  user.join();
  ASSERT_GT(field.width, 40);
  // Undrawn, the field is the dialog's plain ground; drawn, its frame, ground and name show,
  // the name's first letters at its left.
  std::vector<uint32_t> colours = field.pixels;
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_GT(colours.size(), 3u) << "the name field is not drawn";
  const int mid = field.height / 2, row = mid * field.width;
  const auto leftHalf = field.pixels.begin() + row, rightEnd = field.pixels.begin() + row + field.width;
  EXPECT_GT(std::set<uint32_t>(leftHalf, leftHalf + 40).size(), 1u) << "no name at the field's left";
  EXPECT_EQ(std::set<uint32_t>(rightEnd - 40, rightEnd - 4).size(), 1u) << "the field's right part is not its ground";
  EXPECT_EQ(selStart, 0);
  EXPECT_EQ(selEnd, 11);
  ASSERT_TRUE(chosen);
  EXPECT_STREQ(name, "core");  // the typed name replaced the proposed one
}

namespace {

// What the running selector shows, read between the user's steps.
struct Shown {
  std::vector<std::string> names;
  std::string status, kind;
  int32_t scroll = -1, maximum = -1;
  bool lastInView = false;
};

Shown ReadShown() {
  Shown s;
  SelectorState* state = gSelector.current;
  if (!state || !state->window) return s;
  for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) {
    SelectorEntry* e = EntryAt(gSelector.list, i);
    s.names.push_back(e->name);
    if (std::string(e->name) == "Archive.vor") s.kind = GetEntryKindText(e);
  }
  char status[256];
  FormatSelectorStatus(state, status, sizeof status);
  s.status = status;
  s.scroll = GetListScroll(state);
  ControlHandle bar = nullptr;
  if (GetDialogItemAsControl(state->window, kSelectorItemListScroll, &bar) == noErr && bar)
    s.maximum = GetControl32BitMaximum(bar);
  Rect last{};
  ListEntryRect(state->window, EntryCount(gSelector.list) - 1, &last);
  s.lastInView = !EmptyRect(&last);
  return s;
}

}  // namespace

// A folder of many scores: folders first and names from A to Z, the counts in words, a
// score named by its kind, and the list's arrows scroll it to its end and back.
TEST_F(FileDialogsDisplay, TheSelectorSortsCountsNamesAndScrollsToItsEnd) {
  dir.MakeFolder("Scores/zeta");
  for (int i = 1; i <= 30; ++i) dir.MakeFile("Scores/s" + std::to_string(i) + ".vor", "OSTI score");
  SelectorState layoutState;
  InitSelectorState(&layoutState, false);
  layoutState.previewProc = FilePreviewEntry;
  SelectorLayout layout;
  LayoutSelector(&layoutState, kWidth, kHeight, &layout);
  const Rect bar = layout.rects[kSelectorItemListScroll];
  const Point down{static_cast<int16_t>(kTop + bar.bottom - 8), static_cast<int16_t>(kLeft + (bar.left + bar.right) / 2)};
  const Point up{static_cast<int16_t>(kTop + bar.top + 8), down.h};
  Shown first, end, back;
  std::thread user([&] {
    WaitForDialog();
    first = ReadShown();
    for (int i = 0; i < first.maximum + 3; ++i) {
      ClickGlobal(down);
      testsupport::AwaitOutsideStable();
    }
    end = ReadShown();
    ClickGlobal(up);
    testsupport::AwaitOutsideStable();
    back = ReadShown();
    Xdotool({"key", "Escape"});
    WaitUntil([] { return gSelector.current == nullptr; });
    if (gSelector.current) Xdotool({"key", "Escape"});
  });
  char name[64] = "";
  AskScoreFileName(name, sizeof name, FourCC("DREL"));
  user.join();
  ASSERT_GE(first.names.size(), 4u);
  EXPECT_EQ(first.names[0], "Alpha");
  EXPECT_EQ(first.names[1], "zeta");
  EXPECT_EQ(first.names[2], "Archive.vor");
  EXPECT_EQ(first.names.back(), "s30.vor");  // natural order: s9 before s10
  EXPECT_EQ(first.status.rfind("32 files, 2 folders, ", 0), 0u) << first.status;
  EXPECT_EQ(first.kind, "Tessaro score");
  ASSERT_GT(first.maximum, 0);
  EXPECT_EQ(first.scroll, 0);
  EXPECT_FALSE(first.lastInView);
  EXPECT_EQ(end.scroll, first.maximum) << "the arrow stops at the end";
  EXPECT_TRUE(end.lastInView);
  EXPECT_EQ(back.scroll, first.maximum - 1) << "the up arrow scrolls back";
}
