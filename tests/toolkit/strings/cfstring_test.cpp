// Counted UTF-16 strings: conversions, layout in a box and the accent-blind search.
#include <gtest/gtest.h>

#include <cstring>

#include "support/DrawingPort.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

// The length includes the ending zero, so "abc" counts 4.
TEST(CFString, CountsTheZeroAndCutsTheCopyToTheBuffer) {
  CFStringRef s = CFStringCreateWithCString(nullptr, "abc", kCFStringEncodingMacRoman);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(CFStringGetLength(s), 4);
  // Three bytes hold two letters and the zero; the 'x' filling shows that the zero was really
  // written.
  char small[3] = {'x', 'x', 'x'};
  EXPECT_TRUE(CFStringGetCString(s, small, 3, kCFStringEncodingMacRoman));
  EXPECT_EQ(std::memcmp(small, "ab\0", 3), 0);

  // UTF-16 output ends in a zero unit, even when cut.
  char wide[6];
  std::memset(wide, 'x', sizeof wide);
  // The size is in bytes, not units: 6 bytes are three UniChars, two letters and the zero.
  CFStringGetCString(s, wide, 6, kCFStringEncodingUnicode);
  const UniChar* units = reinterpret_cast<const UniChar*>(wide);
  EXPECT_EQ(units[0], 'a');
  EXPECT_EQ(units[1], 'b');
  EXPECT_EQ(units[2], 0);

  UniChar out[8];
  // A range longer than the string is cut to its 4 units, the last being the zero.
  CFStringGetCharacters(s, CFRange{0, 100}, out);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[2], 'c');
  EXPECT_EQ(out[3], 0);
  // A zero follows the units asked for, so the output needs room for one more than the range's
  // length.
  CFStringGetCharacters(s, CFRange{1, 1}, out);
  EXPECT_EQ(out[0], 'b');
  EXPECT_EQ(out[1], 0);
  CFRelease(s);

  // A null string leaves the buffer alone.
  char untouched[2] = {'q', 'q'};
  // The answer is true although nothing is copied, so a caller must not take it as proof that the
  // buffer was filled.
  EXPECT_TRUE(CFStringGetCString(nullptr, untouched, 2, kCFStringEncodingMacRoman));
  EXPECT_EQ(untouched[0], 'q');
  CFRelease(nullptr);
}

TEST(CFString, EncodingsRoundTripThroughUTF16) {
  // The array has no ending zero; the call adds one, which is why 3 units give a length of 4.
  const UniChar eAcute[] = {0xE9, 't', 0xE9};
  CFStringRef s = CFStringCreateWithCharacters(nullptr, eAcute, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(CFStringGetLength(s), 4);
  char buffer[16];
  CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8);
  EXPECT_STREQ(buffer, "\xC3\xA9t\xC3\xA9");
  CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingMacRoman);
  EXPECT_STREQ(buffer, "\x8Et\x8E");
  CFStringGetCString(s, buffer, sizeof buffer, 0x1234);  // unknown: Windows Latin-1
  EXPECT_STREQ(buffer, "\xE9t\xE9");
  CFRelease(s);

  // Two UTF-8 bytes become the single unit 0xE9, and the zero brings the length to 2.
  CFStringRef u = CFStringCreateWithUTF8("\xC3\xA9");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(CFStringGetLength(u), 2);
  EXPECT_EQ(u->text[0], 0xE9);
  CFRelease(u);

  struct Case {
    int32_t code;
    CFStringEncoding encoding;
    int16_t unitSize;
  } cases[] = {{2, 0, 1}, {3, 0x500, 1}, {4, 0x8000100, 1}, {5, 0x600, 1},
               {0x48, 0x100, 2}, {0, 0x500, 1}, {9, 0x500, 1}};
  // Codes 0 and 9 get the same encoding as code 3, 0x500, so an unlisted code still yields a
  // usable one. Of these codes, 0x48 alone has two-byte units.
  for (const Case& c : cases) {
    int16_t size = 0;
    EXPECT_EQ(InternalToCFEncoding(c.code, &size), c.encoding) << c.code;
    EXPECT_EQ(size, c.unitSize) << c.code;
  }
}

TEST(CFString, JapaneseInterfaceReadsShiftJIS) {
  // The language is shared by the whole program, so it is kept here and put back at the end.
  const uint16_t saved = IxelGetLanguage();
  IxelSetLanguage(kLanguageJapanese);
  // 1536 is 0x600, the encoding that code 5 maps to in the test above.
  EXPECT_EQ(GetApplicationTextEncoding(), 1536u);
  CFStringRef s = CFStringCreateWithCString(nullptr, "\x82\xA0", GetApplicationTextEncoding());
  ASSERT_NE(s, nullptr);
  // The two Shift-JIS bytes form one character, U+3042, so the length is one unit plus the zero.
  EXPECT_EQ(CFStringGetLength(s), 2);
  EXPECT_EQ(s->text[0], 0x3042);
  CFRelease(s);
  IxelSetLanguage(1);
  EXPECT_EQ(GetApplicationTextEncoding(), 0u);
  IxelSetLanguage(saved);
}

TEST(CFString, BoxLayoutBreaksLinesAndWraps) {
  testsupport::CurrentDrawingPort port;
  TextSize(10);  // 6 pixels a character; ascent 8, descent 3: lines 11 apart
  // Rect runs top, left, bottom, right, so the width is 31: five characters take 30 pixels and a
  // sixth would need 36.
  const Rect box{0, 0, 100, 31};  // five characters wide
  struct Case {
    const char* text;
    bool wrap;
    int16_t width, height;
  } cases[] = {
      {"ab\r\ncd", false, 12, 22},
      {"ab\ncd\rxyz", false, 18, 33},
      {"abcdefghij", true, 31, 22},  // cut between characters
      {"aa bb cc", true, 31, 22},    // cut at the blank
      {"abcdefghij", false, 60, 11},
  };
  // "\r\n" counts as one break, giving two lines and a height of 22. Without wrapping the width is
  // that of the widest line, even past the box (60 against 31); the lines wrapped here report the
  // box's 31, not the 30 of their characters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CFStringRef s = CFStringCreateWithCString(nullptr, c.text, kCFStringEncodingMacRoman);
    int16_t width = -1, height = -1, rest = -1;
    DrawCFStringInBox(false, s, c.wrap, &box, 0, &width, &height, &rest);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // The rest is the ascent less the height, so two lines give 8 - 22 = -14; the box's height of
    // 100 plays no part.
    EXPECT_EQ(rest, 8 - c.height);
    CFRelease(s);
  }
  // Narrower than one character: each line keeps one.
  const Rect narrow{0, 0, 100, 3};
  CFStringRef s = CFStringCreateWithCString(nullptr, "abc", kCFStringEncodingMacRoman);
  int16_t width = -1, height = -1, rest = -1;
  DrawCFStringInBox(true, s, true, &narrow, 1, &width, &height, &rest);
  // Three lines of 11. A line that kept no character would never use up the text.
  EXPECT_EQ(height, 33);
  CFRelease(s);
  DrawCFStringInBox(true, nullptr, true, &box, 0, &width, &height, &rest);
  // The bitwise or is 0 only if all three results are, so a null string must clear each of them.
  EXPECT_EQ(width | height | rest, 0);
}

TEST(CFString, BoxJustificationFollowsTheLayoutDirection) {
  testsupport::CurrentDrawingPort port;
  TextSize(10);  // "ab" is 12 pixels wide; the centred pen ends on a whole pixel
  const Rect box{0, 10, 20, 41};
  CFStringRef s = CFStringCreateWithCString(nullptr, "ab", kCFStringEncodingMacRoman);
  // The box runs from 10 to 41. Text at the left ends at 10 + 12 = 22, at the right at 41, and
  // centred it starts at 10 + 9.5, ending at 31.5, which becomes 32. Right-to-left layout swaps
  // the results of 0 and -1 and leaves 1 centred.
  const struct {
    bool rightToLeft;
    int16_t justification;
    float penAfter;
  } cases[] = {{false, 0, 22}, {false, -1, 41}, {false, 1, 32},
               {true, 0, 41},  {true, -1, 22},  {true, 1, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rightToLeft << " " << c.justification);
    SetLayoutRightToLeft(c.rightToLeft);
    DrawCFStringInBox(true, s, false, &box, c.justification, nullptr, nullptr, nullptr);
    float pen[2];
    GetPenF(pen);
    EXPECT_FLOAT_EQ(pen[0], c.penAfter);
  }
  // The direction is shared state; left set, it would mirror later drawing.
  SetLayoutRightToLeft(false);
  CFRelease(s);
}

TEST(CFString, SearchIgnoresCaseAndAccents) {
  const char* text = "la \x8Et\x8E";
  // The result points into the searched text, here past "la ", so the accented bytes there stay as
  // they were.
  EXPECT_EQ(FindTextNoCaseNoAccent(text, "Ete"), text + 3);
  EXPECT_EQ(FindTextNoCaseNoAccent(text, "LA"), text);
  EXPECT_EQ(FindTextNoCaseNoAccent(text, "etes"), nullptr);
  // An empty pattern finds nothing, unlike strstr, which would return the text.
  EXPECT_EQ(FindTextNoCaseNoAccent(text, ""), nullptr);
}

}  // namespace
