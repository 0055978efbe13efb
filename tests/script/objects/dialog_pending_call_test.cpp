// Item methods called by name: a member name that matches nothing reads as a value whose
// call runs the dialog's or the item's method of that name, or raises.
#include "script/objects/ScriptDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/ScoreHelpers.h"
#include "support/ScriptRun.h"
#include "support/TempFolder.h"
#include "toolkit/files/IxelFiles.h"

namespace {

// Reading an unknown member of a dialog or item gives a callable value, and the method of that
// name is looked up only when the value is called. The tests define such methods in an interface
// file written by SetUp: Foo for the dialog, Bar and Bad for the button Ok. Scripts then call them
// through Create, and one state serves all Runs of a test, so dialogs and prepared calls kept in
// globals can be used later. The current dialog is checked alongside, since calls and disposals
// change it.
class PendingItemCalls : public ::testing::Test {
 protected:
  RessourcesApplication res;
  ScriptState* state = nullptr;
  testsupport::TempFolder dir;
  std::string path;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    state = NewScriptState(true, false);
    ASSERT_NE(state, nullptr);
    SetScriptInstructionLimit(2000000);
    path = dir.File("Calls.voc");
    FILE* f = OpenFileByPath(path.c_str(), "wb");
    // Without this check a failed opening would pass a null file to fputs.
    ASSERT_NE(f, nullptr);
    fputs(
        "Begin\nRect 0 0 100 200\n"
        "ItemBegin\nType Dialog\nScript \"function Foo(d, a, b)\\r  return a + b, 'x'\\rend\\r\"\nItemEnd\n"
        "ItemBegin\nType Button\nName \"Ok\"\nRect 10 10 30 90\n"
        "Script \"function Bar(d, i, v)\\r  return i.Name .. v\\rend\\rfunction Bad(d, i)\\r  error('no')\\rend\\r\"\n"
        "ItemEnd\nEnd\n",
        f);
    fclose(f);
    ASSERT_EQ(Run("dlg = NewDialog() dlg.Dispose() return 1"), "1");
  }
  void TearDown() override {
    SetScriptInstructionLimit(0);
    CloseScriptState(state);
  }
  std::string Run(const std::string& text) {
    const ScriptRunResult r = RunTestScript(text, state);
    if (r.code != 0) return "error: " + r.error;
    std::string joined;
    // The comma goes before every value but the first, so results 3 and x become "3,x".
    for (size_t i = 0; i < r.values.size(); ++i) joined += (i ? "," : "") + r.values[i];
    return joined;
  }
  // The full path makes the call independent of the current folder, and the space at the end lets
  // the caller add more script directly.
  std::string Create() { return "dlg = CreateDialog('" + path + "', 0) "; }
};

TEST_F(PendingItemCalls, UnknownNamesRunTheDialogsAndTheItemsMethods) {
  // The method receives the dialog first and the caller's arguments after it, so a + b is 1 + 2.
  // Both of its results come back.
  ASSERT_EQ(Run(Create() + "return dlg.Foo(1, 2)"), "3,x");
  // An item's method gets the dialog, the item and then the arguments, which is how i.Name gives
  // the Ok before the '!'.
  EXPECT_EQ(Run("return dlg.GetItem('Ok').Bar('!')"), "Ok!");
  EXPECT_EQ(GetCurrentScriptDialog() != nullptr, true);
  // Members and methods of the tables still answer as before.
  EXPECT_EQ(Run("return dlg.GetItem('Ok').Name, type(dlg.GetItem('Ok').Nmae)"), "Ok,userdata");
}

TEST_F(PendingItemCalls, CallsOfMissingOrFailingMethodsRaise) {
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"dlg.GetItem('Ok').Nmae()", "Attempt to call an unknown method of a DialogItem object: Nmae in item 'Ok'"},
      {"dlg.Bar()", "Attempt to call an unknown method of a DialogItem object: Bar in item ''"},
      {"dlg.GetItem('Ok').Bad()", "An error occurred on item 'Ok'. The script is aborted."},
  };
  // Calling Bar on the dialog fails although the button has a Bar: only the object's own methods
  // are searched. The quoted name is empty because the dialog's item was given none.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const std::string out = Run(Create() + c.call + " return 1");
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    // The failed script stopped before any clean-up, but dlg is a global, so the dialog can still
    // be disposed of here.
    Run("dlg.Dispose()");
  }
}

TEST_F(PendingItemCalls, ACallPreparedOnADisposedDialogRaisesTheStaleMessage) {
  // The prepared call stays in the global f after its dialog is gone, and is tried in a later Run.
  EXPECT_EQ(Run(Create() + "f = dlg.Foo dlg.Dispose() return 1"), "1");
  EXPECT_EQ(GetCurrentScriptDialog(), nullptr);
  const std::string out = Run("return f(1, 2)");
  EXPECT_NE(out.find("Deprecated 'DialogItem' object"), std::string::npos) << out;
  // The previous current dialog comes back when the current one goes.
  EXPECT_EQ(Run(Create() + "a = dlg a.Foo(1, 1) " + Create() + "b = dlg b.Foo(1, 1) b.Dispose() return a.Foo(2, 2)"),
            "4,x");
  EXPECT_EQ(Run("a.Dispose() return 1"), "1");
  // With a gone as well there is no earlier dialog to return to, so the current one is null.
  EXPECT_EQ(GetCurrentScriptDialog(), nullptr);
}

}  // namespace
