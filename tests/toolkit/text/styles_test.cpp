/*
 * Checks that a styled text-edit record keeps its list of runs and its table of styles in step
 * while text is styled, typed, deleted and inserted. A run marks the byte where a style begins,
 * and a table entry counts the runs that use it, so equal styles share an entry and an unused one
 * disappears. Tests select a range, change it and read the run starts back. Style scraps carry the
 * same information outside a record, with starts relative to their own text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "TextEditFixture.h"
#include "toolkit/memory/IxelMemory.h"

using tefixture::Record;

namespace {

TEStyleRecordHandle StylesOf(const Record& te) { return reinterpret_cast<TEStyleRecordHandle>(te->hStyle); }

// Looks the runs up through the handle on each pass and keeps no pointer into its block.
std::vector<int32_t> RunStarts(const Record& te) {
  TEStyleRecordHandle st = StylesOf(te);
  std::vector<int32_t> out;
  for (int32_t i = 0; i < (*st)->nRuns; ++i) out.push_back(TEStyleRuns(st)[i].start);
  return out;
}

TextStyle Bold() {
  TextStyle s{};
  s.face = 1;
  return s;
}

TEST(TextEditStyles, BoldInTheMiddleThenToggledBack) {
  Record te("hello world", 200, true);
  TEStyleRecordHandle st = StylesOf(te);
  ASSERT_EQ((*st)->nRuns, 1);
  TESetSelectionQuiet(te.get(), 3, 6);
  TextStyle bold = Bold();
  TESetStyle(kTEStyleFace, &bold, false, te.get());
  EXPECT_EQ(RunStarts(te), (std::vector<int32_t>{0, 3, 6}));
  ASSERT_EQ((*st)->nStyles, 2);
  // Three runs but two styles: the plain text before and after the bold part shares entry 0, hence
  // its count of 2.
  EXPECT_EQ(TEStyleEntries(st)[0].refCount, 2);
  EXPECT_EQ(TEStyleEntries(st)[1].refCount, 1);
  EXPECT_EQ(TEStyleEntries(st)[1].face, 1);
  // The whole selection is bold, so toggling takes bold away. The three runs are then alike and
  // merge into one, and the bold entry is dropped.
  TESetStyle(kTEStyleToggleFace, &bold, false, te.get());
  EXPECT_EQ(RunStarts(te), (std::vector<int32_t>{0}));
  EXPECT_EQ((*st)->nStyles, 1);
  EXPECT_EQ(TEStyleEntries(st)[0].refCount, 1);
}

// Heights, ascents and sizes of any magnitude come out of the scrap and the style queries
// held to the int16 range.
TEST(TextEditStyles, OutOfRangeMetricsSaturate) {
  struct Cas {
    float value;
    int16_t expected;
  };
  // 40.9 is cut to 40, not rounded. 3e9 is beyond int32 as well, so a detour through that type
  // would overflow before the limit applied. NaN fits no range and gives 0.
  for (const Cas& c : {Cas{40.9f, 40}, Cas{1e6f, 32767}, Cas{-1e6f, -32768}, Cas{3e9f, 32767},
                       Cas{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    Record te("hello", 200, true);
    TEStyleRecordHandle st = StylesOf(te);
    ASSERT_EQ((*st)->nStyles, 1);
    // The values go straight into the table entry, past TESetStyle, so what is tested is the
    // conversion on the way out.
    TEStyleEntry& e = TEStyleEntries(st)[0];
    e.lineHeight = c.value;
    e.ascent = c.value;
    e.size = c.value;
    e.lineSpacing = c.value;
    // The caller owns the returned scrap and disposes it in each pass.
    Handle scrap = TEGetStyleScrap(te.get());
    ASSERT_NE(scrap, nullptr);
    TEScrapEntry s{};
    ASSERT_TRUE(GetStyleScrapEntry(scrap, 0, &s));
    EXPECT_EQ(s.height, c.expected) << c.value;
    EXPECT_EQ(s.ascent, c.expected) << c.value;
    EXPECT_EQ(s.size, c.expected) << c.value;
    EXPECT_EQ(s.lineSpacing, c.expected) << c.value;
    IxelDisposeHandle(scrap);
    TextStyle out{};
    int16_t height = 0, ascent = 0;
    TEGetStyle(0, &out, &height, &ascent, te.get());
    EXPECT_EQ(height, c.expected) << c.value;
    EXPECT_EQ(ascent, c.expected) << c.value;
    EXPECT_EQ(out.size, c.expected) << c.value;
  }
}

TEST(TextEditStyles, DeletingARunTakesItsStyleAlong) {
  Record te("hello world", 200, true);
  TESetSelectionQuiet(te.get(), 3, 6);
  TextStyle bold = Bold();
  TESetStyle(kTEStyleFace, &bold, false, te.get());
  TEDelete(te.get());
  TEStyleRecordHandle st = StylesOf(te);
  // With the bold run gone its plain neighbours merge into one run again.
  EXPECT_EQ(RunStarts(te), (std::vector<int32_t>{0}));
  EXPECT_EQ((*st)->nStyles, 1);
  // Typing goes on in the style of the deleted text.
  TEInsert("X", 1, te.get());
  // The X at byte 3 is bold, so it gets a run of its own and the plain style resumes at 4.
  EXPECT_EQ(RunStarts(te), (std::vector<int32_t>{0, 3, 4}));
}

TEST(TextEditStyles, EmptySelectionChangesOnlyTheTypingStyle) {
  Record te("hello", 200, true);
  TESetSelectionQuiet(te.get(), 2, 2);
  TextStyle bold = Bold();
  TESetStyle(kTEStyleFace, &bold, false, te.get());
  // No text was selected, so the runs stay as they were; bold waits for the next insertion.
  EXPECT_EQ(RunStarts(te), (std::vector<int32_t>{0}));
  TEInsert("Z", 1, te.get());
  EXPECT_EQ(RunStarts(te), (std::vector<int32_t>{0, 2, 3}));
  TextStyle s;
  TEGetStyle(2, &s, nullptr, nullptr, te.get());
  EXPECT_EQ(s.face, 1);
}

TEST(TextEditStyles, ScrapStartsApplyFromTheInsertionPoint) {
  Record te("0123456789abcdefghij", 400, true);
  Handle scrap = IxelNewHandleClear(StyleScrapSize(2), FourCC("test"));
  int16_t two = 2;
  // The scrap begins with its entry count as an int16 in native byte order.
  memcpy(*scrap, &two, 2);
  TEScrapEntry bold{}, italic{};
  bold.start = 0;
  bold.face = 1;
  bold.size = 12;
  italic.start = 5;
  italic.face = 2;
  italic.size = 12;
  SetStyleScrapEntry(scrap, 0, &bold);
  SetStyleScrapEntry(scrap, 1, &italic);
  TESetSelectionQuiet(te.get(), 10, 10);
  TEStyleInsert("ABCDEFGHIJ", 10, scrap, te.get());
  // The scrap's starts 0 and 5 are moved by the insertion point to 10 and 15, and the old style
  // resumes after the ten new bytes at 20.
  EXPECT_EQ(RunStarts(te), (std::vector<int32_t>{0, 10, 15, 20}));
  // The scrap of the selection has an entry per run: 24 + 22 x n bytes.
  TESetSelectionQuiet(te.get(), 5, 25);
  Handle copy = TEGetStyleScrap(te.get());
  ASSERT_NE(copy, nullptr);
  // The selection from 5 to 25 touches the runs at 0, 10, 15 and 20, so four entries and 112
  // bytes.
  EXPECT_EQ(IxelGetHandleSize(copy), 24 + 22 * 4);
  TEScrapEntry e{};
  ASSERT_TRUE(GetStyleScrapEntry(copy, 2, &e));
  // Entry 2 is the run at 15, counted from the selection start: 15 - 5 = 10.
  EXPECT_EQ(e.start, 10);
  EXPECT_EQ(e.face, 2);
  IxelDisposeHandle(copy);
  IxelDisposeHandle(scrap);
}

// Classic 'styl' data: big-endian 20-byte entries; damaged tables are refused whole.
TEST(TextEditStyles, ClassicStyleTables) {
  auto be16 = [](std::vector<uint8_t>& v, int x) {
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
  };
  std::vector<uint8_t> styl;
  be16(styl, 2);
  for (int start : {0, 3}) {
    // The start takes four bytes with the high half first; both starts are small, so that half is
    // 0.
    be16(styl, 0);
    be16(styl, start);
    be16(styl, 16);          // height
    be16(styl, 12);          // ascent
    be16(styl, 3);           // font
    styl.push_back(start ? 1 : 0);  // face
    styl.push_back(0);
    be16(styl, 12);          // size
    be16(styl, 0xFFFF);      // red
    be16(styl, 0);
    be16(styl, 0x8000);      // blue
  }
  auto handleOf = [](const std::vector<uint8_t>& bytes) {
    Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
    memcpy(*h, bytes.data(), bytes.size());
    return h;
  };
  Handle h = handleOf(styl);
  // Converts within the same handle, which grows from 2 + 2 x 20 = 42 bytes to 68.
  ASSERT_TRUE(ClassicStyleScrapToNative(h));
  EXPECT_EQ(IxelGetHandleSize(h), 24 + 22 * 2);
  TEScrapEntry e{};
  ASSERT_TRUE(GetStyleScrapEntry(h, 1, &e));
  EXPECT_EQ(e.start, 3);
  EXPECT_EQ(e.face, 1);
  // The classic entry has no line spacing, so the native one gets 0.
  EXPECT_EQ(e.lineSpacing, 0);
  EXPECT_EQ(e.color.red, 0xFFFF);
  EXPECT_EQ(e.color.blue, 0x8000);
  IxelDisposeHandle(h);

  Handle text = handleOf({'a', 'b', 'c', 'd', 'e'});
  Rect r{0, 0, 100, 200};
  for (int damage : {0, 1, 2}) {
    std::vector<uint8_t> bad = styl;
    // Changes the low byte of the count: nine entries would need 2 + 9 x 20 = 182 bytes, and there
    // are 42.
    if (damage == 1) bad[1] = 9;                // more entries than the data holds
    // The low byte of the first start: 4 now comes before 3, so the starts no longer rise.
    if (damage == 2) bad[2 + 3] = 4;            // the first start after the second
    Handle s = handleOf(bad);
    TEHandle te = TENewFromTextResources(text, s, &r, &r);
    // Damaged styles don't cost the text: a record is still made, with all five bytes in a single
    // run.
    ASSERT_NE(te, nullptr);
    auto st = reinterpret_cast<TEStyleRecordHandle>((*te)->hStyle);
    EXPECT_EQ((*te)->length, 5);
    EXPECT_EQ((*st)->nRuns, damage == 0 ? 2 : 1) << damage;
    TEDispose(te);
    IxelDisposeHandle(s);
  }
  IxelDisposeHandle(text);
}

TEST(TextEditStyles, ContinuousStyleClearsWhatDiffers) {
  Record te("abcdef", 200, true);
  TESetSelectionQuiet(te.get(), 3, 6);
  TextStyle big{};
  big.size = 24;
  TESetStyle(kTEStyleSize, &big, false, te.get());
  TESetSelectionQuiet(te.get(), 0, 6);
  // The mode goes in as the attributes asked about and comes back with those that hold for the
  // whole selection. Bytes 3 to 6 have another size than the rest, so the size bit is cleared, the
  // font bit stays and the result is false.
  int16_t mode = kTEStyleFont | kTEStyleSize;
  TextStyle out;
  EXPECT_FALSE(TEContinuousStyle(&mode, &out, te.get()));
  EXPECT_EQ(mode, kTEStyleFont);
}

}  // namespace
