// The PageHeader script type through real script text: one byte under two names, cut texts,
// the footer's defaults, copies, the headers of a page setup and the records Dispose refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptRun.h"

namespace {

using Texts = std::vector<std::string>;

TEST(PageHeaderObject, MembersDefaultsAndCopies) {
  // Each step stores its finding in v, and unpack returns them in order, so the position in the
  // expected list is the index in v.
  const ScriptRunResult r = RunTestScript(
      "local h = NewPageHeader() local v = {} "
      "h.DontPrintOnFirstPage = 1 v[1] = h.NotOnFirstPage h.NotOnFirstPage = 0 v[2] = h.DontPrintOnFirstPage "
      "h.LeftTextString = '\\1style\\2' .. string.rep('a', 600) v[3] = string.len(h.LeftTextString) "
      "v[4] = string.sub(h.LeftTextString, 1, 1) h.LeftMargin = 70000 v[5] = h.LeftMargin "
      "DefaultPageHeader(h) v[6] = h.RightTextString v[7] = string.find(h.MiddleTextString, '$Y', 1, true) ~= nil "
      "v[8] = h.AlternateOddEven local before = h.MiddleTextString CopyPageHeader(h, h) "
      "v[9] = h.MiddleTextString == before DefaultPageHeader(h, 0) v[10] = h.DontPrintOnFirstPage "
      "local p = NewPageSetup() local top = p.TopPageHeader CopyPageHeader(h, top) "
      "v[11] = p.TopPageHeader.DontPrintOnFirstPage DisposePageSetup(p) "
      "v[12] = pcall(function() return top.LineAbove end) DisposePageHeader(h) return unpack(v)");
  // Stops here with the script's own error text, since a failed script has no list worth
  // comparing.
  ASSERT_EQ(r.code, 0) << r.error;
  // The marked prefix is removed from the text, so it begins with "a", and the 600 letters are cut
  // to 511. The margin wraps at 16 bits instead of stopping at a limit: 70000 - 65536 = 4464.
  // Copying a header onto itself keeps its text. The eleventh value shows that a copy into a
  // setup's header lands in the setup, the last that this header can't be used once the setup is
  // disposed of.
  EXPECT_EQ(r.values, (Texts{"1", "0", "511", "a", "4464", "$Q", "true", "1", "true", "1", "1", "false"}));
}

// The three styles are TextStyle objects on the record's own fields: the defaults read through
// them, writes land in the record (a copy carries them), and they go with the record.
TEST(PageHeaderObject, TextStylesAreTheRecordsFields) {
  // Changes h through its style objects, copies it to g, then disposes of h. What g still answers
  // shows that the copy has its own values, while the style objects taken from h stop working.
  const ScriptRunResult r = RunTestScript(
      "local h, g = NewPageHeader(), NewPageHeader() DefaultPageHeader(h) local v = {} "
      "local left, mid, right = h.LeftTextStyle, h.MiddleTextStyle, h.RightTextStyle "
      "v[1] = left.Size v[2] = mid.Size v[3] = right.Font == mid.Font v[4] = left == h.LeftTextStyle "
      "right.Face = 'bi' right.Color = '#FF8000' right.Size = 5000 right.LineSpacing = 2 CopyPageHeader(h, g) "
      "v[5] = g.RightTextStyle.Face v[6] = g.RightTextStyle.Color v[7] = g.RightTextStyle.Size "
      "v[8] = g.RightTextStyle.LineSpacing v[9] = g.LeftTextStyle.Size "
      "local own = NewTextStyle() CopyTextStyle(right, own) v[10] = own.Size DefaultTextStyle(own) "
      "CopyTextStyle(own, g.MiddleTextStyle) v[11] = g.MiddleTextStyle.Size v[12] = g.MiddleTextStyle.Face "
      "DefaultTextStyle(left) v[13] = left.Size DisposeTextStyle(own) "
      "v[14] = pcall(DisposeTextStyle, mid) v[15] = mid.Size DisposePageHeader(h) "
      "v[16] = pcall(function() return right.Size end) v[17] = g.RightTextStyle.Size "
      "local p = NewPageSetup() local top = p.TopPageHeader.LeftTextStyle DisposePageSetup(p) "
      "v[18] = pcall(function() top.Size = 3 end) DisposePageHeader(g) return unpack(v)");
  ASSERT_EQ(r.code, 0) << r.error;
  // The size 5000 is held at 1000, the face comes back in capitals and the colour without its
  // number sign. DefaultTextStyle gives 12, although the left style of a default header has 10, so
  // the two defaults differ. Disposing of mid is refused because the header owns it, and its size
  // stays readable.
  EXPECT_EQ(r.values, (Texts{"10", "12", "true", "true", "BI", "FF8000", "1000", "2", "10", "1000", "12", "", "12",
                             "false", "12", "false", "1000", "false"}));
}

// A header can be disposed of once, and only if the script created it: one inside a page setup
// belongs to that setup. The type's own table is no record either, so DefaultPageHeader refuses
// it.
TEST(PageHeaderObject, RefusedCallsAndRecords) {
  struct Case {
    const char* script;
    const char* message;
  } const cases[] = {
      {"local h = NewPageHeader() h.LeftTextStyle = 1", "SetValue : Field 'LeftTextStyle' unknown in PageHeader"},
      {"local h = NewPageHeader() DisposePageHeader(h) DisposePageHeader(h)", "DisposePageHeader : bad argument"},
      {"DisposePageHeader(NewPageSetup().TopPageHeader)", "DisposePageHeader : bad argument"},
      {"CopyPageHeader(NewPageHeader())", "CopyPageHeader : bad argument"},
      {"DefaultPageHeader(PageHeader)", "DefaultPageHeader : bad argument"},
      {"local h = NewPageHeader() DisposePageHeader(h) return h.LineAbove", "Deprecated 'PageHeader' object"},
  };
  for (const Case& c : cases) {
    const ScriptRunResult r = RunTestScript(c.script);
    // Both are needed: the script has to fail, and for the expected reason. The message is
    // searched for as a part, because the error text may hold more around it.
    EXPECT_NE(r.code, 0) << c.script;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.script << "\n" << r.error;
  }
  // Reading a member of the type itself isn't an error, unlike reading one from a disposed header.
  EXPECT_EQ(RunTestScript("return PageHeader.LineAbove").values, Texts{"nil"});
}

}  // namespace
