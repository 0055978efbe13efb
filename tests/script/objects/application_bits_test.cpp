// Bits of numbers and bytes of strings, as the scripts call them.
#include <gtest/gtest.h>

#include <string>

#include "tests/script/objects/ApplicationFixture.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"

namespace {
class ApplicationBits : public testsupport::ApplicationScripts {};
// The name the font table gives the font that "Geneva" names.
std::string GenevaName() {
  int16_t number = 0;
  GetIDFontSelonNom("Geneva", &number, nullptr);
  char name[256] = "";
  GetFontName(number, name);
  return name;
}
}  // namespace

TEST_F(ApplicationBits, BitsAndRawBytes) {
  struct Case {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"BinAnd(12, 10)", "8"},
      {"BinOr(12, 10)", "14"},
      {"BinXor(12, 10)", "6"},
      {"BinShl(1, 64)", "1"},
      {"BinShl(1, 3)", "8"},
      {"BinShr(-8, 1)", "-4"},
      {"BitSet(0, 31)", "-2147483648"},
      {"BitSet(0, 33)", "2"},
      {"BitTst(2^40, 40)", "0"},
      {"BitTst(2^40, 31)", "1"},
      {"BitClr(-1, 40) == -1 - 2^40", "true"},
      {"BinAnd(2.9, 3)", "2"},
      {"BinAnd(0/0, 3)", "0"},          // NaN is 0
      {"BinOr(1e300, 0) == -2^63", "true"},  // beyond 64 bits: the most negative value
      {"BitSet(1e12, 0)", "-2147483647"},  // beyond 32 bits likewise
      {"BinAnd(1)", "nil"},
      {"RawStrlen('ab\\0cd')", "2"},
      {"GetRawChar('abc', 0)", "nil"},
      {"GetRawChar('abc', 2)", "98"},
      {"GetRawChar('abc', 4)", "nil"},
      {"SetRawChar('abc', 2, 65)", "aAc"},
      {"SetRawChar('abc', 99, 321)", "abcA"},  // far beyond: appended once, the low byte
      {"SetRawChar('abc', 0, 65)", "nil"},
      {"SetRawChar('abc', 2, 0)", "a"},  // a zero byte ends the result
      {"AddRawChar('ab', 67.9)", "abC"},
      {"DeleteRawChar('a', 1)", ""},
      {"DeleteRawChar('abc', 2)", "ac"},
      {"DeleteRawChar('abc', 4)", "nil"},
      {"ConvertStringEncoding('x', 4)", "nil"},
      {"ConvertStringEncoding('a b', 4, 4)", "a b"},
      {"ConvertStringEncoding('a b\\rc', 4, 3, 1, 1)", "a%20b<br>c"},
      {"ConvertStringEncoding('a b\\rc', 4, 3, 0, 1)", "a b<br>c"},
      // UTF-16 both ways: every unit of the string is read, none past it.
      {"ConvertStringEncoding(ConvertStringEncoding('h\\195\\169', 4, 8), 8, 4)", "h\xC3\xA9"},
      {"strlen(ConvertStringEncoding('h\\195\\169', 4, 8))", "4"},
      {"ConvertStringEncoding('abc', 8, 4)", "\xE6\x89\xA1"},  // the odd byte is left out
      {"ConvertStringEncoding('', 8, 4)", ""},
      {"PurgeStringStyle('plain')", "plain"},
      {"GetStringStyle('plain')", "nil"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Run(std::string("return tostring((") + c.expression + "))"), c.expected) << c.expression;
}

TEST_F(ApplicationBits, StringStyles) {
  EXPECT_EQ(Run("return SetStringStyle('')"), "");
  // The whole text in Geneva 9, plain, black: one run, then the end position.
  EXPECT_EQ(Run("local s = SetStringStyle('héllo')\n"
                "local t = GetStringStyle(s)\n"
                "return PurgeStringStyle(s), getn(t), t[1].Position, t[1].Font, t[1].Face, t[1].Size,"
                " t[1].Color, t[2].Position, t[2].Font"),
            "héllo,2,1," + GenevaName() + ",N,9.00,000000,6,nil");
  EXPECT_EQ(Run("local s = SetStringStyle('abcdef', 3, 4, 'Times', 'B', 14, 'FF0000')\n"
                "local t = GetStringStyle(s)\n"
                "return PurgeStringStyle(s), getn(t), t[2].Position, t[2].Face, t[2].Size, t[2].Color, t[3].Position"),
            "abcdef,4,3,B,14.00,FF0000,5");
  // A second style over the whole text keeps the runs of the first: each part only sets its own.
  EXPECT_EQ(Run("local s = SetStringStyle(SetStringStyle('abcdef', 3, 4, -1, 'B'), 1, 6, -1, -1, '3')\n"
                "local t, r = GetStringStyle(s), ''\n"
                "for i = 1, getn(t) do r = r .. t[i].Position .. (t[i].Face or '') .. (t[i].Size or '') .. ' ' end\n"
                "return r"),
            "1N15.00 3B15.00 5N15.00 7 ");  // a plain text starts at size 12
  EXPECT_EQ(Run("return PurgeStringStyle(DeleteStringStyle(SetStringStyle('abcdef'), 2, 3))"), "adef");
  EXPECT_EQ(Run("return PurgeStringStyle(InsertStringStyle('XY', SetStringStyle('abc'), 2))"), "aXYbc");
  EXPECT_EQ(Run("return PurgeStringStyle(InsertStringStyle('', 'abc'))"), "abc");
}
