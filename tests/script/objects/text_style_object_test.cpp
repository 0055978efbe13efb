// The TextStyle script type through real script text: new and default records, the members'
// conversions and clamps, copies, and a disposed record refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/NumeroPoliceMusicale.h"
#include "support/ScriptRun.h"
#include "toolkit/resources/IxelResources.h"

namespace {

using Texts = std::vector<std::string>;

std::string FontName(int16_t number) {
  char name[256] = "";
  GetFontName(number, name);
  return name;
}

TEST(TextStyleObject, NewAndDefaultRecords) {
  const ScriptRunResult r = RunTestScript(
      "local a = NewTextStyle() local f = {a.Font, a.Face, a.Size, a.LineSpacing, a.Color} "
      "DefaultTextStyle(a, 3) local g = {a.Font, a.Size, a.Face, a.Color, a.LineSpacing} DisposeTextStyle(a) "
      "return f[1], f[2], f[3], f[4], f[5], g[1], g[2], g[3], g[4], g[5]");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (Texts{FontName(0), "", "0", "1", "000000", FontName(20), "12", "", "000000", "1"}));
}

TEST(TextStyleObject, MembersConvertAndClamp) {
  struct Case {
    const char* assignment;
    const char* member;
    const char* reads;
  } const cases[] = {
      {"a.Face = 'bi'", "Face", "BI"},         {"a.Face = 'bi' a.Face = 'xyz'", "Face", ""},
      {"a.Face = 'nEcSoUiB'", "Face", "BIUOSCEN"}, {"a.Size = 5000", "Size", "1000"},
      {"a.Size = -4", "Size", "0"},             {"a.LineSpacing = 2", "LineSpacing", "2"},
      {"a.LineSpacing = 1.5", "LineSpacing", "1"}, {"a.LineSpacing = 40", "LineSpacing", "10"},
      {"a.Color = '#FF8000'", "Color", "FF8000"}, {"a.Color = 'abc'", "Color", "AABBCC"},
      {"a.Color = '8'", "Color", "888888"},     {"a.Color = 'zz'", "Color", "000000"},
      {"a.Font = 'TIMES'", "Font", nullptr},
  };
  for (const Case& c : cases) {
    const ScriptRunResult r = RunTestScript(std::string("local a = NewTextStyle() ") + c.assignment +
                                            " local v = a." + c.member + " DisposeTextStyle(a) return v");
    ASSERT_EQ(r.code, 0) << c.assignment << "\n" << r.error;
    EXPECT_EQ(r.values, (Texts{c.reads != nullptr ? c.reads : FontName(20)})) << c.assignment;
  }
  if (PoliceMusicale != 0) {
    const ScriptRunResult r = RunTestScript("local a = NewTextStyle() a.Font = 'SQUARVEL' local v = a.Font "
                                            "DisposeTextStyle(a) return v");
    EXPECT_EQ(r.values, (Texts{FontName(PoliceMusicale)}));
  }
}

TEST(TextStyleObject, CopyGoesOneWayAndDisposedRecordsAreRefused) {
  ScriptRunResult r = RunTestScript(
      "local a, b = NewTextStyle(), NewTextStyle() a.Size = 30 b.Size = 7 CopyTextStyle(a, b) b.Size = 9 "
      "local v = {a.Size, b.Size} DisposeTextStyle(a) DisposeTextStyle(b) return v[1], v[2]");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (Texts{"30", "9"}));
  struct Case {
    const char* script;
    const char* message;
  } const cases[] = {
      {"local a = NewTextStyle() DisposeTextStyle(a) DisposeTextStyle(a)", "DisposeTextStyle : bad argument"},
      {"DisposeTextStyle(TextStyle)", "DisposeTextStyle : bad argument"},
      {"DefaultTextStyle(1)", "DefaultTextStyle : bad argument"},
      {"local a = NewTextStyle() DisposeTextStyle(a) CopyTextStyle(a, a)", "CopyTextStyle : bad argument"},
      {"local a = NewTextStyle() DisposeTextStyle(a) return a.Size", "Deprecated 'TextStyle' object"},
      {"local a = NewTextStyle() local ok, e = pcall(function() return a.Bold end) DisposeTextStyle(a) error(e)",
       "Method 'Bold' is not part of object TextStyle"},
      {"local a = NewTextStyle() local ok, e = pcall(function() a.Bold = 1 end) DisposeTextStyle(a) error(e)",
       "SetValue : Field 'Bold' unknown in TextStyle"},
  };
  for (const Case& c : cases) {
    r = RunTestScript(c.script);
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.script << "\n" << r.error;
  }
  // The singleton reads and writes nothing.
  r = RunTestScript("TextStyle.Size = 3 return TextStyle.Size");
  EXPECT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (Texts{"nil"}));
}

}  // namespace
