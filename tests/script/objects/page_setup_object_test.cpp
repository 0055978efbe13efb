// The PageSetup script type through real script text: the members' clamps and bits, the
// defaults, copies, the read-only variant, the records Dispose refuses and a document's setups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/score/ReglagesPage.h"
#include "support/DialogScript.h"
#include "support/ProgrammeTessaro.h"
#include "support/ScriptRun.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

using Texts = std::vector<std::string>;

// Values out of range are brought to the nearest limit without an error: Scale stays within 10 to
// 400, ReservedPages stops at 99 and FirstBar starts at 1. Fractions are dropped, so 12.9 reads
// 12. Clearing MultiRepeatBar must leave MultiRestBar set.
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
  // The tenth value is 3 because DefaultPageSetup leaves NumberOfColumns as it was, while it sets
  // the bars back to 1 and 9999.
  EXPECT_EQ(r.values, (Texts{"10", "400", "1", "99", "0", "1", "0", "12", "1", "3", "1", "9999"}));
}

// The names inside the messages aren't always those of the script functions: DisposePageSetup
// reports as DisposeSetup and DefaultPageSetup as DefaultSetup. Scripts see these texts, so they
// are matched as they stand. The case with pcall catches the error to dispose of the setup first,
// then raises it again.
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
    // The error is printed with the script on failure, so a wrong message can be told from a
    // script that raised none.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.script << "\n" << r.error;
  }
}

// The refusal has to name the field that was written, not just the object.
TEST(PageSetupObject, TheReadOnlyVariantRefusesEveryWrite) {
  const ScriptRunResult r = RunTestScript("PageSetupReadOnly.Scale = 50");
  EXPECT_NE(r.error.find("You can't write to the field 'Scale' because this score is protected by its author."),
            std::string::npos) << r.error;
}

}  // namespace

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class DocumentPageSetups : public ShownScoreFixture {};

// The Score's five setups are the document's own: a change is written back, kept apart from the
// other setups and saved; the document's setups are never released; a protected score reads them.
TEST_F(DocumentPageSetups, ChangesReachTheDocumentAndItsFile) {
  // The export scale is read after the print scale has changed, which shows that the setups don't
  // share a record. f is disposed of before TextSetup is read, so the copied values must be the
  // document's own.
  EXPECT_EQ(Values("local s = FrontScore() local p = s.PrintSetup p.Scale = 50 p.FirstBar = 2 "
                   "p.TopPageHeader.MiddleTextString = 'Top' local other = s.ExportSetup.Scale "
                   "local f = NewPageSetup() DefaultPageSetup(f) f.LastBar = 7 CopyPageSetup(f, s.TextSetup) "
                   "DisposePageSetup(f) "
                   "return s.PrintSetup.Scale, s.PrintSetup.FirstBar, s.PrintSetup.TopPageHeader.MiddleTextString, "
                   "other ~= 50, s.TextSetup.LastBar, s.PrintSetup == p"),
            (Texts{"50", "2", "Top", "true", "7", "true"}));
  // These are snapshots that GetPageSetupDocument fills. Later script writes don't show in them,
  // so print is fetched again before each new check.
  PageSetup print{}, text{};
  ASSERT_TRUE(GetPageSetupDocument(d, 0, &print));
  // The index picks the setup: 0 is the print setup and 5 the text setup.
  ASSERT_TRUE(GetPageSetupDocument(d, 5, &text));
  // Scripts give the scale in percent, while the record holds a factor: 50 becomes 0.5.
  EXPECT_FLOAT_EQ(print.Scale, 0.5f);
  EXPECT_EQ(print.FirstBar, 2);
  EXPECT_EQ(text.LastBar, 7);
  EXPECT_EQ(text.kind, 5u) << "a copy keeps the document setup's kind";
  // A header's style written through its TextStyle object reaches the document's setup.
  ASSERT_EQ(Values("local st = FrontScore().PrintSetup.BottomPageHeader.MiddleTextStyle st.Size = 17 st.Face = 'u' "
                   "return FrontScore().PrintSetup.BottomPageHeader.MiddleTextStyle.Size"),
            (Texts{"17"}));
  ASSERT_TRUE(GetPageSetupDocument(d, 0, &print));
  EXPECT_EQ(print.BottomPageHeader.MiddleTextStyle.size, 17);
  // The letter u, for underline, is stored as the value 4.
  EXPECT_EQ(print.BottomPageHeader.MiddleTextStyle.face, 4);
  // A failed assertion inside the callback leaves only the callback. The result is kept and
  // checked afterwards, so a file that couldn't be reopened also fails the test.
  const bool read = testsupport::AvecDocumentDuFichier(Save(), [](DocumentPartition* reopened) {
    PageSetup saved{};
    ASSERT_TRUE(GetPageSetupDocument(reopened, 0, &saved));
    EXPECT_FLOAT_EQ(saved.Scale, 0.5f);
    EXPECT_EQ(saved.FirstBar, 2);
  });
  EXPECT_TRUE(read);
  EXPECT_NE(Error("DisposePageSetup(FrontScore().PrintSetup)").find("DisposeSetup : bad argument"), std::string::npos);

  // Everything below relies on the protection being in force, so the test stops if it can't be
  // set. It comes after the writes and the save, which need an unprotected score.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_EQ(Values("return FrontScore().PrintSetup.Scale"), (Texts{"50"}));
  EXPECT_NE(Error("FrontScore().PrintSetup.Scale = 70")
                .find("You can't write to the field 'Scale' because this score is protected by its author."),
            std::string::npos);
  // An error alone doesn't prove that nothing was written, so the record is read again: the scale
  // must still be 0.5, not 0.7.
  ASSERT_TRUE(GetPageSetupDocument(d, 0, &print));
  EXPECT_FLOAT_EQ(print.Scale, 0.5f);
}

}  // namespace

namespace {


// EditPageSetup and EditPageHeader run their dialogs on the record: 1 when accepted, 0 when
// cancelled; a protected score's setups and headers are refused.
TEST_F(DocumentPageSetups, EditDialogsAndProtectedHeaders) {
  {
    // Stands in for the user: item 1 accepts a dialog and item 2, set further down, cancels it.
    // The block limits it to the calls that really open a dialog; the refusals below are checked
    // without it.
    testsupport::FixedDialogAnswer answers(1);
    EXPECT_EQ(Values("local p = NewPageSetup() DefaultPageSetup(p) local h = NewPageHeader() DefaultPageHeader(h) "
                     "return EditPageSetup(p), EditPageHeader(h), EditPageSetup(FrontScore().PrintSetup)"),
              (Texts{"1", "1", "1"}));
    answers.item = 2;
    EXPECT_EQ(Values("local h = NewPageHeader() return EditPageHeader(h), EditPageSetup(FrontScore().ExportSetup)"),
              (Texts{"0", "0"}));
  }
  // The message spells the name as EditSetu, and the test expects exactly that text.
  EXPECT_NE(Error("EditPageSetup(PageSetupReadOnly)").find("EditSetu : bad argument"), std::string::npos);
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("EditPageSetup(FrontScore().PrintSetup)").find("EditSetu : bad argument"), std::string::npos);
  // Protection has to pass down from the score to the setup, to its header and then to the
  // header's text style. Each level is an object of its own, so each is tried separately.
  EXPECT_NE(Error("FrontScore().PrintSetup.TopPageHeader.LeftMargin = 3")
                .find("You can't write to the field 'LeftMargin' because this score is protected by its author."),
            std::string::npos);
  EXPECT_NE(Error("FrontScore().PrintSetup.TopPageHeader.LeftTextStyle.Size = 3")
                .find("You can't write to the field 'Size' because this score is protected by its author."),
            std::string::npos);
  // The source is a free style that may be read, so the refusal can only come from the protected
  // target.
  EXPECT_NE(Error("CopyTextStyle(NewTextStyle(), FrontScore().PrintSetup.BottomPageHeader.RightTextStyle)")
                .find("CopyTextStyle : bad argument"),
            std::string::npos);
  // The three messages differ in their first word, and the search uses the ending they share:
  // EditPageHeader, DefaultPageHeader and CopyPageHeader all end in PageHeader.
  for (const char* call : {"EditPageHeader(FrontScore().PrintSetup.TopPageHeader)",
                           "DefaultPageHeader(FrontScore().PrintSetup.TopPageHeader)",
                           "CopyPageHeader(NewPageHeader(), FrontScore().PrintSetup.TopPageHeader)"})
    EXPECT_NE(Error(call).find("PageHeader : bad argument"), std::string::npos) << call;
}

}  // namespace
