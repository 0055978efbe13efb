/*
 * Checks cutting, joining, searching and rescaling texts that may carry a block of style runs
 * before their characters, then moving such texts into and out of an edit record. Most tests start
 * from the four letters abcd, plain up to position 2 and bold after it, and compare the runs and
 * the plain part of each result. The runs are read by decoding the result again, so the
 * expectations do not depend on the exact bytes of the block. The second fixture builds on the
 * first and adds an edit record, whose styles are read back character by character.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/layout/PageLayout.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "support/DrawingPort.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Runs = std::vector<std::pair<int32_t, int>>;  // start, face

// Frees a text returned by the operations when the scope ends, also when an ASSERT leaves the test
// early. Copying is deleted because two owners would dispose the same pointer twice.
struct Owned {
  char* p;
  explicit Owned(char* q) : p(q) {}
  ~Owned() { DisposeTextPtr(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

// The fields not set here stay zero, so two such styles differ by their face alone and
// neighbouring pieces with the same face can merge into one run.
TextStyleRecord Face(uint8_t face) {
  TextStyleRecord s{};
  s.size = 12;
  s.face = face;
  return s;
}

// The result is a new text that the caller has to dispose; the tests hand it straight to Owned.
char* InFace(const char* plain, uint8_t face) {
  TextStyleRecord s = Face(face);
  return ReconstruitTexteStyle(plain, &s);
}

// Decodes a copy, because the decoder takes a writable buffer and overwrites a damaged block in
// place. A text without a readable block gives an empty list, so an unexpected loss of styles
// shows up as a mismatch. The closing entry after the last run is left out, since the loop stops
// at nRuns.
Runs RunsOf(const char* text) {
  std::string copie(text);
  TEStyleRecordHandle r = CvtTextDataToStyleHandle(copie.data());
  Runs out;
  if (r == nullptr) return out;
  for (int32_t i = 0; i < (*r)->nRuns; ++i) {
    // A run holds an index into the style entries, not the face itself, so two look-ups are
    // needed.
    TEStyleRun run = TEStyleRuns(r)[i];
    out.emplace_back(run.start, TEStyleEntries(r)[run.style].face);
  }
  TEDisposeStyle(r);
  return out;
}

// ab plain then cd bold.
char* AbCd() {
  // Position 9999 lies past the end of ab, so the bold piece lands at the end: abcd with runs at 0
  // and 2. Both pieces are disposed on return, and the joined text passes to the caller.
  Owned ab(InFace("ab", 0)), cd(InFace("cd", 1));
  return InsereTexteStyle(cd.p, -1, ab.p, 9999, -1);
}

class StyledOps : public testing::Test {
 protected:
  // At 72 a stored size of 12 is read as 12. Tests that change the resolution have to put 72 back
  // before they compare sizes.
  void SetUp() override { SetZoomResolution(72); }
};

TEST_F(StyledOps, MarkedTextCarriesTheRunsThroughASubstitution) {
  Owned t(AbCd());
  ASSERT_EQ(RunsOf(t.p), (Runs{{0, 0}, {2, 1}}));
  Handle marked = StyledTextToMarkedText(t.p, -1);
  ASSERT_NE(marked, nullptr);
  // A byte 3 closes each run, and the handle ends with two zeros: 2 + 1 + 2 + 1 + 2 = 8 bytes. The
  // length is given for the expected string because a plain C string would stop at the first zero.
  EXPECT_EQ(std::string(*marked, IxelGetHandleSize(marked)), std::string("ab\3cd\3\0\0", 8));
  IxelDisposeHandle(marked);

  // The X is typed before the first mark, so it belongs to the plain run. The bold run therefore
  // starts at 3 in the rebuilt text instead of 2.
  char edited[] = "abX\3cd\3";
  Handle rebuilt = MarkedTextToStyledText(t.p, -1, edited);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_STREQ(StyledTextPlainPart(*rebuilt), "abXcd");
  EXPECT_EQ(RunsOf(*rebuilt), (Runs{{0, 0}, {3, 1}}));
  IxelDisposeHandle(rebuilt);

  // A plain source gives the text without its marks.
  char plainEdit[] = "xy\3";
  Handle plain = MarkedTextToStyledText("xy", -1, plainEdit);
  EXPECT_STREQ(*plain, "xy");
  IxelDisposeHandle(plain);
}

// A block whose run starts before the text is refused whole: the marked form is the plain text.
TEST_F(StyledOps, MarkedTextOfADamagedBlockIsThePlainText) {
  // The literal is cut into pieces so that a hex escape does not swallow the digits or letters
  // after it: \x01 followed directly by A1 would be read as one number. The only run starts at
  // -40.
  const std::string damaged("\x01" "A1\x03" "1\x03" "\x80" "-40\x03" "0\x03" "2\x03" "-1\x03" "\x02" "ab");
  // The decoder reports a damaged block on standard output; capturing it keeps the message out of
  // the test log.
  testing::internal::CaptureStdout();
  Handle marked = StyledTextToMarkedText(damaged.c_str(), -1);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(std::string(*marked, IxelGetHandleSize(marked)), std::string("ab\0", 3));
  IxelDisposeHandle(marked);
}

TEST_F(StyledOps, InsertingKeepsTheRunsAroundThePiece) {
  Owned italic(InFace("abcd", 2)), bold(InFace("XY", 1));
  // With XY put at 2 in an italic abcd, the italic run is split and goes on at 2 + 2 = 4, giving
  // three runs. At the end there is nothing to resume, so two remain. The unstyled piece turns
  // italic and merges, leaving one.
  struct {
    const char* name;
    const char* piece;
    int32_t at;
    const char* plain;
    Runs runs;
  } cas[] = {
      {"bold in the middle", bold.p, 2, "abXYcd", {{0, 2}, {2, 1}, {4, 2}}},
      {"bold at the end", bold.p, 9999, "abcdXY", {{0, 2}, {4, 1}}},
      {"plain piece", "--", 2, "ab--cd", {{0, 2}}},
  };
  for (const auto& c : cas) {
    Owned r(InsereTexteStyle(c.piece, -1, italic.p, c.at, -1));
    EXPECT_STREQ(StyledTextPlainPart(r.p), c.plain) << c.name;
    EXPECT_EQ(RunsOf(r.p), c.runs) << c.name;
  }
  // A plain piece takes the style of the character before it.
  Owned t(AbCd());
  // Position 3 follows the c, which is bold, so zz extends the bold run and its start stays at 2.
  Owned r(InsereTexteStyle("zz", -1, t.p, 3, -1));
  EXPECT_EQ(RunsOf(r.p), (Runs{{0, 0}, {2, 1}}));
  EXPECT_STREQ(StyledTextPlainPart(r.p), "abczzd");
}

TEST_F(StyledOps, ExtractingAndDeletingRanges) {
  Owned t(AbCd());
  // Characters 1-3 across the boundary at 2.
  Owned e(ExtraitTexteStyle(t.p, 1, 3, nullptr));
  EXPECT_STREQ(StyledTextPlainPart(e.p), "bc");
  // Starts are counted from the extracted piece: the boundary at 2 becomes 2 - 1 = 1.
  EXPECT_EQ(RunsOf(e.p), (Runs{{0, 0}, {1, 1}}));
  // A reversed range gives an empty text, not a null pointer.
  Owned vide(ExtraitTexteStyle(t.p, 3, 1, nullptr));
  EXPECT_STREQ(vide.p, "");
  Owned plain(ExtraitTexteStyle("hello", 1, 4, nullptr));
  EXPECT_STREQ(plain.p, "ell");
  // Several ranges read at once give what each gives alone.
  const std::vector<std::pair<int32_t, int32_t>> plages{{1, 3}, {0, 2}, {2, 4}, {3, 1}, {-5, 99}};
  const std::vector<std::string> pieces = ExtraitTextesStyle(t.p, plages);
  ASSERT_EQ(pieces.size(), plages.size());
  for (size_t i = 0; i < plages.size(); ++i) {
    Owned seul(ExtraitTexteStyle(t.p, plages[i].first, plages[i].second, nullptr));
    // Whole strings are compared, so the style blocks have to agree byte for byte as well as the
    // characters. The list includes a reversed range and one that overruns both ends.
    EXPECT_EQ(pieces[i], std::string(seul.p)) << i;
  }
  EXPECT_EQ(ExtraitTextesStyle("hello", {{1, 4}}), std::vector<std::string>{"ell"});

  // Deleting the characters of a whole run removes it.
  Owned d(DeleteStyledTextRange(t.p, 2, 4, 4));
  EXPECT_EQ(RunsOf(d.p), (Runs{{0, 0}}));
  EXPECT_STREQ(StyledTextPlainPart(d.p), "ab");
  // Removing b and c leaves one letter of each run, so the bold start moves from 2 to 1.
  Owned d2(DeleteStyledTextRange(t.p, 1, 3, 4));
  EXPECT_STREQ(StyledTextPlainPart(d2.p), "ad");
  EXPECT_EQ(RunsOf(d2.p), (Runs{{0, 0}, {1, 1}}));
  // Unlike extraction, deletion refuses a reversed range, or one ending past the length of 4 given
  // last, by returning null.
  EXPECT_EQ(DeleteStyledTextRange(t.p, 3, 2, 4), nullptr);
  EXPECT_EQ(DeleteStyledTextRange(t.p, 0, 5, 4), nullptr);
  Owned all(DeleteStyledTextRange(t.p, 0, 4, 4));
  EXPECT_STREQ(all.p, "");
}

TEST_F(StyledOps, StyleRangeBlockCountsFromTheRangeStart) {
  Owned t(AbCd());
  std::string copie(t.p);
  TEStyleRecordHandle r = CvtTextDataToStyleHandle(copie.data());
  ASSERT_NE(r, nullptr);
  Handle h = ExtraitStylesPlage(r, 1, 4, nullptr, nullptr);
  // The handle holds the style block alone. Appending the three characters of the range makes a
  // complete styled text that can be decoded.
  std::string bloc(*h, IxelGetHandleSize(h));
  bloc += "bcd";
  EXPECT_EQ(RunsOf(bloc.c_str()), (Runs{{0, 0}, {1, 1}}));
  // The end pair sits at the range length plus one.
  EXPECT_NE(bloc.find("\3" "4\3" "-1\3" "\2"), std::string::npos);
  IxelDisposeHandle(h);
  TextStyleRecord enForce{};
  // Range 3 to 4 lies inside the bold run. With a style to fill in, the single style is returned
  // there and the block stays empty.
  Handle h2 = ExtraitStylesPlage(r, 3, 4, nullptr, &enForce);
  // The unary plus turns a small integer into an int, so that a failure prints a number and not a
  // character.
  EXPECT_EQ(+enForce.face, 1);
  EXPECT_EQ(IxelGetHandleSize(h2), 0);
  IxelDisposeHandle(h2);
  TEDisposeStyle(r);
}

TEST_F(StyledOps, StyleAtAPositionAndRebuildAtDocumentSize) {
  Owned t(AbCd());
  TextStyleRecord s{};
  EXPECT_TRUE(GetStyledTextStyleAt(t.p, 3, &s));
  EXPECT_EQ(+s.face, 1);
  EXPECT_FALSE(GetStyledTextStyleAt("plain", 0, &s));
  // Rebuilding at another zoom keeps the stored sizes.
  SetZoomResolution(144);
  Owned again(ReconstruitTexteStyle(t.p, nullptr));
  SetZoomResolution(72);
  EXPECT_EQ(std::string(again.p), std::string(t.p));
  // The text goes in without its zero, the sizes are scaled, and the zero is appended last because
  // the look-up reads a C string. Size 12 times 2 gives 24.
  Handle h = IxelNewHandle(0, FourCC("test"));
  IxelPtrAndHand(t.p, h, static_cast<int32_t>(std::strlen(t.p)));
  ScaleStyledTextSizes(h, nullptr, 2.0f);
  IxelPtrAndHand("", h, 1);
  EXPECT_TRUE(GetStyledTextStyleAt(*h, 0, &s));
  EXPECT_EQ(+s.size, 24);
  IxelDisposeHandle(h);
}

}  // namespace

namespace {

// The port is a member, so it exists before SetUp creates the edit record and outlives the
// TEDispose in TearDown.
class EditRecords : public StyledOps {
 protected:
  testsupport::CurrentDrawingPort port;
  TEHandle te = nullptr;
  void SetUp() override {
    StyledOps::SetUp();
    Rect r{0, 0, 400, 400};
    te = TEStyleNew(&r, &r);
    ASSERT_NE(te, nullptr);
  }
  void TearDown() override { TEDispose(te); }
  std::string Text() { return std::string(*TEGetText(te), static_cast<size_t>((*te)->length)); }
  int FaceAt(int32_t offset) {
    TextStyle s{};
    TEGetStyle(offset, &s, nullptr, nullptr, te);
    return s.face;
  }
};

TEST_F(EditRecords, StyledTextGoesInAndComesBackWithItsRuns) {
  Owned t(AbCd());
  // The length covers the style block too, not just the four characters.
  SetTextFromStyledData(te, t.p, static_cast<int32_t>(std::strlen(t.p)), nullptr);
  EXPECT_EQ(Text(), "abcd");
  EXPECT_EQ(FaceAt(0), 0);
  EXPECT_EQ(FaceAt(3), 1);
  Owned back(GetStyledTextOfEdit(te, 0, nullptr));
  EXPECT_STREQ(StyledTextPlainPart(back.p), "abcd");
  EXPECT_EQ(RunsOf(back.p), (Runs{{0, 0}, {2, 1}}));
  // Too long for the maximum: the plain text, cut.
  Owned cut(GetStyledTextOfEdit(te, 4, nullptr));
  EXPECT_STREQ(cut.p, "abc");

  ScaleEditStyleSizes(te, 2.0f);
  TextStyle s{};
  TEGetStyle(3, &s, nullptr, nullptr, te);
  EXPECT_EQ(s.size, 24);
}

TEST_F(EditRecords, PlainTextTakesTheGivenStyle) {
  TextStyleRecord bold = ::Face(1);
  bold.size = 0;  // read as 12
  SetTextFromStyledData(te, "xyz", 3, &bold);
  EXPECT_EQ(Text(), "xyz");
  EXPECT_EQ(FaceAt(1), 1);
  TextStyleRecord got{};
  Owned back(GetStyledTextOfEdit(te, 0, &got));
  EXPECT_STREQ(back.p, "xyz");  // one run: plain, its style given back
  EXPECT_EQ(static_cast<int>(got.face), 1);
  EXPECT_EQ(static_cast<int>(got.size), 12);
  SetTextFromStyledData(te, nullptr, 0, nullptr);
  EXPECT_EQ(Text(), "");
}

TEST_F(EditRecords, InsertedTextTakesItsRunsFromThePosition) {
  SetTextFromStyledData(te, "----", 4, nullptr);
  Owned t(AbCd());
  TESetSelect(2, 2, te);
  // The characters have to be in the record first: the next call lays styles over existing text
  // and inserts nothing. Its position 2 is added to the run starts, so bold begins at 2 + 2 = 4
  // and covers two characters.
  TEInsert("abcd", 4, te);
  CopieStylesVersEdition(te, t.p, 2, nullptr);
  EXPECT_EQ(Text(), "--abcd--");
  std::vector<int> faces;
  for (int32_t i = 0; i < 8; ++i) faces.push_back(FaceAt(i));
  EXPECT_EQ(faces, (std::vector<int>{0, 0, 0, 0, 1, 1, 0, 0}));
  TextStyleRecord italic = ::Face(2);
  CopieStylesVersEdition(te, "--", 0, &italic);  // a plain text over its own length
  EXPECT_EQ(FaceAt(1), 2);
  EXPECT_EQ(FaceAt(2), 0);
}

}  // namespace
