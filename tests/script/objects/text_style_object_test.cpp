// The TextStyle script type through real script text: new and default records, the members'
// conversions and clamps, copies, and a disposed record refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/CouchesHooks.h"
#include "support/ScriptRun.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

using Texts = std::vector<std::string>;

// Turns a font number into its name at run time, so that the expected texts below need not spell
// out font names.
std::string FontName(int16_t number) {
  char name[256] = "";
  GetFontName(number, name);
  return name;
}

TEST(TextStyleObject, NewAndDefaultRecords) {
  // The first values are copied into f before DefaultTextStyle overwrites the same record, and
  // both tables are filled before the disposal, since a disposed record refuses to be read.
  const ScriptRunResult r = RunTestScript(
      "local a = NewTextStyle() local f = {a.Font, a.Face, a.Size, a.LineSpacing, a.Color} "
      "DefaultTextStyle(a, 3) local g = {a.Font, a.Size, a.Face, a.Color, a.LineSpacing} DisposeTextStyle(a) "
      "return f[1], f[2], f[3], f[4], f[5], g[1], g[2], g[3], g[4], g[5]");
  ASSERT_EQ(r.code, 0) << r.error;
  // A new record starts with font 0, size 0 and line spacing 1; the default one has font 20 and
  // size 12, with plain face, black colour and spacing 1 as before.
  EXPECT_EQ(r.values, (Texts{FontName(0), "", "0", "1", "000000", FontName(20), "12", "", "000000", "1"}));
}

// Face letters are taken in any case and order and read back in one fixed order, so 'nEcSoUiB'
// gives BIUOSCEN, while 'xyz' clears an earlier BI. Size stays within 0 to 1000. Line spacing
// drops its fraction (1.5 gives 1) and stops at 10. Short colours are repeated to six digits:
// 'abc' gives AABBCC and '8' gives 888888, while 'zz' gives black.
TEST(TextStyleObject, MembersConvertAndClamp) {
  struct Case {
    const char* assignment;
    const char* member;
    // Null stands for the name of font 20, which has to be looked up at run time and so cannot sit
    // in this constant table.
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
    // The member is read into v before the disposal and returned after it, so each case frees its
    // own record.
    const ScriptRunResult r = RunTestScript(std::string("local a = NewTextStyle() ") + c.assignment +
                                            " local v = a." + c.member + " DisposeTextStyle(a) return v");
    ASSERT_EQ(r.code, 0) << c.assignment << "\n" << r.error;
    EXPECT_EQ(r.values, (Texts{c.reads != nullptr ? c.reads : FontName(20)})) << c.assignment;
  }
  // The music font is tested under its own name only when PoliceMusicale holds a font number other
  // than 0.
  if (PoliceMusicale != 0) {
    const ScriptRunResult r = RunTestScript("local a = NewTextStyle() a.Font = 'SQUARVEL' local v = a.Font "
                                            "DisposeTextStyle(a) return v");
    EXPECT_EQ(r.values, (Texts{FontName(PoliceMusicale)}));
  }
}

TEST(TextStyleObject, CopyGoesOneWayAndDisposedRecordsAreRefused) {
  // The copy goes from a to b, so a keeps 30. A copy the other way would leave 7 in a, and a
  // record shared after the copy would show the later 9.
  ScriptRunResult r = RunTestScript(
      "local a, b = NewTextStyle(), NewTextStyle() a.Size = 30 b.Size = 7 CopyTextStyle(a, b) b.Size = 9 "
      "local v = {a.Size, b.Size} DisposeTextStyle(a) DisposeTextStyle(b) return v[1], v[2]");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (Texts{"30", "9"}));
  // The two Bold cases catch the error with pcall, dispose of the record and raise the same error
  // again, so the message is still seen and the record is not left behind. TextStyle itself, used
  // as an argument, is refused like a disposed record.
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
    // The message is searched for inside the error text, so whatever surrounds it does not matter.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.script << "\n" << r.error;
  }
  // The singleton reads and writes nothing.
  r = RunTestScript("TextStyle.Size = 3 return TextStyle.Size");
  // The assignment to the singleton raises no error, and the later read gives nil, not 3.
  EXPECT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (Texts{"nil"}));
}

// The dialog's answer: a confirmed edit makes the text bold Courier 18 red, spaced double.
int16_t EditTextBoldCourier(const DialogueTexteStyle*, TEHandle te, int16_t*) {
  // The whole text is selected first, because the style set below applies to the selection.
  TESetSelect(0, (*te)->length, te);
  TextStyle s{14, 1, 18, {0xFFFF, 0, 0}, 100};
  TESetStyle(kTEStyleAll, &s, false, te);
  // 1 is the answer that EditTextStyle takes as confirmed; the other hook answers 2 to cancel.
  return 1;
}
// Makes the same change to the text before cancelling, so the test shows that the answer decides,
// not the state of the text.
int16_t CancelTextEdit(const DialogueTexteStyle* params, TEHandle te, int16_t* alignment) {
  EditTextBoldCourier(params, te, alignment);
  return 2;
}

TEST(TextStyleObject, EditTextStyleWritesTheConfirmedStyleBack) {
  testsupport::TablesHooksSauvees kept;
  // The line spacing is set to 3 before the dialog opens, a value found neither in the default
  // record nor in the hook's style, so any change to it would show.
  const char* script =
      "local a = NewTextStyle() DefaultTextStyle(a) a.LineSpacing = 3 local ok = EditTextStyle(a) "
      "local v = {ok, a.Font, a.Face, a.Size, a.Color, a.LineSpacing} DisposeTextStyle(a) "
      "return v[1], v[2], v[3], v[4], v[5], v[6]";
  InstallDialogHooks(DialogHooks{.editionTexte = EditTextBoldCourier});
  ScriptRunResult r = RunTestScript(script);
  ASSERT_EQ(r.code, 0) << r.error;
  // Font, face, size and colour come from the dialog, the 16-bit red 0xFFFF reading as FF. The
  // line spacing stays 3 although the hook's style carries 100.
  EXPECT_EQ(r.values, (Texts{"1", FontName(14), "B", "18", "FF0000", "3"}));
  InstallDialogHooks(DialogHooks{.editionTexte = CancelTextEdit});
  r = RunTestScript(script);
  ASSERT_EQ(r.code, 0) << r.error;
  // After a cancel the script gets 0 and the record still has its default font, face, size and
  // colour.
  EXPECT_EQ(r.values, (Texts{"0", FontName(20), "", "12", "000000", "3"}));
  // The bad arguments are none at all, a number, and the singleton, which has no record to edit.
  for (const char* bad : {"EditTextStyle()", "EditTextStyle(3)", "EditTextStyle(TextStyle)"}) {
    r = RunTestScript(bad);
    EXPECT_NE(r.error.find("EditTextStyle : bad argument"), std::string::npos) << bad << "\n" << r.error;
  }
}

}  // namespace
