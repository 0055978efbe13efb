/*
 * Checks the reading and writing of the style block that precedes the characters of a styled text,
 * and the helpers that find or measure the plain part behind it. Decoding turns the block into a
 * record of style entries and runs, and encoding turns the record back into a block without the
 * characters. The tests cover the round trip, damaged input, the clean-up done while reading, font
 * replacement and number formats. Decoding depends on shared state: the font table, the zoom
 * resolution, the font substitutions and the report callback. The tests therefore set these first
 * and put back what they change.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/layout/PageLayout.h"
#include "engine/text/TexteStyle.h"
#include "engine/stream/CodecTexteStyle.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

// Hi in Sans 12 (line height 14, ascent 11), the second letter bold.
const std::string kHi = std::string("\x01" "A2\x03" "2\x03" "\x85" "12.000\x03" "14.000\x03" "11.000\x03" "Sans\x03"
                                    "\x82" "1\x03" "0\x03" "0\x03" "1\x03" "1\x03" "3\x03" "-1\x03" "\x02" "Hi");

// Font names in a block are looked up in the table filled here, so Sans decodes to 5 and Serif to
// 4. The table is shared by the whole program and is disposed after each test, so that the next
// one starts with these two entries alone.
struct Fonts : testing::Test {
  void SetUp() override {
    FontEntry serif{4, "Serif", 0}, sans{5, "Sans", 0};
    AddFontEntry(&serif);
    AddFontEntry(&sans);
    SetZoomResolution(72);
  }
  void TearDown() override { DisposeFontTable(); }
};

// Copies by handle size, since a block does not end with a zero and a C string would lose any
// zeros it holds. The handle stays with the caller.
std::string Bytes(Handle h) { return std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))); }

TEST_F(Fonts, TheExampleDecodesAndEncodesToTheSameBytes) {
  // The decoder needs a writable buffer, so the constant is copied first.
  std::string text = kHi;
  TEStyleRecordHandle record = CvtTextDataToStyleHandle(text.data());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ((*record)->nStyles, 2);
  EXPECT_EQ((*record)->nRuns, 2);
  TEStyleEntry* e = TEStyleEntries(record);
  EXPECT_EQ(e[0].font, 5);
  EXPECT_EQ(e[0].size, 12);
  EXPECT_EQ(e[0].lineHeight, 14);
  EXPECT_EQ(e[1].font, 5);  // not announced: taken from the entry before
  EXPECT_EQ(e[1].face, 1);
  // The count tells how many runs use the entry; here one run points to each style.
  EXPECT_EQ(e[0].refCount, 1);
  TEStyleRun* runs = TEStyleRuns(record);
  EXPECT_EQ(runs[1].start, 1);
  // One entry follows the nRuns real ones. It closes the last run at the text length plus one, 2 +
  // 1 = 3, and has style -1, so it must not be used as an index into the styles.
  EXPECT_EQ(runs[2].start, 3);
  EXPECT_EQ(runs[2].style, -1);

  Handle block = CvtStyleHandleToTextData(record, nullptr);
  // The written block stops before the characters, so they are added to compare with the original
  // text.
  EXPECT_EQ(Bytes(block) + "Hi", kHi);
  TextStyleRecord style{};
  Handle again = CvtStyleHandleToTextData(record, &style);  // two runs: written, first style copied
  EXPECT_EQ(Bytes(again), Bytes(block));
  EXPECT_EQ(+style.font, 5);
  EXPECT_EQ(+style.size, 12);
  IxelDisposeHandle(again);
  IxelDisposeHandle(block);
  TEDisposeStyle(record);
}

TEST_F(Fonts, PrefixOperations) {
  // The block length counts every byte before the plain part. In the damaged case it takes the
  // whole text: 4 bytes up to the first separator and 7 for the word make 11.
  struct Case {
    std::string text;
    const char* plain;
    int32_t blockLength;
  } cases[] = {
      {"plain", "plain", 0},
      {kHi, "Hi", static_cast<int32_t>(kHi.size()) - 2},
      {"\x01" "A1\x03" "damaged", "", 11},  // no end byte: an empty plain part
      {"", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StyledTextStyleLength(c.text.c_str()), c.blockLength) << c.text;
    EXPECT_STREQ(StyledTextPlainPart(c.text.c_str()), c.plain);
    // Starts at -1 so that a length left unwritten cannot pass for the expected 0.
    int32_t n = -1;
    StyledTextPlainPartLength(c.text.c_str(), static_cast<int32_t>(c.text.size()), &n);
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.plain)));
  }
  EXPECT_STREQ(StyledTextPlainPart(nullptr), "");
  EXPECT_FALSE(IsStyledText(nullptr));
  // The middle letter takes two bytes, so the 4 bytes hold 3 characters, and the third character
  // begins at byte 1 + 2 = 3.
  const char utf8[] = "a\xC3\xA9z";
  EXPECT_EQ(NbCaracteresUTF8(utf8, 4), 3);
  EXPECT_EQ(OffsetCaracteresUTF8(utf8, 2), 3);
  EXPECT_EQ(OffsetCaracteresUTF8(utf8, 10), 4);  // never past the zero
  // The offset is counted from the start of the plain part, not from the start of the block.
  EXPECT_EQ(OffsetCaracteresTexteStyle(kHi.c_str(), 1), 1);
  Handle h = StyledTextPlainHandle(kHi.c_str(), static_cast<int32_t>(kHi.size()));
  EXPECT_EQ(Bytes(h), "Hi");
  IxelDisposeHandle(h);
}

TEST_F(Fonts, DamagedBlocksAreReplaced) {
  // The second string is what remains in the caller's buffer, since the replacement is written
  // over the damaged text. Three characters and a zero need 4 bytes; the last case has just 2
  // characters, so it gets a single question mark. The value -4294967296 has 32 low zero bits and
  // would look like a valid start of 0 if it were narrowed before the check.
  struct Case {
    std::string text, after;
  } cases[] = {
      {"\x01" "A1\x03" "1\x03" "\x80" "0\x03" "0\x03" "1\x03" "-1\x03" "X", "<?>"},  // no 0x02 after the runs
      {"\x01" "A1\x03" "1\x03" "\x80" "0\x03" "7\x03" "1\x03" "-1\x03" "\x02" "X", "<?>"},  // style 7 of 1
      {"\x01" "A99999\x03" "1\x03" "\x02", "<?>"},  // more styles than bytes
      {"\x01" "A1\x03" "1\x03" "\x80" "-5\x03" "0\x03" "1\x03" "-1\x03" "\x02" "X", "<?>"},  // a run before the text
      {"\x01" "A1\x03" "1\x03" "\x80" "9\x03" "0\x03" "1\x03" "-1\x03" "\x02" "X", "<?>"},  // a run past the text
      {"\x01" "A1\x03" "1\x03" "\x80" "-4294967296\x03" "0\x03" "1\x03" "-1\x03" "\x02" "X", "<?>"},  // 0 as 32 bits
      {"\x01" "A1\x03" "2\x03" "\x80" "1\x03" "0\x03" "0\x03" "0\x03" "2\x03" "-1\x03" "\x02" "XY",
       "<?>"},  // runs out of order
      {"\x01" "A", "?"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CvtTextDataToStyleHandle(text.data()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CvtTextDataToStyleHandle: wrong style structure, deleting styled text");
    EXPECT_STREQ(text.c_str(), c.after.c_str());
  }
  std::string plain = "plain";
  // Null alone does not mean damage: a text without a block also gives null, but is left as it
  // was.
  EXPECT_EQ(CvtTextDataToStyleHandle(plain.data()), nullptr);
  EXPECT_EQ(plain, "plain");
}

TEST_F(Fonts, ReadingNormalisesRuns) {
  // Two neighbouring runs of style 0, a size of 0, an end marker that is off.
  std::string text = std::string("\x01" "A2\x03" "3\x03" "\x84" "0.000\x03" "0.000\x03" "0.000\x03" "\x82" "2\x03"
                                 "0\x03" "0\x03" "1\x03" "0\x03" "2\x03" "1\x03" "9\x03" "-1\x03" "\x02" "abc");
  TEStyleRecordHandle record = CvtTextDataToStyleHandle(text.data());
  ASSERT_NE(record, nullptr);
  // The runs at 0 and 1 share style 0 and become one, so three runs turn into two and the style is
  // counted once. The second run then starts at 2, and the end marker is moved from 9 to the text
  // length plus one, 3 + 1 = 4.
  EXPECT_EQ((*record)->nRuns, 2);
  EXPECT_EQ(TEStyleEntries(record)[0].size, 12);
  EXPECT_EQ(TEStyleEntries(record)[0].refCount, 1);
  EXPECT_EQ(TEStyleEntries(record)[1].refCount, 1);
  EXPECT_EQ(TEStyleRuns(record)[1].start, 2);
  EXPECT_EQ(TEStyleRuns(record)[2].start, 4);
  TEDisposeStyle(record);

  // At resolution 144 sizes and metrics double, and the writer stores them doubled.
  std::string hi = kHi;
  // The resolution matters while the block is read, so it is put back at once. The doubled numbers
  // written below come from the record: 12, 14 and 11 become 24, 28 and 22.
  SetZoomResolution(144);
  record = CvtTextDataToStyleHandle(hi.data());
  SetZoomResolution(72);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(TEStyleEntries(record)[0].size, 24);
  EXPECT_EQ(TEStyleEntries(record)[0].ascent, 22);
  Handle block = CvtStyleHandleToTextData(record, nullptr);
  EXPECT_NE(Bytes(block).find("24.000\x03" "28.000\x03" "22.000\x03"), std::string::npos);
  IxelDisposeHandle(block);
  TEDisposeStyle(record);
}

TEST_F(Fonts, OneRunWithACallerStyleIsStoredPlain) {
  std::string one = std::string("\x01" "A1\x03" "1\x03" "\x8D" "10.000\x03" "12.000\x03" "9.000\x03" "Serif\x03"
                                "1\x03" "2\x03" "3\x03" "0\x03" "0\x03" "3\x03" "-1\x03" "\x02" "ab");
  TEStyleRecordHandle record = CvtTextDataToStyleHandle(one.data());
  ASSERT_NE(record, nullptr);
  TextStyleRecord style{};
  Handle block = CvtStyleHandleToTextData(record, &style);
  // A single run needs no block when the caller takes its style: the style comes back through the
  // pointer and the text can be kept plain.
  EXPECT_EQ(IxelGetHandleSize(block), 0);
  EXPECT_EQ(+style.font, 4);
  EXPECT_EQ(+style.size, 10);
  EXPECT_EQ(+style.red, 1);
  EXPECT_EQ(+style.blue, 3);
  IxelDisposeHandle(block);
  // A null record gives an empty handle, not a null one, so it still has to be disposed.
  EXPECT_EQ(IxelGetHandleSize(block = CvtStyleHandleToTextData(nullptr, nullptr)), 0);
  IxelDisposeHandle(block);
  TEDisposeStyle(record);
}

TEST_F(Fonts, AdaptingDropsMaskedAttributes) {
  std::string spaced = std::string("\x01" "A1\x03" "1\x03" "\xC5" "12.000\x03" "14.000\x03" "11.000\x03" "Sans\x03"
                                   "50.000\x03" "0\x03" "0\x03" "3\x03" "-1\x03" "\x02" "Hi");
  // The mask names the attributes to drop. 0xC5 without 0x40 is 0x85, and the 50.000 that belonged
  // to the removed bit goes with it, while the other fields keep their order.
  Handle h = AdapteTexteStyleVersion(spaced.c_str(), 0x40, true);
  std::string out = Bytes(h);
  EXPECT_EQ(out, std::string("\x01" "A1\x03" "1\x03" "\x85" "12.000\x03" "14.000\x03" "11.000\x03" "Sans\x03"
                             "0\x03" "0\x03" "3\x03" "-1\x03" "\x02" "Hi") + std::string(1, '\0'));
  IxelDisposeHandle(h);
  EXPECT_EQ(spaced[0], 1);  // the caller's text is not touched

  // A font the table does not hold is replaced by its FontReplace stand-in and reported.
  LoadFontSubstitutions("Gone, Serif\n");
  // Static because a lambda without captures can reach it. It outlives the test, so it is cleared
  // before use in case the tests are repeated.
  static std::string report;
  report.clear();
  SetRapportPoliceCallback([](const char* stored, const char* used, bool replaced) {
    report = std::string(stored) + ">" + used + (replaced ? "!" : "");
  });
  std::string other = std::string("\x01" "A1\x03" "1\x03" "\x85" "9.000\x03" "9.000\x03" "9.000\x03" "Gone\x03"
                                  "0\x03" "0\x03" "2\x03" "-1\x03" "\x02" "x");
  TEStyleRecordHandle record = CvtTextDataToStyleHandle(other.data());
  // The callback is shared state, so it is removed before the first check that could leave the
  // test.
  SetRapportPoliceCallback(nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(TEStyleEntries(record)[0].font, 4);
  EXPECT_EQ(report, "Gone>Serif!");
  TEDisposeStyle(record);
  LoadFontSubstitutions("");
}

TEST_F(Fonts, NumbersIgnoreTheProgramLocale) {
  testsupport::TempFolder dir;  // a locale with a decimal comma, made for the test
  testsupport::RunProgram({"localedef", "-i", "fr_FR", "-f", "UTF-8", dir.Sub("fr_FR.UTF-8")});
  setenv("LOCPATH", dir.path.c_str(), 1);
  // LOCPATH is needed just while the locale is loaded. If loading fails the locale stays as it
  // was, the checks still run, and the test is marked as skipped at the end.
  const char* set = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  unsetenv("LOCPATH");
  std::string text = kHi;
  TEStyleRecordHandle record = CvtTextDataToStyleHandle(text.data());
  ASSERT_NE(record, nullptr);
  // A value with a fraction shows which decimal sign the writer uses: a number formatted by the
  // locale would come out as 12,500.
  TEStyleEntries(record)[1].lineSpacing = 12.5f;
  Handle block = CvtStyleHandleToTextData(record, nullptr);
  // The locale belongs to the whole process, so it is put back before the expectations.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(TEStyleEntries(record)[0].size, 12);
  EXPECT_NE(Bytes(block).find("12.500\x03"), std::string::npos);
  IxelDisposeHandle(block);
  TEDisposeStyle(record);
  if (set == nullptr) GTEST_SKIP() << "localedef could not make a locale with a decimal comma";
}

}  // namespace
