// The PageHeader script type through real script text: one byte under two names, cut texts,
// the footer's defaults, copies, the headers of a page setup and the records Dispose refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptRun.h"

namespace {

using Texts = std::vector<std::string>;

TEST(PageHeaderObject, MembersDefaultsAndCopies) {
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
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (Texts{"1", "0", "511", "a", "4464", "$Q", "true", "1", "true", "1", "1", "false"}));
}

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
    EXPECT_NE(r.code, 0) << c.script;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.script << "\n" << r.error;
  }
  EXPECT_EQ(RunTestScript("return PageHeader.LineAbove").values, Texts{"nil"});
}

}  // namespace
