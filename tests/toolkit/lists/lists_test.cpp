// Lists: cell data and their offsets, rows and columns, selection, navigation and the
// default cell drawing (condensed, then clipped with an ellipsis).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "../drawing/DrawingTestSupport.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/themes/IxelThemeControls.h"

namespace {

class Lists : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { drawingtest::StartGraphics(); }
  void SetUp() override {
    window_ = static_cast<IxelWindowRecord*>(calloc(1, sizeof(IxelWindowRecord)));
    ASSERT_EQ(OpenOffscreenPort(&window_->port, 200, 200, 32, 1), 1);
  }
  void TearDown() override {
    LDispose(list_);
    ClosePort(&window_->port);
    free(window_);
  }
  // A list of rows x columns with cells 60 x 16 in a 120 x 64 view.
  ListHandle Make(int16_t rows, int16_t columns, bool drawing = false) {
    Rect view{0, 0, 64, 120};
    Rect data{0, 0, rows, columns};
    list_ = LNew(&view, &data, Point{16, 60}, 0, window_, drawing, false, false, false);
    return list_;
  }
  // One column of rows x 120 in the same view, with a vertical bar.
  ControlHandle MakeWithBar(int16_t rows) {
    Rect view{0, 0, 64, 120};
    Rect data{0, 0, rows, 1};
    list_ = LNew(&view, &data, Point{16, 120}, 0, window_, false, false, false, true);
    return list_ != nullptr ? (*list_)->vScroll : nullptr;
  }
  static std::string CellText(ListHandle list, int16_t v, int16_t h) {
    char buffer[256];
    int16_t length = sizeof buffer;
    LGetCell(buffer, &length, PackCell(Cell{v, h}), list);
    return std::string(buffer, static_cast<size_t>(length));
  }
  static void Set(ListHandle list, int16_t v, int16_t h, const std::string& text) {
    LSetCell(text.data(), static_cast<int16_t>(text.size()), PackCell(Cell{v, h}), list);
  }
  IxelWindowRecord* window_ = nullptr;
  ListHandle list_ = nullptr;
};

TEST_F(Lists, SetCellReplacesLineBreaksAndKeepsNeighbours) {
  ListHandle list = Make(3, 2);
  ASSERT_NE(list, nullptr);
  struct {
    const char* in;
    const char* stored;
  } cases[] = {{"ab\rc", "ab c"}, {"ab\nc", "ab c"}, {"\r\n", "  "}, {"plain", "plain"}};
  Set(list, 2, 1, "last");
  for (auto c : cases) {
    Set(list, 1, 0, c.in);
    EXPECT_EQ(CellText(list, 1, 0), c.stored) << c.in;
    EXPECT_EQ(CellText(list, 2, 1), "last");
  }
  Set(list, 1, 0, "");
  EXPECT_EQ(CellText(list, 1, 0), "");
  LAddToCell("xy", 2, PackCell(Cell{2, 1}), list);
  EXPECT_EQ(CellText(list, 2, 1), "lastxy");
  LClrCell(PackCell(Cell{2, 1}), list);
  EXPECT_EQ(CellText(list, 2, 1), "");
  Set(list, 3, 0, "outside");  // ignored
  int16_t offset = 0, length = 0;
  LGetCellDataLocation(&offset, &length, PackCell(Cell{3, 0}), list);
  EXPECT_EQ(offset, -1);
  EXPECT_EQ(length, -1);
}

TEST_F(Lists, GetCellCopiesAtMostTheBuffer) {
  ListHandle list = Make(1, 1);
  Set(list, 0, 0, "0123456789");
  char buffer[20] = {};
  int16_t length = 3;
  LGetCell(buffer, &length, PackCell(Cell{0, 0}), list);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(std::string(buffer, 4), std::string("012\0", 4));
  length = 20;
  LGetCell(buffer, &length, PackCell(Cell{0, 0}), list);
  EXPECT_EQ(length, 10);
  length = 20;
  LGetCell(buffer, &length, PackCell(Cell{0, 0}), nullptr);
  EXPECT_EQ(length, 0);
}

TEST_F(Lists, RowsAndColumnsKeepCellData) {
  ListHandle list = Make(3, 1);
  for (int16_t v = 0; v < 3; ++v) Set(list, v, 0, std::string(1, static_cast<char>('a' + v)));
  EXPECT_EQ(LAddRow(1, 9999, list), 3);
  EXPECT_EQ((*list)->dataBounds.bottom, 4);
  EXPECT_EQ(CellText(list, 3, 0), "");
  EXPECT_EQ(LAddRow(-1, 0, list), 4);
  EXPECT_EQ((*list)->dataBounds.bottom, 4);
  EXPECT_EQ(LAddRow(2, 1, list), 1);
  EXPECT_EQ(CellText(list, 0, 0), "a");
  EXPECT_EQ(CellText(list, 1, 0), "");
  EXPECT_EQ(CellText(list, 3, 0), "b");

  EXPECT_EQ(LAddColumn(1, 0, list), 0);
  EXPECT_EQ(CellText(list, 0, 1), "a");
  EXPECT_EQ(CellText(list, 0, 0), "");
  LDelColumn(1, 0, list);
  EXPECT_EQ(CellText(list, 4, 0), "c");
  LDelRow(2, 1, list);
  EXPECT_EQ(CellText(list, 1, 0), "b");
  EXPECT_EQ(CellText(list, 2, 0), "c");
  LDelRow(0, 7, list);
  EXPECT_EQ((*list)->dataBounds.bottom, 0);
  ASSERT_NE((*list)->cellData, nullptr);
  EXPECT_EQ(IxelGetHandleSize((*list)->cellData), 0);
}

// Rows that never held text leave the data block empty: deleting them, some or all, is safe.
TEST_F(Lists, RowsOfEmptyTextsAreDeletedWhole) {
  ListHandle list = Make(3, 1);
  for (int16_t v = 0; v < 3; ++v) Set(list, v, 0, "");
  LDelRow(1, 1, list);
  EXPECT_EQ((*list)->dataBounds.bottom, 2);
  LDelRow(0, 0, list);
  EXPECT_EQ((*list)->dataBounds.bottom, 0);
  EXPECT_EQ(IxelGetHandleSize((*list)->cellData), 0);
}

TEST_F(Lists, DataPastFifteenBitOffsetsIsRefused) {
  ListHandle list = Make(2, 1);
  std::string big(20000, 'x');
  Set(list, 0, 0, big);
  LSetSelect(true, PackCell(Cell{1, 0}), list);
  testing::internal::CaptureStdout();
  Set(list, 1, 0, big);
  LAddToCell(big.data(), 20000, PackCell(Cell{0, 0}), list);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("LSetCell"), std::string::npos) << out;
  EXPECT_NE(out.find("LAddToCell"), std::string::npos) << out;
  EXPECT_EQ(CellText(list, 1, 0), "");
  char buffer[1];
  int16_t length = 0;
  LGetCell(buffer, &length, PackCell(Cell{0, 0}), list);
  int16_t offset = 0;
  LGetCellDataLocation(&offset, &length, PackCell(Cell{0, 0}), list);
  EXPECT_EQ(length, 20000);
  Cell c{1, 0};
  EXPECT_TRUE(LGetSelect(false, &c, list));
  Cell first{0, 0};
  EXPECT_TRUE(LGetSelect(true, &first, list));
  EXPECT_EQ(first.v, 1);
}

TEST_F(Lists, SelectionNavigationAndSearch) {
  ListHandle list = Make(3, 2);
  Cell c{0, 0};
  EXPECT_FALSE(LGetSelect(true, &c, list));
  LSetSelect(true, PackCell(Cell{1, 1}), list);
  c = Cell{0, 1};
  ASSERT_TRUE(LGetSelect(true, &c, list));
  EXPECT_EQ(c.v, 1);
  EXPECT_EQ(c.h, 1);
  c = Cell{2, 0};
  EXPECT_FALSE(LGetSelect(true, &c, list));

  c = Cell{0, 1};
  EXPECT_TRUE(LNextCell(true, true, &c, list));
  EXPECT_EQ(c.v, 1);
  EXPECT_EQ(c.h, 0);
  c = Cell{2, 1};
  EXPECT_FALSE(LNextCell(true, true, &c, list));

  Set(list, 2, 0, "Hello");
  c = Cell{0, 0};
  ASSERT_TRUE(LSearch("hELLO", 5, nullptr, &c, list));
  EXPECT_EQ(c.v, 2);
  EXPECT_EQ(c.h, 0);
  c = Cell{0, 0};
  EXPECT_FALSE(LSearch("Hell", 4, nullptr, &c, list));

  // Shift with flags 0 selects from the first selected cell to the clicked one.
  Rect r{};
  LRect(&r, PackCell(Cell{2, 1}), list);
  LClick(Point{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 2)}, 0x200, list);
  for (int16_t v = 0; v < 3; ++v)
    for (int16_t h = 0; h < 2; ++h) {
      Cell q{v, h};
      bool inRange = v >= 1 && h >= 1;
      EXPECT_EQ(LGetSelect(false, &q, list), inRange) << v << "," << h;
    }
  EXPECT_EQ(LLastClick(list), PackCell(Cell{2, 1}));

  // A plain click leaves one cell selected; a Command click toggles it.
  LRect(&r, PackCell(Cell{0, 0}), list);
  Point p{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 2)};
  LClick(p, 0, list);
  c = Cell{0, 0};
  ASSERT_TRUE(LGetSelect(true, &c, list));
  EXPECT_EQ(PackCell(c), PackCell(Cell{0, 0}));
  c = Cell{0, 1};
  EXPECT_FALSE(LGetSelect(true, &c, list));
  LClick(Point{static_cast<int16_t>(p.v + 1), p.h}, 0x100, list);
  c = Cell{0, 0};
  EXPECT_FALSE(LGetSelect(true, &c, list));
}

// The drag of a click: each loop call moves the mouse one row down, the last releases it.
int gDragSteps = 0;
Point gDragAt{};
void DragDown() {
  gDragAt.v = static_cast<int16_t>(gDragAt.v + 16);
  UpdatePlatformInputState(0, gDragAt, --gDragSteps > 0 ? 1 : 0);
}

TEST_F(Lists, DraggingAPlainClickMovesTheSelection) {
  ListHandle list = Make(3, 1);
  (*list)->clickLoopProc = DragDown;
  gDragSteps = 3;
  gDragAt = Point{2, 2};
  UpdatePlatformInputState(0, gDragAt, 1);
  EXPECT_FALSE(LClick(gDragAt, 0, list));
  UpdatePlatformInputState(0, Point{0, 0}, 0);
  Cell c{0, 0};
  ASSERT_TRUE(LGetSelect(true, &c, list));
  EXPECT_EQ(c.v, 2);
  ++c.v;
  EXPECT_FALSE(LGetSelect(true, &c, list));
  EXPECT_EQ(LLastClick(list), PackCell(Cell{2, 0}));
  EXPECT_EQ((*list)->visible.top, 0);  // no vertical bar: no scrolling
}

TEST_F(Lists, ThemeFrameAndRightToLeftView) {
  ASSERT_NE(Make(2, 1), nullptr);
  ListFrameProc frame = (*list_)->frameProc;
  EXPECT_NE(frame, nullptr);
  LSetFrameProc(false, list_);
  EXPECT_EQ((*list_)->frameProc, nullptr);
  LSetFrameProc(true, list_);
  EXPECT_EQ((*list_)->frameProc, frame);
  LDispose(list_);

  SetLayoutRightToLeft(true);  // the window is 200 wide
  Make(2, 1);
  const Rect& v = (*list_)->viewRect;
  EXPECT_EQ(v.left, 80);
  EXPECT_EQ(v.right, 200);
  LSize(100, 64, list_);  // the list keeps to the right side
  EXPECT_EQ(v.left, 100);
  EXPECT_EQ(v.right, 200);
  SetLayoutRightToLeft(false);
}

TEST_F(Lists, ScrollBarPartsScrollTheClickedList) {
  ControlHandle bar = MakeWithBar(10);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetControl32BitMaximum(bar), 6);  // 10 rows, 4 shown
  EXPECT_FALSE(LClick(Point{150, 190}, 0, list_));  // outside the view and the bar
  struct {
    int16_t part;
    int16_t top;
  } steps[] = {{21, 1}, {23, 5}, {23, 6}, {20, 5}, {22, 1}, {22, 0}, {0, 0}};
  for (auto s : steps) {
    ListVScrollAction(bar, s.part);
    EXPECT_EQ((*list_)->visible.top, s.top) << s.part;
    EXPECT_EQ(GetControlValue(bar), s.top) << s.part;
  }
  Set(list_, 9, 0, "last");
  LSetSelect(true, PackCell(Cell{8, 0}), list_);
  LAutoScroll(list_);
  EXPECT_EQ((*list_)->visible.top, 6);  // as far as the clamping allows
}

// Waits until the drag loop has read the buttons `reads` more times (at most ten seconds).
void WaitForButtonReads(uint32_t reads) {
  const uint32_t target = CountMouseButtonQueries() + reads;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (CountMouseButtonQueries() < target && std::chrono::steady_clock::now() < end) std::this_thread::yield();
}

// The thumb follows the vertical movement alone, scrolls the list while the button is held and
// is not thrown back when the mouse is let go far to the side.
TEST_F(Lists, DraggingTheThumbScrollsTheListLive) {
  ControlHandle bar = MakeWithBar(20);
  ASSERT_NE(bar, nullptr);
  SetPort(&window_->port);
  ThemeTrackDrawInfo info;
  FillTrackInfo(&info, bar);
  Rect track, thumb;
  GetTrackAndThumbRects(&info, &track, &thumb);
  const Point grip{static_cast<int16_t>((thumb.top + thumb.bottom) / 2),
                   static_cast<int16_t>((thumb.left + thumb.right) / 2)};
  const int16_t travel = static_cast<int16_t>((track.bottom - track.top) - (thumb.bottom - thumb.top));
  ASSERT_GT(travel, 8);
  const Point away{static_cast<int16_t>(grip.v + travel / 2),
                   static_cast<int16_t>(grip.h + 600)};
  UpdatePlatformInputState(0, grip, 1);
  std::thread mouse([&] {
    WaitForButtonReads(2);
    UpdatePlatformInputState(0, away, 1);
    WaitForButtonReads(2);
    UpdatePlatformInputState(0, away, 0);
  });
  EXPECT_FALSE(LClick(grip, 0, list_));
  mouse.join();
  UpdatePlatformInputState(0, Point{0, 0}, 0);
  EXPECT_GT((*list_)->visible.top, 4);  // half the travel of 16 rows to scroll
  EXPECT_LT((*list_)->visible.top, 12);
  EXPECT_EQ(GetControlValue(bar), (*list_)->visible.top);
  EXPECT_EQ((*bar)->hilite, 0);
}

TEST_F(Lists, TooWideTextIsCondensedThenClippedWithAnEllipsis) {
  ListHandle list = Make(2, 1, true);
  Set(list, 0, 0, "ab");
  Set(list, 1, 0, std::string(40, 'W'));
  SetPort(&window_->port);
  SetDrawLogTrace(true);
  IxelDrawLogClear();
  LDraw(PackCell(Cell{1, 0}), list);
  std::string wide = IxelDrawLogText();
  IxelDrawLogClear();
  LDraw(PackCell(Cell{0, 0}), list);
  std::string narrow = IxelDrawLogText();
  SetDrawLogTrace(false);
  EXPECT_EQ(narrow.find("DrawChar"), std::string::npos) << narrow;
  // The ellipsis stands at the clip's right edge: the cell's right less its width and 2.
  std::string ellipsis = "DrawChar 201 at " + std::to_string(60 - CharWidth(0xC9) - 2);
  EXPECT_NE(wide.find(ellipsis), std::string::npos) << wide;
  EXPECT_EQ(GetPortTextFace(), 0);
}

// A row drawer that clips to its own cell and fills it: the cut last row and a cell wider than
// the view still paint only inside the view, whatever the drawer's clip.
void FillsItsCell(int16_t message, Boolean, Rect* rect, uint32_t, int16_t, int16_t, ListHandle) {
  if (message != kListDraw || rect == nullptr) return;
  Rect r = *rect;
  InsetRect(&r, -2, 0);
  ClipRect(&r);
  ForeColor(kBlackColor);
  PaintRect(&r);
}

TEST_F(Lists, RowDrawersPaintOnlyInsideTheView) {
  SetPort(&window_->port);
  ForeColor(kWhiteColor);
  Rect all{0, 0, 200, 200};
  PaintRect(&all);
  const Rect view{10, 10, 60, 110};  // two rows and a 2-pixel cut of a third
  const Rect data{0, 0, 5, 1};
  const ListDefSpec def{0, FillsItsCell};
  ASSERT_EQ(CreateCustomList(&view, &data, Point{24, 100}, &def, window_, true, false, false, false, &list_), noErr);
  LSetFrameProc(false, list_);
  RgnHandle rgn = NewRgn();
  RectRgn(rgn, &view);
  LUpdate(rgn, list_);
  LDraw(PackCell(Cell{2, 0}), list_);
  DisposeRgn(rgn);
  const PortRecord* port = &window_->port;
  const uint32_t black = drawingtest::Pixel32(port, 50, 59) & 0xFFFFFF;
  EXPECT_EQ(black, 0u);  // the cut row's visible strip is drawn
  struct {
    int x, y;
  } outside[] = {{50, 60}, {50, 70}, {9, 30}, {110, 30}, {50, 9}};
  for (auto p : outside)
    EXPECT_EQ(drawingtest::Pixel32(port, p.x, p.y) & 0xFFFFFF, 0xFFFFFFu) << p.x << "," << p.y;
  // The port's own clip and visible region come back as they were.
  RgnHandle clip = NewRgn();
  GetClip(clip);
  EXPECT_FALSE(EqualRect(&(*clip)->rgnBBox, &view));
  DisposeRgn(clip);
  EXPECT_EQ((*port->visRgn)->rgnBBox.bottom, 200);
}

}  // namespace

namespace {

// The list draws its frame round the cells and the scroll bar on every update; without a frame
// procedure nothing is drawn outside the view and the bar.
TEST_F(Lists, AnUpdateFramesTheListAndItsScrollBar) {
  for (const bool cadre : {true, false}) {
    SCOPED_TRACE(cadre);
    SetPort(&window_->port);
    const RGBColor gris{0x8080, 0x8080, 0x8080};
    RGBForeColor(&gris);
    Rect all{0, 0, 200, 200};
    PaintRect(&all);
    const uint32_t fond = drawingtest::Pixel32(&window_->port, 5, 5) & 0xFFFFFF;
    const Rect view{20, 20, 100, 120};
    const Rect data{0, 0, 2, 1};
    const ListDefSpec def{0, nullptr};
    ASSERT_EQ(CreateCustomList(&view, &data, Point{16, 100}, &def, window_, true, false, false, true, &list_), noErr);
    LSetFrameProc(cadre, list_);
    RgnHandle rgn = NewRgn();
    RectRgn(rgn, &view);
    LUpdate(rgn, list_);
    DisposeRgn(rgn);
    const PortRecord* port = &window_->port;
    // One and two pixels outside the cells: left, top and bottom.
    struct {
      int x, y, dx, dy;
    } bords[] = {{19, 60, -1, 0}, {60, 19, 0, -1}, {60, 101, 0, 1}};
    for (auto p : bords) {
      const bool change = (drawingtest::Pixel32(port, p.x, p.y) & 0xFFFFFF) != fond ||
                          (drawingtest::Pixel32(port, p.x + p.dx, p.y + p.dy) & 0xFFFFFF) != fond;
      EXPECT_EQ(change, cadre) << p.x << "," << p.y;
    }
    LDispose(list_);
    list_ = nullptr;
  }
}

}  // namespace
