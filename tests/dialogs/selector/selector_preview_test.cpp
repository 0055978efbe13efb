#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorPreview.h"
#include "dialogs/selector/SelectorViews.h"
#include "support/TempFolder.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

using testsupport::TempFolder;

std::vector<int32_t> gPreviewCommands;
uint8_t gPreviewDraws = 0;

uint8_t RecordingHandler(int32_t command, const char*, const Rect*, void*, void*, uint64_t) {
  gPreviewCommands.push_back(command);
  return command == 3 ? gPreviewDraws : 0;
}

// A listed folder of the files given, drawn into an offscreen port.
struct PreviewFixture {
  TempFolder temp;
  SelectorState state;
  PortRecord* port = nullptr;
  GrafPtr saved = nullptr;
  explicit PreviewFixture(const std::vector<std::pair<std::string, uintmax_t>>& files) {
    IxelInitGraphics(nullptr, 0);
    for (const auto& [name, size] : files) {
      temp.MakeFile(name, "x");
      std::filesystem::resize_file(temp.Sub(name), size);
    }
    InitSelectorState(&state, false);
    snprintf(state.folderPath, sizeof state.folderPath, "%s/", temp.path.c_str());
    SelectorLoadFolder(&state);
    SelectorSortList(&state);
    gPreviewCommands.clear();
    gPreviewDraws = 0;
    ClearLastSelectorSound();
    const Rect bounds{0, 0, 400, 400};
    port = NewAlphaOffscreen(&bounds);
    GetPort(&saved);
    SetPort(port);
  }
  ~PreviewFixture() {
    SetPort(saved);
    DisposePort(port);
    gSelector.current = nullptr;
  }
  int32_t Index(const char* name) { return FindEntryByName(gSelector.list, name); }
  void Draw(const char* name) {
    const Rect pane{0, 0, 400, 400};
    Rect drawn;
    DrawPreviewPane(true, Index(name), &pane, true, &drawn, 1, 0, 0);
  }
};

EventRecord Key(char c, uint8_t code, bool command) {
  EventRecord e{};
  e.what = keyDown;
  e.message = static_cast<uint64_t>(code) << 8 | static_cast<uint8_t>(c);
  e.modifiers = command ? cmdKey : 0;
  return e;
}

void Press(EventRecord e) {
  int16_t item = -1;
  DetailedViewerFilter(nullptr, &e, &item);
}

constexpr uintmax_t k13MB = 13u * 1024 * 1024;

}  // namespace

TEST(SelectorPreview, LargeFilesShowTheirIconAndOnlyPdfsAreStillDecoded) {
  PreviewFixture f({{"big.jpg", k13MB}, {"big.pdf", k13MB}, {"small.jpg", 100}});
  f.Draw("big.jpg");
  EXPECT_FALSE(LastPreviewOutcome().imageTried);
  EXPECT_TRUE(LastPreviewOutcome().iconShown);
  EXPECT_TRUE(LastPreviewOutcome().sizeMessage);
  f.Draw("big.pdf");
  EXPECT_TRUE(LastPreviewOutcome().imageTried);
  f.Draw("small.jpg");
  EXPECT_TRUE(LastPreviewOutcome().imageTried);
  EXPECT_FALSE(LastPreviewOutcome().sizeMessage);

  // The handler draws first; what it draws is not decoded again.
  f.state.previewProc = RecordingHandler;
  gPreviewDraws = 1;
  f.Draw("big.jpg");
  EXPECT_TRUE(LastPreviewOutcome().byHandler);
  EXPECT_FALSE(LastPreviewOutcome().iconShown);
  // Command 3 once, then only the date of the information lines (14).
  ASSERT_FALSE(gPreviewCommands.empty());
  EXPECT_EQ(gPreviewCommands.front(), 3);
  EXPECT_EQ(std::count(gPreviewCommands.begin(), gPreviewCommands.end(), 3), 1);
}

// In the pane's standard width a line too long keeps its label and loses its end; only the
// path keeps its end, where the file's name is.
TEST(SelectorPreview, InformationLinesTooLongKeepTheirLabel) {
  PreviewFixture f({{"a-score-with-a-long-name.vor", 100}});
  // The application's handler gives the list's dates in their long form.
  f.state.previewProc = [](int32_t command, const char*, const Rect*, void* record, void*, uint64_t) -> uint8_t {
    if (command != 14 || record == nullptr) return 0;
    SelectorDateRequest* request = static_cast<SelectorDateRequest*>(record);
    snprintf(request->text, sizeof request->text, "%s", "Wednesday 30 December 2026 at 06:43:25");
    return 1;
  };
  gSelector.current = &f.state;
  const bool trace = DrawLogTraceOn();
  SetDrawLogTrace(true);
  IxelDrawLogClear();
  const Rect pane{0, 0, 300, 300};
  Rect drawn;
  DrawPreviewPane(true, f.Index("a-score-with-a-long-name.vor"), &pane, true, &drawn, 1, 0, 0);
  const std::string log = IxelDrawLogText();
  SetDrawLogTrace(trace);
  EXPECT_NE(log.find("Date modified : "), std::string::npos) << log;
  EXPECT_NE(log.find("Kind : "), std::string::npos) << log;
  EXPECT_NE(log.find("a-score-with-a-long-name.vor"), std::string::npos) << log;
}

TEST(SelectorPreview, InformationTextsComeFromTheHandlerOnce) {
  PreviewFixture f({{"a.vor", 10}});
  SelectorEntry* e = EntryAt(gSelector.list, f.Index("a.vor"));
  EXPECT_FALSE(ComputeEntryInformation(e));  // no handler
  f.state.previewProc = RecordingHandler;
  EXPECT_FALSE(ComputeEntryInformation(e));
  EXPECT_EQ(gPreviewCommands, std::vector<int32_t>{5});
  EXPECT_TRUE(e->informationLoaded);
}

TEST(SelectorPreview, ViewerKeysStepZoomAndWrap) {
  PreviewFixture f({{"a.png", 10}, {"b.png", 10}, {"c.png", 10}});
  SelectorViewer* v = GetSelectorViewer();
  FocusEntry(&f.state, 2);
  Press(Key(0, 124, false));  // right on the last: the first
  EXPECT_EQ(f.state.focusedEntry, 0);
  Press(Key(0, 123, false));  // left on the first: the last
  EXPECT_EQ(f.state.focusedEntry, 2);
  Press(Key(28, 0, true));
  EXPECT_EQ(f.state.focusedEntry, 0);

  for (int i = 0; i < 20; ++i) Press(Key('-', 0, true));
  EXPECT_FLOAT_EQ(v->zoom, 0.1f);
  Press(Key('0', 0, true));
  EXPECT_FLOAT_EQ(v->zoom, 1.0f);

  // Escape answers the viewer's cancel item (it leaves the viewer); a plain key answers none.
  EventRecord escape = Key(27, 53, false);
  int16_t item = -1;
  EXPECT_TRUE(DetailedViewerFilter(nullptr, &escape, &item));
  EXPECT_EQ(item, 1);
  EventRecord d = Key('d', 2, false);
  item = -1;
  DetailedViewerFilter(nullptr, &d, &item);
  EXPECT_EQ(item, -1);

  // "E": the copy's name is found, but the platform copies nothing.
  Press(Key('e', 0, true));
  EXPECT_STREQ(LastSelectorSound(), "forbidden");
  const std::string a = f.temp.Sub("a.png");
  char name[1024];
  ASSERT_TRUE(DuplicateViewerName(a.c_str(), false, name, sizeof name));
  EXPECT_EQ(std::string(name), f.temp.Sub("a [copy 1].png"));
  f.temp.MakeFile("a [copy 1].png");
  ASSERT_TRUE(DuplicateViewerName(a.c_str(), false, name, sizeof name));
  EXPECT_EQ(std::string(name), f.temp.Sub("a [copy 2].png"));
  ASSERT_TRUE(DuplicateViewerName(a.c_str(), true, name, sizeof name));
  EXPECT_EQ(std::string(name), f.temp.Sub("a [cropped 1].png"));
  // A name that would not fit is refused, never cut.
  EXPECT_FALSE(DuplicateViewerName(a.c_str(), false, name, a.size() + 4));
}

TEST(SelectorPreview, RubberBandZoomsAtMostTo1000AndAnEmptyFolderHasNoViewer) {
  SelectorViewer* v = GetSelectorViewer();
  const Rect drawn{0, 0, 600, 1200}, pane{0, 0, 600, 1200};
  ViewerRubberBand(&drawn, Point{100, 300}, Point{140, 301}, &pane);
  EXPECT_FLOAT_EQ(v->zoom, 1000.0f);
  EXPECT_EQ(v->crop.left, 300);
  EXPECT_EQ(v->crop.right, 301);
  v->zoom = 1;
  ViewerRubberBand(&drawn, Point{0, 0}, Point{600, 600}, &pane);
  EXPECT_FLOAT_EQ(v->zoom, 2.0f);

  TempFolder empty;
  SelectorState state;
  InitSelectorState(&state, false);
  snprintf(state.folderPath, sizeof state.folderPath, "%s/", empty.path.c_str());
  SelectorLoadFolder(&state);
  v->zoom = 3;
  OpenDetailedViewer();
  EXPECT_FLOAT_EQ(v->zoom, 3.0f);
  gSelector.current = nullptr;
}

// The viewer fills the screen below its menu bar: the pane item's rectangle follows the window,
// so what is drawn and handed to the previewer ends at the window's bottom, not 24 pixels below.
TEST(SelectorPreview, TheViewerPaneEndsAtTheWindowsBottom) {
  IxelInitGraphics(nullptr, 0);
  const Rect* screen = GetMainScreenRect();
  ASSERT_NE(screen, nullptr);
  const Rect bounds = *screen;
  DialogPtr d = NewDialog(nullptr, &bounds, "", false, 2, kInFront, false, nullptr, nullptr);
  ASSERT_NE(d, nullptr);
  const Rect none{-20, -20, -10, -10};
  ControlHandle cancel = NewControl(&d->window, &none, "", false, 0, 0, 1, kThemePushButtonProc, 0);
  InsertDialogItem(d, 0, kButtonDialogItem, cancel, &none);
  const Rect pane{0, 0, static_cast<int16_t>(bounds.bottom - bounds.top), static_cast<int16_t>(bounds.right - bounds.left)};
  AddUserPaneItem(d, 1, [](ControlHandle, int16_t) {}, &pane);
  MoveViewerToScreen(d, 0);
  Rect item{};
  ASSERT_TRUE(GetDialogItemRect(d, 2, &item));
  EXPECT_EQ(item.bottom - item.top, bounds.bottom - bounds.top - 24);
  EXPECT_EQ(item.bottom, d->window.port.portRect.bottom);
  DisposeDialog(d);
}
