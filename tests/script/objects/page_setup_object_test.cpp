// The PageSetup script type through real script text: the members' clamps and bits, the
// defaults, copies, the read-only variant and the records Dispose refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptRun.h"

namespace {

using Texts = std::vector<std::string>;

TEST(PageSetupObject, MembersClampAndKeepTheOtherBit) {
  const ScriptRunResult r = RunTestScript(
      "local p = NewPageSetup() local v = {} "
      "p.Scale = 5 v[1] = p.Scale p.Scale = 1000 v[2] = p.Scale p.FirstBar = 0 v[3] = p.FirstBar "
      "p.ReservedPages = 150 v[4] = p.ReservedPages p.PaperOrientation = -1 v[5] = p.PaperOrientation "
      "p.MultiRestBar = 1 p.MultiRepeatBar = 1 p.MultiRepeatBar = 0 v[6] = p.MultiRestBar v[7] = p.MultiRepeatBar "
      "p.LeftMargin = 12.9 v[8] = p.LeftMargin p.JustifyBars = 7 v[9] = p.JustifyBars "
      "p.NumberOfColumns = 3 DefaultPageSetup(p) v[10] = p.NumberOfColumns v[11] = p.FirstBar v[12] = p.LastBar "
      "DisposePageSetup(p) return unpack(v)");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (Texts{"10", "400", "1", "99", "0", "1", "0", "12", "1", "3", "1", "9999"}));
}

TEST(PageSetupObject, RefusedCallsAndRecords) {
  struct Case {
    const char* script;
    const char* message;
  } const cases[] = {
      {"local p = NewPageSetup() DisposePageSetup(p) DisposePageSetup(p)", "DisposeSetup : bad argument"},
      {"DisposePageSetup(PageSetup)", "DisposeSetup : bad argument"},
      {"CopyPageSetup(PageSetupReadOnly, NewPageSetup())", "CopyPageSetup : bad argument"},
      {"DefaultPageSetup(PageSetupReadOnly)", "DefaultSetup : bad argument"},
      {"local p = NewPageSetup() local ok, e = pcall(function() p.Nope = 1 end) DisposePageSetup(p) error(e)",
       "SetValue : Field 'Nope' unknown in PageSetup"},
      {"local p = NewPageSetup() DisposePageSetup(p) return p.Scale", "Deprecated 'PageSetup' object"},
  };
  for (const Case& c : cases) {
    const ScriptRunResult r = RunTestScript(c.script);
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.script << "\n" << r.error;
  }
}

TEST(PageSetupObject, TheReadOnlyVariantRefusesEveryWrite) {
  const ScriptRunResult r = RunTestScript("PageSetupReadOnly.Scale = 50");
  EXPECT_NE(r.error.find("You can't write to the field 'Scale' because this score is protected by its author."),
            std::string::npos) << r.error;
}

}  // namespace
