#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextEditFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPlatformHooks.h"

using tefixture::Record;

namespace {

// The two ends may come in either order and beyond the text. Here 9 is cut to the length, 5, and
// the pair is swapped, so the anchor ends up on the lower offset, 3, and the active end on 5.
TEST(TextEditRecord, QuietSelectionIsClampedAndOrdered) {
  Record te("hello");
  TESetSelectionQuiet(te.get(), 9, 3);
  EXPECT_EQ(te->selStart, 3);
  EXPECT_EQ(te->selAnchor, 3);
  EXPECT_EQ(te->selEnd, 5);
  EXPECT_EQ(te->selActive, 5);
}

TEST(TextEditRecord, InsertGoesBeforeTheSelectionAndMovesIt) {
  Record te("hello");
  TESetSelectionQuiet(te.get(), 1, 3);
  TEInsert("XY", 2, te.get());
  EXPECT_EQ(te.text(), "hXYello");
  EXPECT_EQ(te->selStart, 3);
  EXPECT_EQ(te->selEnd, 5);
  TEInsert("", 0, te.get());
  TESetSelectionQuiet(te.get(), 2, 2);
  TEDelete(te.get());
  EXPECT_EQ(te.text(), "hXYello");
  TESetSelectionQuiet(te.get(), 1, 3);
  TEDelete(te.get());
  EXPECT_EQ(te.text(), "hello");
  EXPECT_EQ(te->selEnd, 1);
  EXPECT_EQ(te.starts(), (std::vector<int32_t>{0, 5}));
}

// The lines are 0..3, with its return, and 3..5. TEGetLineStart clamps a low index to the first
// line, while TELineStartOrNone answers -1 past the last. An offset of 99 counts as being on the
// last line.
TEST(TextEditRecord, LineQueriesOutsideTheTable) {
  Record te("ab\rcd");
  EXPECT_EQ(te->nLines, 2);
  EXPECT_EQ(TEGetLineStart(te.get(), -1), 0);
  EXPECT_EQ(TEGetLineStart(te.get(), 1), 3);
  EXPECT_EQ(TELineStartOrNone(te->nLines, te.get()), -1);
  EXPECT_EQ(TEOffsetToLine(te.get(), 99), 1);
  // The copy is a block of its own ending in a zero byte, and the caller disposes of it. For an
  // index past the last line there is no block.
  Ptr line = TECopyLine(1, te.get());
  ASSERT_NE(line, nullptr);
  EXPECT_STREQ(line, "cd");
  IxelDisposePtr(line);
  EXPECT_EQ(TECopyLine(2, te.get()), nullptr);
}

// Widths are given but positions are stored: 30, then 30 + 20 = 50. Two stops plus 70 more would
// make 72, and the count stays at 63.
TEST(TextEditRecord, TabStopsAddUpAndStopAt63) {
  Record te("");
  TEAddTabStop(1, 30, te.get());
  TEAddTabStop(2, 20, te.get());
  EXPECT_EQ(te->tabStops[1].position, 50);
  for (int i = 0; i < 70; ++i) TEAddTabStop(0, 1, te.get());
  EXPECT_EQ(te->tabCount, 63);
}

TEST(TextEditRecord, ScrollsNeedDistancesAndRedraw) {
  Record te("a\rb\rc");
  TEScroll(0, 0, te.get());
  EXPECT_EQ(te->destRect.top, 0);
  // While redraw is inhibited a scroll is dropped, not postponed: destRect.top is still 0
  // afterwards.
  TEInhibitRedraw(te.get());
  TEScroll(0, -10, te.get());
  EXPECT_EQ(te->destRect.top, 0);
  TEAllowRedraw(te.get());
  // Three lines (30 high) in a 100-high view: scrolling up turns into putting the
  // last line's bottom on the view's bottom.
  TEPinScroll(0, -10, te.get());
  EXPECT_EQ(te->destRect.top, 70);
}

// A failed resize leaves the text, the selection and the lines as they were.
TEST(TextEditRecord, FailedResizesLeaveTheRecordUnchanged) {
  for (bool styled : {false, true}) {
    Record te("hello world", 200, styled);
    TESetSelectionQuiet(te.get(), 5, 5);
    std::vector<int32_t> starts = te.starts();
    SetAllocationFailure(1, 1000);
    TEInsert(" big", 4, te.get());
    // MemError is read before TESetText runs, since that call may set it again. TEInsert's own
    // outcome is seen only through it.
    OSErr insertErr = MemError();
    int32_t setErr = TESetText("x", 1, te.get());
    // Allocations work again before the checks, which build strings and vectors themselves.
    SetAllocationFailure(0);
    EXPECT_EQ(insertErr, memFullErr) << styled;
    EXPECT_EQ(setErr, memFullErr) << styled;
    EXPECT_EQ(te.text(), "hello world") << styled;
    EXPECT_EQ(te->selStart, 5) << styled;
    EXPECT_EQ(te.starts(), starts) << styled;
  }
}

// A return and a line feed in either order make one line end, so "ab\r\ncd" starts its second line
// at 4. Two equal characters make two line ends, which adds an empty line at 3. An empty text has
// no lines but still reports a height of 10.
TEST(TextEditLayout, LineEnds) {
  struct Case {
    const char* text;
    std::vector<int32_t> starts;
  } cases[] = {
      {"ab\r\ncd", {0, 4, 6}},
      {"ab\n\rcd", {0, 4, 6}},
      {"ab\r\rcd", {0, 3, 4, 6}},
      {"ab\n\ncd", {0, 3, 4, 6}},
      {"ab\r", {0, 3}},
  };
  for (const Case& c : cases) {
    Record te(c.text);
    EXPECT_EQ(te.starts(), c.starts) << c.text;
  }
  Record empty("");
  EXPECT_EQ(empty->nLines, 0);
  EXPECT_EQ(TEGetHeight(0, 0, empty.get()), 10);
  Point p;
  TEGetPoint(0, empty.get(), &p);
  EXPECT_EQ(p.v, 10);
  // The end of a text ending with a return lies on the empty line after it.
  Record ending("ab\r");
  TEGetPoint(3, ending.get(), &p);
  EXPECT_EQ(p.v, 20);
  EXPECT_EQ(p.h, 0);
}

// At width 50 four characters go on a line: a fifth would fill the 50 exactly, and the table
// breaks before it. In the last case "long line " is 100 wide with its space and 90 without, so it
// fits on one line, 6 to 16.
TEST(TextEditLayout, WordWrap) {
  struct Case {
    const char* text;
    int16_t width;
    bool noCharBreak;
    std::vector<int32_t> starts;
  } cases[] = {
      {"hello world", 80, false, {0, 6, 11}},     // the space stays on the first line
      {"abcdefghij", 50, false, {0, 4, 8, 10}},   // an over-wide word breaks between characters
      {"abcdefghij", 50, true, {0, 10}},          // or stays whole
      {"foo-bar", 50, false, {0, 4, 7}},          // the hyphen ends the first line
      {"ab cd\rlong line here", 100, false, {0, 6, 16, 20}},
  };
  for (const Case& c : cases) {
    // The record starts empty so that noCharBreak is set before TESetText lays the text out.
    Record te("", c.width);
    te->noCharBreak = c.noCharBreak;
    TESetText(c.text, static_cast<int32_t>(strlen(c.text)), te.get());
    EXPECT_EQ(te.starts(), c.starts) << c.text << " " << c.width;
  }
}

// A long paragraph wraps line by line without measuring the rest of the paragraph again for
// each line: the bytes measured stay within a small multiple of the text.
int64_t gMeasuredBytes = 0;
// Adds up the bytes asked for and passes the call on, so the widths stay those of the fixed
// measure.
float CountingMeasure(TEHandle te, int32_t line, const char* text, int32_t start, int32_t length) {
  gMeasuredBytes += length;
  return tefixture::FixedMeasure(te, line, text, start, length);
}

// "word word " is 90 wide without its last space, so 4000 words make 2000 lines and 2001 starts.
// Measuring the whole rest for each line would cost about 1000 times the text, far above the limit
// of 40.
TEST(TextEditLayout, LongParagraphWrapsInLinearWork) {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += i % 3 ? "word " : "wörd ";
  Record te("", 100);
  (*te.get())->hooks.measure = CountingMeasure;
  // Set to zero right before the layout, so only the work of this TESetText is counted.
  gMeasuredBytes = 0;
  TESetText(text.data(), static_cast<int32_t>(text.size()), te.get());
  std::vector<int32_t> starts = te.starts();
  // An assertion that stops the test, because the loop below indexes by this size.
  ASSERT_EQ(starts.size(), 2001u);
  for (size_t i = 1; i < starts.size(); ++i) {
    // Two words a line, the space after the second staying on it.
    EXPECT_EQ(text.compare(static_cast<size_t>(starts[i - 1]), 1, "w"), 0) << i;
    EXPECT_EQ(text[static_cast<size_t>(starts[i]) - 1], ' ') << i;
  }
  EXPECT_LT(gMeasuredBytes, 40 * static_cast<int64_t>(text.size()));
}

// Typing in the middle of a paragraph rewraps it as a full layout would.
TEST(TextEditLayout, EditsRewrapLikeAFullLayout) {
  Record te("one two three four five\rsix seven eight", 80);
  TESetSelectionQuiet(te.get(), 4, 4);
  TEInsert("twenty ", 7, te.get());
  // The starts are taken before TECalText, which lays out the whole text and overwrites the table
  // that the edit left.
  std::vector<int32_t> after = te.starts();
  TECalText(te.get());
  EXPECT_EQ(after, te.starts());
  // The first 11 bytes are "one twenty ", so this delete joins the inserted word's line with what
  // follows and forces a second rewrap.
  TESetSelectionQuiet(te.get(), 0, 11);
  TEDelete(te.get());
  after = te.starts();
  TECalText(te.get());
  EXPECT_EQ(after, te.starts());
  EXPECT_EQ(te.text(), "two three four five\rsix seven eight");
}

TEST(TextEditLayout, PointsAndOffsets) {
  Record te("hello world", 80);
  Point p;
  TEGetPoint(3, te.get(), &p);
  EXPECT_EQ(p.h, 30);
  EXPECT_EQ(p.v, 10);
  TEGetPoint(8, te.get(), &p);  // second line "world"
  EXPECT_EQ(p.h, 20);
  EXPECT_EQ(p.v, 20);
  // A packed point has h in the high 16 bits and v in the low ones. The mask keeps the sign bits
  // of a negative v out of h.
  auto packed = [](int h, int v) { return static_cast<int32_t>((h << 16) | (v & 0xFFFF)); };
  EXPECT_EQ(TEGetOffset(packed(-5, 5), te.get()), 0);
  // The nearer character edge wins: 24 is closer to 20 and gives offset 2, while 26 is closer to
  // 30 and gives 3. Points left or right of a line give its first or last offset.
  EXPECT_EQ(TEGetOffset(packed(24, 5), te.get()), 2);
  EXPECT_EQ(TEGetOffset(packed(26, 5), te.get()), 3);
  EXPECT_EQ(TEGetOffset(packed(199, 15), te.get()), 11);
  // Right to left, offset 0 lies on the right edge of the 80 wide lines.
  te->rightToLeft = 1;
  TEGetPoint(0, te.get(), &p);
  EXPECT_EQ(p.h, 80);
}

// A positive width means stops at its multiples, but a tab only one pixel wide moves on: from 15
// it goes to 32, not 16, whereas from 14 it stops at 16. A negative width makes each tab that wide
// wherever it starts, so -20 takes 10 to 30.
TEST(TextEditLayout, TabWidths) {
  Record te("");
  struct Case {
    const char* text;
    float charWidth;
    float tabWidth;
    int16_t tabX, tabEnd;
  } cases[] = {
      {"abc\tx", 5, 16, 15, 32},
      {"ab\tx", 7, 16, 14, 16},
      {"a\tbb\tx", 10, -20, 10, 30},
  };
  for (const Case& c : cases) {
    // The width is shared by the whole fixture and the test does not put it back; the last case
    // leaves it at 10.
    tefixture::gCharWidth = c.charWidth;
    TESetTabWidth(te.get(), c.tabWidth);
    auto n = static_cast<int32_t>(strlen(c.text));
    Handle h = TEBuildSegments(c.text, te.get(), true, nullptr, -1, 0, n, true, false);
    ASSERT_NE(h, nullptr);
    auto* segs = reinterpret_cast<TESegment*>(*h);
    ASSERT_TRUE(segs[1].isTab) << c.text;
    EXPECT_EQ(segs[1].x, c.tabX) << c.text;
    EXPECT_EQ(segs[1].x + segs[1].width, c.tabEnd) << c.text;
    if (c.tabWidth < 0) {
      EXPECT_EQ(segs[3].width, 20);
    }
    IxelDisposeHandle(h);
  }
}

TEST(TextEditLayout, HebrewSegmentsReadRightToLeft) {
  Record te("");
  // "ab " then two Hebrew words, then " c".
  std::string text = "ab \xD7\x90\xD7\x91 12 \xD7\x92 c";
  // Offsets count bytes, and each Hebrew letter takes two: the first word starts at 3, the digits
  // at 8, the last word at 11 and "c" at 14.
  auto n = static_cast<int32_t>(text.size());
  Handle h = TEBuildSegments(text.data(), te.get(), true, nullptr, -1, 0, n, false, false);
  auto* segs = reinterpret_cast<TESegment*>(*h);
  int32_t count = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(TESegment));
  std::vector<int32_t> order;
  for (int32_t i = 0; i < count; ++i) order.push_back(segs[i].start);
  // Latin, then the group reversed: the last Hebrew word, the digits, the first word.
  EXPECT_EQ(order, (std::vector<int32_t>{0, 11, 8, 3, 14}));
  IxelDisposeHandle(h);
}

}  // namespace

// The input spot is in global coordinates: the port's origin plus the caret's local point, less
// the port's top left corner. Point lists v first, so the origin is 100 down and 50 across.
TEST(TextEditIdle, TellsThePlatformWhereTypedTextGoes) {
  tefixture::Record r("abc");
  PortRecord* port = r->port;
  ASSERT_NE(port, nullptr);
  port->globalOrigin = Point{100, 50};
  TEActivate(r.get());
  TESetSelect(2, 2, r.get());
  TEIdle(r.get());
  Point local{0, 0};
  TEGetPoint(2, r.get(), &local);
  TextInputSpot spot{};
  GetTextInputSpot(&spot);
  EXPECT_EQ(spot.x, 50 + local.h - port->portRect.left);
  EXPECT_EQ(spot.y, 100 + local.v - port->portRect.top);
  EXPECT_EQ(spot.size, 12);
  port->globalOrigin = Point{0, 0};
}

// Twelve lines make 120 in a view 100 high. After moving up by 10, line "k" goes from 100..110 to
// 90..100, the only strip without pixels to copy.
TEST(TextEditRecord, ScrollMovesThePixelsAndRedrawsTheUncoveredStrip) {
  Record te("a\rb\rc\rd\re\rf\rg\rh\ri\rj\rk\rl");
  TEUpdate(&te->viewRect, te.get());
  // Drops what TEUpdate drew, so the log holds the scroll alone; otherwise "b" would be found in
  // it.
  IxelDrawLogClear();
  TEScroll(0, -10, te.get());
  const std::string log = IxelDrawLogText();
  EXPECT_EQ(te->destRect.top, -10);
  EXPECT_NE(log.find("EraseRgn 0 90 200 100"), std::string::npos) << log;  // the uncovered strip
  EXPECT_NE(log.find("DrawText \"k\""), std::string::npos) << log;
  EXPECT_EQ(log.find("DrawText \"b\""), std::string::npos) << "lines that only moved are not drawn again: " << log;
}

namespace {

// Line heights and positions beyond the int16 fields of the records are clamped to
// them, not wrapped.
TEST(TextEditLayout, HugeLineExtraAndTabsAreClamped) {
  Record te("a\tb\rc", 200, true);
  te->lineExtra = 1e9f;
  te->tabWidth = 1e9f;
  TECalText(te.get());
  auto* st = reinterpret_cast<TEStyleRecordHandle>(te->hStyle);
  const auto* heights = reinterpret_cast<const TELineHeight*>(*(*st)->lineHeights);
  EXPECT_EQ(heights[0].height, 32767);
  te->lineExtra = -1e9f;
  TECalText(te.get());
  // The pointer is fetched again through the handle because the new layout may have moved or
  // resized the block.
  heights = reinterpret_cast<const TELineHeight*>(*(*st)->lineHeights);
  EXPECT_EQ(heights[0].height, -32768);
  te->lineExtra = 0;
  Handle segs = TEBuildSegments(*te->hText, te.get(), false, te->hStyle, -1, 0, 3, true, true);
  ASSERT_NE(segs, nullptr);
  const auto* seg = reinterpret_cast<const TESegment*>(*segs);
  ASSERT_EQ(IxelGetHandleSize(segs), 3 * static_cast<int32_t>(sizeof(TESegment)));
  EXPECT_EQ(seg[1].width, 32767);  // the tab
  // The "b" would start at 10 + 32767, and its position is clamped just like the tab's width.
  EXPECT_EQ(seg[2].x, 32767);
  IxelDisposeHandle(segs);
}

}  // namespace
