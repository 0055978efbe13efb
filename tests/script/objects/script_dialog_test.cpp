// Script dialogs: the record and its item list, the item creators, the Dialog and DialogItem
// members, the modal step driven by scripted clicks, lexicons and disposal.
#include "script/objects/ScriptDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "engine/hooks/ServicesDialogues.h"
#include "script/objects/DialogInternal.h"
#include "support/DialogScript.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptRun.h"
#include "support/TempFolder.h"
#include "engine/drawing/Offscreens.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

// A run's results joined by ",", or "error: " and the report.
std::string Joined(const ScriptRunResult& r) {
  // A failed run gives its report alone and drops its values, so a test can compare the whole
  // string or search it for part of a message.
  if (r.code != 0) return "error: " + r.error;
  std::string joined;
  // The comma goes before every value but the first, so two values a and b give "a,b" and a single
  // empty string gives an empty result.
  for (size_t i = 0; i < r.values.size(); ++i) joined += (i ? "," : "") + r.values[i];
  return joined;
}

// Each test gets a script state of its own, and every Run in the test uses it. Globals such as
// dlg, set by one Run, are therefore still there for the next one, and Dialog() turns that global
// into the native record so that script answers can be checked against the fields behind them.
class ScriptDialogs : public ::testing::Test {
 protected:
  RessourcesApplication res;
  ScriptState* state = nullptr;
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so the tests may use the resources and the
    // state without checking them again.
    ASSERT_GT(res.ref, 0);
    state = NewScriptState(true, false);
    ASSERT_NE(state, nullptr);
    // The limit is set without naming a state, so it outlasts this one. TearDown puts it back to 0
    // for the tests that follow.
    SetScriptInstructionLimit(2000000);
  }
  void TearDown() override {
    // The plan given to SetDialogScript is a local of the test body and is already destroyed here.
    // The hook is cleared before the state closes, because closing disposes the dialogs still
    // open.
    SetDialogScript(nullptr, nullptr);
    SetScriptInstructionLimit(0);
    CloseScriptState(state);
  }
  std::string Run(const std::string& text) { return Joined(RunTestScript(text, state)); }
  // The record of the global dialog `dlg`.
  ScriptDialog* Dialog() {
    // The global is pushed, read as a pointer and popped again, which leaves the Lua stack as it
    // was. The record belongs to the dialog object: a pointer kept by a test must not be used
    // after dlg.Dispose().
    lua_getglobal(state, "dlg");
    ScriptDialog* d = static_cast<ScriptDialog*>(VSToPointer(state, -1));
    lua_pop(state, 1);
    return d;
  }
};

// Items count from 1 in creation order. The result is used without a check, so the index must name
// an existing item.
Rect ItemArea(ScriptDialog* d, int32_t i) { return ScriptDialogItemAt(d, i)->area; }
// The edges come in the order top, left, bottom, right, the same as in a Rect initialiser, while
// the scripts give left, top, width, height.
bool SameRect(const Rect& a, int top, int left, int bottom, int right) {
  return a.top == top && a.left == left && a.bottom == bottom && a.right == right;
}

// Missing arguments fall back one by one to an empty title, a width of 400 and a height of 300,
// and the area is centred on the screen whatever its size.
TEST_F(ScriptDialogs, NewDialogIsCentredWithItsSizeAndTitle) {
  Rect screen{};
  GetScreenBitsBounds(&screen);
  const struct {
    const char* args;
    int width, height;
    const char* title;
  } cases[] = {{"", 400, 300, ""}, {"'T'", 400, 300, "T"}, {"'T', 320", 320, 300, "T"}, {"'T', 320, 160", 320, 160, "T"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(std::string("dlg = NewDialog(") + c.args + ") return dlg.Title, dlg.AreaWidth, dlg.AreaHeight"),
              std::string(c.title) + "," + std::to_string(c.width) + "," + std::to_string(c.height));
    ScriptDialog* d = Dialog();
    // On a screen from 0 to 1024, a width of 400 gives a left edge of (0 + 1024 - 400) / 2 = 312.
    EXPECT_EQ(d->area.left, (screen.left + screen.right - c.width) / 2);
    EXPECT_EQ(d->area.top, (screen.top + screen.bottom - c.height) / 2);
    // NewDialog makes a record without a window; the window comes with Show.
    EXPECT_EQ(d->window, nullptr);
    Run("dlg.Dispose()");
  }
  // A title of 300 characters is cut to 239. The length is read into a local first, because the
  // title can't be read once the dialog is disposed.
  EXPECT_EQ(Run("dlg = NewDialog(string.rep('x', 300)) local n = string.len(dlg.Title) dlg.Dispose() return n"), "239");
}

// Before Show the items live in a packed list of bytes. The test reads it byte by byte, so the
// layout and the byte order are fixed whatever the machine's own order is.
TEST_F(ScriptDialogs, ItemListDescriptionIsBigEndianAndEven) {
  Run("dlg = NewDialog() dlg.NewPushButton('Go', 10, 20, 90, 20)");
  ScriptDialog* d = Dialog();
  ASSERT_NE(d->ditl, nullptr);
  // This pointer reaches into the handle's block, which may move when the list grows. All the
  // bytes are read before the check boxes below are created.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*d->ditl);
  const int32_t size = IxelGetHandleSize(d->ditl);
  // The first two bytes hold the number of entries less one, so a list of one entry starts with 0,
  // 0.
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(size % 2, 0);
  // Two bytes of count, 14 fixed bytes of the entry and the two letters of "Go" make 18. The entry
  // starts at byte 2, its rectangle at byte 6, its type is at byte 14, the text length at 15 and
  // the text at 16.
  EXPECT_EQ(size, 2 + 14 + 2);
  EXPECT_EQ(p[6] << 8 | p[7], 20);  // top
  EXPECT_EQ(p[8] << 8 | p[9], 10);  // left
  EXPECT_EQ(p[14], 4);
  EXPECT_EQ(p[15], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 16), 2), "Go");
  // NumberOfDialogItems is one more than the last index: a button and two check boxes give 4.
  // DialogItems[4] would be nil here.
  EXPECT_EQ(Run("dlg.NewCheckBox('a') dlg.NewCheckBox('b') return dlg.NumberOfDialogItems"), "4");
  Run("dlg.Dispose()");
}

// One script makes an item of most creators' kinds, and the record is then read by index: Text 1,
// menu 2, radios 3 to 5, their frame 6, durations 7 and 8, style 9, head shapes 10, edit texts 11
// and 12.
TEST_F(ScriptDialogs, CreatorsStoreTheirAreasValuesAndEntries) {
  Run("dlg = NewDialog() "
      "t = dlg.NewText(10, 10, 200, 100) "
      "m = dlg.NewMenu('a', 'b') "
      "r = dlg.NewRadioButtons('one', 'two', 'three', 20, 30) "
      "d1 = dlg.NewDurationSelector(161280, 80640, 40320, 40320, 10, 10) "
      "d2 = dlg.NewDurationSelector(161280, 80640, 40320, 10, 10) "
      "s = dlg.NewStyle() "
      "h = dlg.NewHeadShapeSelector(3, 0, 0, 80, 40) "
      "e1 = dlg.NewEditText('x') e2 = dlg.NewEditText('y')");
  ScriptDialog* d = Dialog();
  // Twelve items were made; the count is one beyond the last index, as NumberOfDialogItems is.
  ASSERT_EQ(NbControlesScript(d), 13);
  // Text: the text area, then its two 16-pixel strips.
  const ScriptDialogItem* text = ScriptDialogItemAt(d, 1);
  // The width of 200 and height of 100 include the bars. The text area ends at 10 + 200 - 16 = 194
  // on the right and at 10 + 100 - 16 = 94 at the bottom.
  EXPECT_TRUE(SameRect(text->area, 10, 10, 94, 194));
  // A Text takes three entries in a row in the toolkit's list, so the toolkit number of a later
  // item runs ahead of its script index. Code that talks to the window must use toolkitItem, not
  // the index.
  EXPECT_EQ(text->secondItem, text->toolkitItem + 1);
  EXPECT_EQ(text->thirdItem, text->toolkitItem + 2);
  // Menu: one entry, the second text read as the value.
  const ScriptDialogItem* menu = ScriptDialogItemAt(d, 2);
  EXPECT_EQ(CountMenuItems(menu->popupMenu), 1);
  EXPECT_EQ(menu->value, 0);
  // Radios at tops 30, 48, 66 grouped in the frame that follows them.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(ItemArea(d, 3 + k).top, 30 + 18 * k);
    EXPECT_EQ(ItemArea(d, 3 + k).bottom, 46 + 18 * k);
    EXPECT_EQ(ScriptDialogItemAt(d, 3 + k)->group, 6);
  }
  // The frame stands 8 pixels outside its radios: 20 - 8 = 12 on the left, 30 - 8 = 22 at the top,
  // and below three rows of 18 pixels it ends at 30 + 54 + 8 = 92.
  const Rect frame = ItemArea(d, 6);
  EXPECT_EQ(frame.left, 12);
  EXPECT_EQ(frame.top, 22);
  EXPECT_EQ(frame.bottom, 30 + 54 + 8);
  EXPECT_EQ(ScriptDialogItemAt(d, 6)->kind, kScriptItemFrameRect);
  // Durations: the list kept and the value's position.
  const ScriptDialogItem* dur = ScriptDialogItemAt(d, 7);
  // The last two numbers are the position and the one before them is the value. That leaves three
  // entries, and 40320 is the third, at position 2 counted from 0.
  EXPECT_EQ(dur->extraCount, 3);
  EXPECT_EQ(dur->value, 2);
  EXPECT_TRUE(SameRect(dur->area, 10, 10, 74, 58));
  // The same reading leaves two entries here, 161280 and 80640. The value 40320 is not among them,
  // and the position is then 0.
  EXPECT_EQ(ScriptDialogItemAt(d, 8)->extraCount, 2);
  EXPECT_EQ(ScriptDialogItemAt(d, 8)->value, 0);
  const ScriptItemStyle& style = ScriptDialogItemAt(d, 9)->style;
  EXPECT_EQ(style.font, 3);
  EXPECT_EQ(style.face, 0);
  EXPECT_EQ(style.size, 12);
  EXPECT_TRUE(SameRect(ItemArea(d, 9), 0, 0, 32, 32));
  EXPECT_TRUE(SameRect(ItemArea(d, 10), 0, 0, 40, 64));
  EXPECT_EQ(ScriptDialogItemAt(d, 10)->value, 3);
  // The first edit text takes the focus.
  EXPECT_EQ(d->focus, ScriptDialogItemAt(d, 11)->toolkitItem);
  Run("dlg.Dispose()");
}

// After the entries come the value, the left and the top. Only the width depends on the texts; the
// height is 18.
TEST_F(ScriptDialogs, MenuWidthFollowsTheLongestEntry) {
  EXPECT_EQ(Run("dlg = NewDialog() m = dlg.NewMenu('a', string.rep('W', 40), 2, 10, 10) "
                "return m.AreaLeft, m.AreaTop, m.AreaHeight"),
            "10,10,18");
  ScriptDialog* d = Dialog();
  const ScriptDialogItem* menu = ScriptDialogItemAt(d, 1);
  EXPECT_EQ(menu->value, 2);
  EXPECT_EQ(CountMenuItems(menu->popupMenu), 2);
  // Forty wide letters must push the menu past 90 pixels. The exact width depends on the font, so
  // no figure is given for it.
  EXPECT_GT(menu->area.right - menu->area.left, 90);
  Run("dlg.Dispose()");
}

// Show turns the item list into a window, and from then on a creator raises an error and adds
// nothing: the count is 2 before and after the refused call.
TEST_F(ScriptDialogs, CreatorsAfterShowAreRefused) {
  EXPECT_EQ(Run("dlg = NewDialog() dlg.NewPushButton('Ok') dlg.Show() return dlg.NumberOfDialogItems"), "2");
  ASSERT_NE(Dialog()->window, nullptr);
  EXPECT_NE(Run("dlg.NewCheckBox('late')").find("The method 'NewCheckBox' is not allowed when dialog is inited"),
            std::string::npos);
  EXPECT_EQ(Run("return dlg.NumberOfDialogItems"), "2");
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, OkAndCancelNamesMakeDefaultAndCancelItems) {
  // The flags are set after the names. The dialog record holds one default item and one cancel
  // item, and an item's IsDefault or IsCancel tells whether it is that one, so b reads 0 for
  // IsDefault.
  Run("dlg = NewDialog() a = dlg.NewPushButton('Ok') a.Name = 'Ok' b = dlg.NewPushButton('No') b.Name = 'Cancel' "
      "a.IsDefault = 1 b.IsCancel = 1");
  EXPECT_EQ(Run("return a.IsDefault, b.IsCancel, b.IsDefault"), "1,1,0");
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, DialogMembersClampAndRead) {
  // Each script runs on a new dialog, so its first item has index 1. Writes outside a range are
  // brought to its nearest end: a width of 5000 becomes 3000, a left edge of -20000 becomes -10000
  // and an item width of -5 becomes 0. In the last case a left offset of 0 leaves the top at 5
  // although 20 is given with it.
  const struct {
    const char* script;
    const char* expected;
  } cases[] = {
      {"dlg.AreaWidth = 5000 return dlg.AreaWidth", "3000"},
      {"dlg.AreaLeft = -20000 return dlg.AreaLeft", "-10000"},
      {"return dlg.BackgroundColor", ""},
      {"dlg.BackgroundColor = '#FF8000' return dlg.BackgroundColor", "#FF8000"},
      {"return dlg.FirstDialogItem", "nil"},
      {"dlg.NewCheckBox('a') dlg.NewCheckBox('b') return dlg.NumberOfDialogItems, dlg.LastDialogItem.Index", "3,2"},
      {"local i = dlg.NewCheckBox('c') i.AreaLeft = 20000 local w = i.AreaLeft i.AreaWidth = -5 return w, i.AreaWidth",
       "10000,0"},
      {"return dlg.DialogItems[0], dlg.DialogItems[dlg.NumberOfDialogItems]", "nil,nil"},
      {"dlg.NewCheckBox('a') return dlg.DialogItems[1].Type, dlg.DialogItems[2]", "CheckBox,nil"},
      {"dlg.NewCheckBox('a') dlg.NewEditText('x') dlg.ScaleDialogItems(1, 1, 10, 20) return dlg.FirstDialogItem.AreaLeft, dlg.FirstDialogItem.AreaTop", "10,20"},
      {"dlg.NewCheckBox('a', 5, 5) dlg.ScaleDialogItems(2) return dlg.FirstDialogItem.AreaLeft", "10"},
      {"dlg.NewCheckBox('a', 5, 5) dlg.ScaleDialogItems(1, 1, 0, 20) return dlg.FirstDialogItem.AreaTop", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The dialog is made in a run of its own and stays in the global dlg, so the case's script
    // holds just the step under test.
    Run("dlg = NewDialog()");
    EXPECT_EQ(Run(c.script), c.expected);
    Run("dlg.Dispose()");
  }
}

// Clicks the named items of the dialog's window, then Cancel.
struct ClickPlan {
  ScriptDialog* dialog;
  std::vector<std::string> names;
  // Moves on with every name tried, found or not, so a name that matches no item can't be tried
  // forever.
  size_t next = 0;
};
// Answers the toolkit number of the next named item, since the window knows entries and not script
// indices. With the names used up, or for a name the dialog does not have, it answers 0.
int16_t ClickNext(DialogPtr, void* user) {
  ClickPlan* plan = static_cast<ClickPlan*>(user);
  if (plan->next >= plan->names.size()) return 0;
  // The search gives a script index, and 0 or less when nothing has that name. Testing it before
  // the lookup keeps ScriptDialogItemAt from being used with a bad index.
  const int32_t index = FindItemByName(plan->dialog, plan->names[plan->next++].c_str());
  return index > 0 ? ScriptDialogItemAt(plan->dialog, index)->toolkitItem : 0;
}

// Runs the usual life of a script dialog: items with names, Show, a Select loop until a closing
// button is hit, then the answers read as a table before Dispose.
TEST_F(ScriptDialogs, APersonFillsTheDialogAndTheScriptReadsTheAnswers) {
  Run("dlg = NewDialog('Ask', 320, 160) "
      "local t = dlg.NewEditText('Sonata', 10, 10, 200, 20) t.Name = 'Title' "
      "local l = dlg.NewCheckBox('Loop', 10, 40) l.Name = 'Loop' "
      "local ok = dlg.NewPushButton('OK', 200, 120, 80, 20) ok.Name = 'Ok' ok.IsDefault = 1 "
      "local c = dlg.NewPushButton('Cancel', 100, 120, 80, 20) c.Name = 'Cancel' c.IsCancel = 1 "
      "dlg.Show()");
  ScriptDialog* d = Dialog();
  ASSERT_NE(d->window, nullptr);
  // The click on Loop comes first and is returned by Select like any other hit, so the loop goes
  // round once more before Ok ends it.
  ClickPlan plan{d, {"Loop", "Ok"}};
  SetDialogScript(ClickNext, &plan);
  // Select can answer nil, so hit is tested before its Name is read. The table is keyed by item
  // name: Title gives the text of the edit field and Loop gives 1 for a ticked box.
  EXPECT_EQ(Run("local hit repeat hit = dlg.Select() until hit and (hit.Name == 'Ok' or hit.Name == 'Cancel') "
                "local t = dlg.MakeTableFromItems() return hit.Name, t.Title, t.Loop"),
            "Ok,Sonata,1");
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, AnUnanswerableDialogSelectsItsCancelItem) {
  // No click script is installed here, so nothing could ever answer the dialog. Select then gives
  // the cancel item, which has index 1, and does not wait.
  EXPECT_EQ(Run("dlg = NewDialog() local c = dlg.NewPushButton('Cancel') c.IsCancel = 1 dlg.Show() "
                "local hit = dlg.Select() return hit.Index"),
            "1");
  Run("dlg.Dispose()");
}

// Each NewRadioButtons call adds its radios and then their frame: a and b are items 1 and 2 in
// frame 3, c and d are 4 and 5 in frame 6. The call returns the frame, whose Value is the radio
// that is on.
TEST_F(ScriptDialogs, RadioClicksTurnOffTheirOwnGroupOnly) {
  Run("dlg = NewDialog() f1 = dlg.NewRadioButtons('a', 'b', 20, 20) f2 = dlg.NewRadioButtons('c', 'd', 20, 120) "
      "dlg.FirstDialogItem.Name = 'a' dlg.DialogItems[2].Name = 'b' dlg.DialogItems[4].Name = 'c' dlg.Show()");
  ScriptDialog* d = Dialog();
  // The click on b comes after c is on. It must turn off a, in its own group, and leave c alone,
  // which gives b, c and 0 for the first radio.
  ClickPlan plan{d, {"a", "c", "b"}};
  SetDialogScript(ClickNext, &plan);
  EXPECT_EQ(Run("for i = 1, 3 do dlg.Select() end return f1.Value.Name, f2.Value.Name, dlg.FirstDialogItem.Value"),
            "b,c,0");
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, DisposedObjectsAnswerAsStale) {
  // The globals dlg and item outlive the native dialog. Using them afterwards must raise an error
  // instead of reaching the freed record.
  Run("dlg = NewDialog() item = dlg.NewCheckBox('a') dlg.Show() dlg.Dispose()");
  const char* probes[] = {"return dlg.Title", "dlg.Title = 'x'", "dlg.Show()", "return item.Value", "item.Value = 1",
                          "dlg.NewCheckBox('b')"};
  for (const char* probe : probes) {
    SCOPED_TRACE(probe);
    // The first letter is left out because the messages write the word both as "Deprecated" and
    // "deprecated".
    EXPECT_NE(Run(probe).find("eprecated"), std::string::npos);
  }
  // Dispose takes no argument; given one it raises its own error.
  EXPECT_NE(Run("NewDialog().Dispose(1)").find("VXDisposeDialog : bad params"), std::string::npos);
}

TEST_F(ScriptDialogs, ClosingTheStateDisposesItsDialogs) {
  // A second state is used because the fixture closes its own state in TearDown, outside the
  // test's reach.
  ScriptState* other = NewScriptState(true, false);
  RunTestScript("dlg = NewDialog() dlg.NewEditText('x') dlg.Show()", other);
  CloseScriptState(other);  // the sanitizer reports the window or the record if they stay
}

std::string WriteFile(const testsupport::TempFolder& dir, const char* name, const std::string& bytes) {
  const std::string path = dir.File(name);
  // Binary mode keeps the line ends as given, so a test can mix CR LF, a bare LF and a last line
  // without any.
  FILE* f = OpenFileByPath(path.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  return path;
}

TEST_F(ScriptDialogs, LexiconLinesSplitAtTheFirstMark) {
  testsupport::TempFolder dir;
  // Blanks around both halves are dropped, so the first line gives Open and Ouvrir. The line
  // without a mark is skipped, "a==b==c" splits into a and "b==c", and the last line counts
  // although no line end follows it.
  const std::string path = WriteFile(dir, "lexicon.txt", "  Open ==  Ouvrir \r\nskip this\na==b==c\nlast==end");
  // A word the lexicon does not have translates to itself, as "none" does. LexiconEntryExist looks
  // at the left halves, so b, which stands on the right of a, answers 0.
  EXPECT_EQ(Run("dlg = NewDialog() return dlg.SetLexicon('" + path +
                "'), dlg.Translate('Open'), dlg.Translate('a'), dlg.Translate('last'), dlg.Translate('none'), "
                "dlg.LexiconEntryExist('a'), dlg.LexiconEntryExist('b')"),
            "1,Ouvrir,b==c,end,none,1,0");
  // A file that can't be opened answers 0 and also empties the lexicon: Open is no longer
  // translated.
  EXPECT_EQ(Run("return dlg.SetLexicon('/nonexistent/x'), dlg.Translate('Open')"), "0,Open");
  Run("dlg.Dispose()");
  // A line over 2000 bytes is split there.
  const std::string longLine = std::string(2000, 'k') + "x==y";
  EXPECT_EQ(Run("dlg = NewDialog() dlg.SetLexicon('" + WriteFile(dir, "long.txt", longLine) +
                "') local r = dlg.Translate('x') dlg.Dispose() return r"),
            "y");
}

}  // namespace

namespace {

TEST_F(ScriptDialogs, GraphReadsTheTargetPortAndRestoresTheCurrentOne) {
  SetPort(nullptr);
  GrafPtr shared = GetOffscreenPartage();
  Rect bounds{};
  GetPortBoundsRect(CurrentPort(), &bounds);
  SetPort(shared);
  EXPECT_EQ(Run("return Graph.AreaRight"), std::to_string(bounds.right));
  EXPECT_EQ(CurrentPort(), nullptr);
  EXPECT_NE(Run("Graph.AreaLeft = 1").find("SetValue : Field 'AreaLeft' unknown in Graph"), std::string::npos);
  EXPECT_NE(Run("return Graph.X").find("Method 'X' is not part of object Graph"), std::string::npos);
  // A dialog's Graph reads the dialog's port while another port is current.
  Run("dlg = NewDialog('G', 320, 200) dlg.Show() g = dlg.GraphContext");
  // Another dialog's port is made current before the read. The answer must still be 320 by 200,
  // the size of dlg, and the other port must be current again afterwards.
  DialogPtr other = testsupport::DialogOfUserItems(1);
  SetPort(&other->window.port);
  EXPECT_EQ(Run("return g.AreaRight - g.AreaLeft, g.AreaBottom - g.AreaTop"), "320,200");
  EXPECT_EQ(CurrentPort(), &other->window.port);
  DisposeDialog(other);
  Run("dlg.Dispose()");
  // The Graph object of a dialog goes stale with it, though the script still holds it in g.
  EXPECT_NE(Run("return g.AreaRight").find("eprecated"), std::string::npos);
}

}  // namespace

namespace {

// Two buttons A and B and a Cancel button, with the given method texts.
std::string ThreeButtons(const std::string& a, const std::string& b) {
  // The method texts land inside double-quoted Lua strings, so they may hold single quotes but no
  // double ones. A "\\r" in the C++ text reaches Lua as the escape \r and becomes a line end in
  // the method text. The items get the indices A 1, B 2 and Cancel 3.
  return "dlg = NewDialog() "
         "a = dlg.NewPushButton('A', 10, 10, 80, 20, \"" + a + "\") a.Name = 'A' "
         "b = dlg.NewPushButton('B', 10, 40, 80, 20, \"" + b + "\") b.Name = 'B' "
         "c = dlg.NewPushButton('Cancel', 10, 70, 80, 20) c.Name = 'Cancel' c.IsCancel = 1 ";
}

// A User item draws through its Draw method when the window updates, on the dialog's port at
// resolution 72; with the dialog's drawing off it does not.
TEST_F(ScriptDialogs, AUserItemDrawsThroughItsDrawMethod) {
  Run("dlg = NewDialog('K', 320, 200) u = dlg.NewUserItem(10, 10, 100, 50) u.Name = 'keys' "
      "u.AddMethod('Draw', 'd, i', 'drawn = (drawn or 0) + 1 seen = i.Name width = Graph.AreaRight - Graph.AreaLeft') "
      "dlg.Show()");
  // The counter is set to 0 after Show, which may already have drawn the item. Graph in the method
  // stands for the dialog's port, hence a width of 320.
  EXPECT_EQ(Run("drawn = 0 dlg.ForceUpdate() return drawn > 0, seen, width"), "true,keys,320");
  // With drawing off, the update passes without a call, so the counter keeps its 0.
  EXPECT_EQ(Run("dlg.DisableDrawing() drawn = 0 dlg.ForceUpdate() return drawn"), "0");
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, PushAndReleaseRunFromTheMethodText) {
  // The two Push methods differ in what they return. A's gives 1, which means the click is dealt
  // with; B's gives nil, which lets the click go on to Release and to the script.
  Run(ThreeButtons("function Push(d, i)\\r  pushed = i.Name return 1\\rend",
                   "  function Push(d, i)\\r  return nil\\rend\\rfunction Release(d, i)\\r released = i.Name\\rend") +
      "dlg.Show()");
  ClickPlan plan{Dialog(), {"A", "B"}};
  SetDialogScript(ClickNext, &plan);
  // Select answers nil for A although pushed shows that its method ran. For B it answers the item,
  // and Release has run by then.
  EXPECT_EQ(Run("local first = dlg.Select() local second = dlg.Select() return first, pushed, second.Name, released"),
            "nil,A,B,B");
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, FunctionStartsADefinitionOnlyAtTheStartOfALine) {
  // The word function stands in the middle of a line here, so no Push is found in the text. Were
  // it found, its result of 1 would make Select answer nil and the script would fail on .Name.
  Run(ThreeButtons("local x = 1 function Push() return 1 end", "") + "dlg.Show()");
  ClickPlan plan{Dialog(), {"A"}};
  SetDialogScript(ClickNext, &plan);
  EXPECT_EQ(Run("return dlg.Select().Name"), "A");
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, ExitRunsFromTheLastItemDown) {
  Run(ThreeButtons("function Exit(d, i)\\r trail = (trail or '') .. i.Name\\rend",
                   "function Exit(d, i)\\r trail = (trail or '') .. i.Name\\rend") +
      "dlg.Show() dlg.Dispose()");
  // Exit goes from the highest index to the lowest: Cancel has none, then B, then A. The trail is
  // a global of the state, so it can be read after the dialog is gone.
  EXPECT_EQ(Run("return trail"), "BA");
}

TEST_F(ScriptDialogs, AnExitThatDisposesAnotherDialogEndsTheFirstOnesExits) {
  Run("other = NewDialog() other.Show() " +
      ThreeButtons("function Exit(d, i)\\r trail = (trail or '') .. i.Name\\rend",
                   "function Exit(d, i)\\r trail = (trail or '') .. i.Name other.Dispose()\\rend") +
      "dlg.Show() dlg.Dispose()");
  // B's Exit runs first and disposes the other dialog. That ends the walk, and A's Exit is not
  // run.
  EXPECT_EQ(Run("return trail"), "B");
}

TEST_F(ScriptDialogs, DisposeInAHandlerOnlyMarksTheDialog) {
  Run(ThreeButtons("function Push(d, i)\\r d.Dispose() return 1\\rend", "") + "dlg.Show()");
  ClickPlan plan{Dialog(), {"A"}};
  SetDialogScript(ClickNext, &plan);
  // The Push method asks for Dispose while Select is still working with the dialog, so the record
  // must stay until the handler is done. Both calls answer the cancel item although A was clicked
  // and its Push returned 1.
  EXPECT_EQ(Run("return dlg.Select().Name, dlg.Select().Name"), "Cancel,Cancel");
  // Called outside any handler, Dispose takes effect at once and the object goes stale.
  Run("dlg.Dispose()");
  EXPECT_NE(Run("return dlg.Title").find("eprecated"), std::string::npos);
}

TEST_F(ScriptDialogs, AFailingInitClosesTheDialogAfterTheOthersInit) {
  Run(ThreeButtons("function Init(d, i)\\r error('no')\\rend", "function Init(d, i)\\r inited = i.Name\\rend") +
      "dlg.Show()");
  // A's Init fails, yet B's Init still runs. The failure then marks the dialog as closing, so
  // Select answers the cancel item without waiting for a click.
  EXPECT_EQ(Run("return inited, dlg.Select().Name"), "B,Cancel");
  Run("dlg.Dispose()");
}

}  // namespace

namespace {

TEST_F(ScriptDialogs, KindNamesAndUniqueNames) {
  EXPECT_STREQ(ItemKindName(0), "???");
  EXPECT_STREQ(ItemKindName(21), "???");
  EXPECT_STREQ(ItemKindName(kScriptItemDuration), "Duration");
  // Kind names compare with their case: "button" is unknown and gives 0, the kind that stands for
  // none.
  EXPECT_EQ(ItemKindFromName("button"), 0);
  EXPECT_EQ(ItemKindFromName("TabView"), kScriptItemTabView);
  Run("dlg = NewDialog() dlg.NewPushButton().Name = 'Button 1' dlg.NewPushButton().Name = 'Button 3'");
  char name[64];
  MakeUniqueItemName(Dialog(), kScriptItemButton, name, sizeof name);
  // The names with 1 and 3 are taken, so the first free number is 2. Without a dialog no name is
  // taken and the number is 1.
  EXPECT_STREQ(name, "Button 2");
  MakeUniqueItemName(nullptr, kScriptItemButton, name, sizeof name);
  EXPECT_STREQ(name, "Button 1");
  Run("dlg.Dispose()");
}

// Takes the whole block by its size and not up to a zero byte, because the stored text can hold a
// zero in its middle. An item without methods has no handle and gives an empty string.
std::string MethodText(ScriptDialog* d, int32_t index) {
  Handle h = ScriptDialogItemAt(d, index)->methodText;
  return h != nullptr ? std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))) : std::string();
}

TEST_F(ScriptDialogs, AddMethodWritesReplacesAndRemovesDefinitions) {
  Run("dlg = NewDialog() b = dlg.NewCheckBox('b')");
  ScriptDialog* d = Dialog();
  EXPECT_EQ(Run("return b.AddMethod('Push', 'd, i', 'return 1')"), "1");
  // AddMethod builds the definition from the name, the parameters and the body, with a line end
  // before it and after each line. The word function thus starts a line, which it must do to be
  // found.
  EXPECT_EQ(MethodText(d, 1), "\rfunction Push(d, i)\rreturn 1\rend\r");
  // Adding a method that exists replaces it: the old body goes and Release, added between, stays.
  EXPECT_EQ(Run("return b.AddMethod('Release', 'd, i', 'x = 2'), b.AddMethod('Push', 'd, i', 'return 2')"), "1,1");
  EXPECT_EQ(MethodText(d, 1).find("return 1"), std::string::npos);
  EXPECT_NE(MethodText(d, 1).find("function Release(d, i)\rx = 2\rend"), std::string::npos);
  EXPECT_NE(MethodText(d, 1).find("return 2"), std::string::npos);
  // An empty body removes the definition, and the call answers 0 instead of 1.
  EXPECT_EQ(Run("return b.AddMethod('Push', 'd, i', '')"), "0");
  EXPECT_EQ(MethodText(d, 1).find("Push"), std::string::npos);
  // Extra data after the methods goes when a method is added.
  Handle h = ScriptDialogItemAt(d, 1)->methodText;
  // The text is copied out with the extra block added before the handle is resized. The copy then
  // goes in through *h read again, as the block may have moved.
  const std::string extra = MethodText(d, 1) + "--EXTRA_DATA\r1 2 3";
  IxelSetHandleSize(h, static_cast<int32_t>(extra.size()));
  std::memcpy(*h, extra.data(), extra.size());
  Run("b.AddMethod('Idle', '', 'y = 1')");
  EXPECT_EQ(MethodText(d, 1).find("EXTRA_DATA"), std::string::npos);
  EXPECT_NE(MethodText(d, 1).find("function Idle()"), std::string::npos);
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, AMethodAddedBehindAButtonsTextRuns) {
  // A button made with a method text stores it closed by a zero byte and an end mark, and a method
  // added later stands behind that mark.
  Run("dlg = NewDialog() a = dlg.NewPushButton('A', 10, 10, 80, 20, 'function Push(d, i)\\r first = 1\\rend') "
      "a.Name = 'A' c = dlg.NewPushButton('Cancel', 10, 40) c.IsCancel = 1 "
      "a.AddMethod('Release', 'd, i', 'second = 2')");
  ScriptDialog* d = Dialog();
  const std::string text = MethodText(d, 1);
  // The length of 10 is given because the text holds a zero byte, at which a plain C string would
  // stop. The comparison says that the first "end" in the text is the one followed by the zero and
  // the mark.
  EXPECT_EQ(text.find(std::string("end\0\r--END", 10)), text.find("end"));
  EXPECT_GT(text.find("function Release"), text.find("--END"));
  // The Methods member reads up to the zero byte, so Release is not shown, although the run below
  // proves that both methods are found.
  EXPECT_EQ(Run("return a.Methods"), "function Push(d, i)\r first = 1\rend");
  Run("dlg.Show()");
  ClickPlan plan{d, {"A"}};
  SetDialogScript(ClickNext, &plan);
  EXPECT_EQ(Run("return dlg.Select().Name, first, second"), "A,1,2");
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, DeleteRemovesEachEntryOnceAndRenumbers) {
  // The same steps run on both forms of the dialog: the packed item list before Show and the live
  // window after it. The renumbering must come out the same.
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "not shown");
    Run("dlg = NewDialog() a = dlg.NewEditText('a') s = dlg.NewScrollBar(0, 30) t = dlg.NewText(40, 30, 100, 60) "
        "e = dlg.NewEditText('e', 0, 100) e.IsDefault = 1 e.Name = 'e' s.IsCancel = 1 " +
        std::string(shown ? "dlg.Show() e.UserTable.mark = 'kept' " : ""));
    ScriptDialog* d = Dialog();
    // The two edit texts and the scroll bar take one entry each and the Text takes three, which
    // makes 6 entries for 4 items.
    ASSERT_EQ(d->entryCount, 6);
    // The scroll bar's two numbers are one entry: one entry goes.
    Run("s.Delete()");
    EXPECT_EQ(d->entryCount, 5);
    EXPECT_EQ(NbControlesScript(d), 4);
    // The deleted scroll bar was the cancel item, so the dialog has none now. The default item is
    // held by script index and moves with its item from 4 to 3.
    EXPECT_EQ(d->cancelItem, 0);
    EXPECT_EQ(d->defaultItem, 3);
    const ScriptDialogItem* t = ScriptDialogItemAt(d, 2);
    EXPECT_EQ(t->toolkitItem, 2);
    // The Text had the entries 3, 4 and 5 and now has 2, 3 and 4. All three of its numbers must
    // move down, or its bars would be looked up under another item's entry.
    EXPECT_EQ(t->thirdItem, 4);
    EXPECT_EQ(ScriptDialogItemAt(d, 3)->toolkitItem, 5);
    // A Text item takes its three entries with it.
    Run("dlg.DialogItems[2].Delete()");
    EXPECT_EQ(d->entryCount, 2);
    EXPECT_EQ(ScriptDialogItemAt(d, 2)->toolkitItem, 2);
    EXPECT_EQ(d->defaultItem, 2);
    // The focus is on the first edit text, which stands before everything deleted and keeps its
    // number 1.
    EXPECT_EQ(d->focus, 1);
    if (shown) {
      EXPECT_EQ(CountDialogItems(d->window), 2);
      // The item is found by name, as its index has changed twice. Its user table must have moved
      // with it.
      EXPECT_EQ(Run("return dlg.GetItem('e').UserTable.mark"), "kept");
    } else {
      EXPECT_EQ(IxelGetHandleSize(d->ditl) % 2, 0);
      // Two entries are left, and the list's count is stored less one.
      EXPECT_EQ((*d->ditl)[1], 1);
    }
    Run("dlg.Dispose()");
  }
}

TEST_F(ScriptDialogs, ARadioAcrossTwoFramesJoinsTheFirst) {
  // The radio lies at 60, 20, inside the first frame (0 to 100 across) and also inside the second
  // (50 to 150).
  Run("dlg = NewDialog() dlg.NewFrameRect('f1', 0, 0, 100, 100) dlg.NewFrameRect('f2', 50, 0, 100, 100) "
      "local r = dlg.NewRadioButtons('x', 60, 20) ");
  ScriptDialog* d = Dialog();
  // With its group cleared, the radio has to be placed by GroupRadioButtonsInFrames alone; what
  // the creator gave it can't make the test pass.
  ScriptDialogItemAt(d, 3)->group = 0;
  GroupRadioButtonsInFrames(d);
  EXPECT_EQ(ScriptDialogItemAt(d, 3)->group, 1);
  Run("dlg.Dispose()");
}

}  // namespace

namespace {

// The hook is a plain function pointer and can carry no data, so the message is kept in a global
// for the test to read.
std::string gSdtCollapse;
void SdtCollapse(const char* message) { gSdtCollapse = message; }

// Without the application's resources the dialog template is missing.
TEST(ScriptDialogsWithoutResources, AMissingTemplateCollapsesAndBuildsNoWindow) {
  // The hooks serve the whole program. They are put in place before the script runs and replaced
  // by empty ones at the end, so that later tests don't write into this global.
  IxelAppHooks hooks{};
  hooks.collapse = SdtCollapse;
  InstallIxelHooks(hooks);
  gSdtCollapse.clear();
  // The record and its items are built without resources. Show is where the template is needed: it
  // reports and returns, the dialog has no window, and so GraphContext is nil. The script goes on,
  // and Dispose must cope with a dialog that was never built.
  EXPECT_EQ(Joined(RunTestScript("dlg = NewDialog() dlg.NewPushButton('Ok') dlg.Show() "
                                  "local g = dlg.GraphContext dlg.Dispose() return g")),
            "nil");
  EXPECT_EQ(gSdtCollapse, "Dialog not found in rsrc");
  InstallIxelHooks(IxelAppHooks{});
}

}  // namespace

namespace {

TEST_F(ScriptDialogs, ItemValuesOfAShownDialog) {
  Run("dlg = NewDialog() f = dlg.NewRadioButtons('x', 'y', 'z', 20, 20) "
      "d = dlg.NewDurationSelector(161280, 80640, 40320, 161280, 200, 20) "
      "b = dlg.NewPushButton('Go', 200, 120) b.IsDefault = 1 caption = b.Caption dlg.Show()");
  ScriptDialog* d = Dialog();
  // The caption read before Show is nil; the window gives it afterwards. No radio is on yet, so
  // the frame's Value is nil too.
  EXPECT_EQ(Run("return caption, b.Caption, f.Value"), "nil,Go,nil");
  // The window keeps its default item as a toolkit number, so the index 6 is translated before the
  // comparison.
  EXPECT_EQ(GetDialogDefaultItem(d->window), ScriptDialogItemAt(d, 6)->toolkitItem);
  // The radios are turned on one after the other by script. The second write turns off the first
  // radio, just as a click would.
  EXPECT_EQ(Run("dlg.DialogItems[1].Value = 1 dlg.DialogItems[2].Value = 1 "
                "return f.Value.Index, dlg.DialogItems[1].Value, dlg.DialogItems[2].Value"),
            "2,0,1");
  // A Duration's value is the entry nearest to the one written, the first on ties.
  for (const auto& c : std::vector<std::pair<int, const char*>>{
           {50000, "40320"}, {75000, "80640"}, {60480, "80640"}, {1000000, "161280"}, {-5, "40320"}}) {
    SCOPED_TRACE(c.first);
    // 60480 lies exactly between 80640 and 40320, 20160 away from both, and 80640 wins because it
    // stands first in the list. Values beyond the ends go to the nearest end, as 1000000 goes to
    // 161280.
    EXPECT_EQ(Run("d.Value = " + std::to_string(c.first) + " return d.Value"), c.second);
  }
  Run("d.Value = 50000");
  // The table names the frame's radio that is on.
  EXPECT_EQ(Run("dlg.DialogItems[2].Name = 'y' f.Name = 'f' d.Name = 'd' local t = dlg.MakeTableFromItems() "
                "return t.f, t.d"),
            "y,40320");
  Run("dlg.Dispose()");
}

}  // namespace

namespace {

TEST_F(ScriptDialogs, GroupFocusVisibilityAndExtraCountMembers) {
  Run("dlg = NewDialog() f = dlg.NewRadioButtons('x', 'y', 'z', 20, 20) g = dlg.NewFrameRect('G', 200, 20, 80, 80) "
      "lone = dlg.NewCheckBox('c', 200, 150) e = dlg.NewEditText('', 20, 150, 80) m = dlg.NewMenu('a', 'b', 1, 300, 20) "
      "k = dlg.NewSlider(300, 60) r1 = dlg.DialogItems[1] r2 = dlg.DialogItems[2] r3 = dlg.DialogItems[3]");
  // Radio 1, 2, 3 belong to frame f (index 4).
  EXPECT_EQ(Run("return f.FirstInGroup.Index, f.LastInGroup.Index, r2.NextInGroup.Index, r2.PreviousInGroup.Index, "
                "r3.NextInGroup, r1.PreviousInGroup, r2.Group.Index, r3.IndexInGroup, lone.Group, lone.IndexInGroup"),
            "1,3,3,1,nil,nil,4,3,nil,nil");
  // A radio moved to another frame leaves its first group's walk.
  EXPECT_EQ(Run("r2.Group = g return f.LastInGroup.Index, r3.IndexInGroup, g.FirstInGroup.Index, r2.IndexInGroup"),
            "3,2,2,1");
  // Writing 0 takes the radio out of its group without giving it another, which leaves g empty.
  EXPECT_EQ(Run("r2.Group = 0 return r2.Group, r2.IndexInGroup, g.FirstInGroup"), "nil,1,nil");
  // Only a frame of the same dialog may take a radio, and only radios may be put in a group. Each
  // of the three wrong writes raises its own message.
  const std::string other = Run("other = NewDialog() o = other.NewFrameRect('O', 1, 1, 50, 50) r1.Group = o return 1");
  EXPECT_NE(other.find("Impossible to include a radio button in a group from another dialog"), std::string::npos) << other;
  Run("other.Dispose()");
  EXPECT_NE(Run("r1.Group = lone return 1").find("Only 'frame' items can include radio buttons"), std::string::npos);
  EXPECT_NE(Run("lone.Group = f return 1").find("Only radio buttons can be included in a group"), std::string::npos);
  // Visibility and the extra count need a built dialog; the focus and the erase flag do not.
  EXPECT_EQ(Run("return lone.IsVisible, m.NumberOfExtraValues, e.IsFocus, lone.IsFocus, lone.DontEraseBackground"),
            "nil,nil,1,0,0");
  Run("dlg.Show()");
  // The focus is held by one item: giving it to the check box takes it from the edit text. The
  // menu has its 2 entries as extra values, the slider has 2 as well, its lowest and highest
  // value, and the check box has none.
  EXPECT_EQ(Run("lone.IsFocus = 1 lone.DontEraseBackground = 1 lone.IsVisible = 0 "
                "return lone.IsVisible, m.NumberOfExtraValues, k.NumberOfExtraValues, lone.NumberOfExtraValues, "
                "e.IsFocus, lone.IsFocus, lone.DontEraseBackground"),
            "0,2,2,0,0,1,1");
  Run("dlg.Dispose()");
}

}  // namespace

namespace {

TEST_F(ScriptDialogs, ExtraValuesOfPopupsAndDurations) {
  Run("dlg = NewDialog() m = dlg.NewMenu('a', 'b', 1, 20, 20) "
      "d = dlg.NewDurationSelector(161280, 80640, 40320, 40320, 200, 20) b = dlg.NewPushButton('Go', 20, 200)");
  // Reads need a built dialog.
  EXPECT_EQ(Run("return m.GetExtraValue(1), d.GetExtraValue(1), '.'"), "nil,nil,.");
  Run("dlg.Show()");
  // The menu has two entries. Writing the fifth makes entries 3 and 4 as empty ones, which read as
  // nil, just as positions 0 and 6 outside the menu do.
  EXPECT_EQ(Run("m.SetExtraValue(5, 'x') return m.NumberOfExtraValues, m.GetExtraValue(2), m.GetExtraValue(3), "
                "m.GetExtraValue(4), m.GetExtraValue(5), m.GetExtraValue(6), m.GetExtraValue(0), '.'"),
            "5,b,nil,nil,x,nil,nil,.");
  EXPECT_EQ(Run("m.SetExtraValue(1, '(*c') m.SetExtraValue(2, '*d') m.SetExtraValue(2, 'e') "
                "return m.GetExtraValue(1), m.GetExtraValue(2)"),
            "(*c,*e");
  // An empty text removes the entry: the count falls from 5 to 4 and the second entry moves up to
  // the first place.
  EXPECT_EQ(Run("m.SetExtraValue(1, '') return m.NumberOfExtraValues, m.GetExtraValue(1)"), "4,*e");
  EXPECT_EQ(Run("m.DeleteExtraValues() return m.NumberOfExtraValues"), "0");
  // Durations: a write beyond the list leaves empty entries; nil removes an entry.
  EXPECT_EQ(Run("d.SetExtraValue(6, 20160) return d.NumberOfExtraValues, d.GetExtraValue(3), d.GetExtraValue(4), "
                "d.GetExtraValue(5), d.GetExtraValue(6), d.GetExtraValue(7), '.'"),
            "6,40320,nil,nil,20160,nil,.");
  // Entry 4 is one of the empty ones; removing it brings 20160 from place 6 to place 5. Removing
  // entry 9 of a shorter list does nothing, and the write to entry 1 replaces it in place.
  EXPECT_EQ(Run("d.SetExtraValue(4, nil) d.SetExtraValue(9, nil) d.SetExtraValue(1, 120960) "
                "return d.NumberOfExtraValues, d.GetExtraValue(1), d.GetExtraValue(5)"),
            "5,120960,20160");
  EXPECT_EQ(Run("d.DeleteExtraValues() return d.NumberOfExtraValues, d.GetExtraValue(1), b.GetExtraValue(1), '.'"),
            "0,nil,nil,.");
  // An emptied list gives its storage back, so the pointer is null and not a block of no entries.
  EXPECT_EQ(ScriptDialogItemAt(Dialog(), 2)->extraValues, nullptr);
  Run("dlg.Dispose()");
}

}  // namespace

namespace {

TEST_F(ScriptDialogs, NativeCallsOpenStepAndCloseTheDialog) {
  // This record is made without a script object, so no global keeps it and the test has to dispose
  // it itself.
  ScriptDialog* made = NewScriptDialogRecord(state);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->area.right - made->area.left, 400);
  EXPECT_EQ(made->area.bottom - made->area.top, 300);
  EXPECT_TRUE(IsScriptDialogClosed(made));
  DisposeScriptDialog(state, made);

  Run("dlg = NewDialog() local b = dlg.NewPushButton('Go') b.Name = 'Go' "
      "b.AddMethod('Push', '', 'pushes = (pushes or 0) + 1') b.AddMethod('Answer', '', 'return 7')");
  ScriptDialog* d = Dialog();
  // A dialog counts as closed before its window is opened and again after Dispose, as the last
  // line checks.
  EXPECT_TRUE(IsScriptDialogClosed(d));
  bool error = false;
  OpenScriptDialogWindow(state, d, true, &error);
  ASSERT_NE(d->window, nullptr);
  EXPECT_FALSE(error);
  EXPECT_FALSE(IsScriptDialogClosed(d));
  // The event's result is the number the method returns. An item without a method of that name
  // gives 0, the same as a method that returns nothing.
  EXPECT_EQ(CallItemEvent(state, d, 1, "Answer", &error), 7);
  EXPECT_EQ(CallItemEvent(state, d, 1, "Missing", &error), 0);

  ClickPlan plan{d, {"Go"}};
  SetDialogScript(ClickNext, &plan);
  // The buffer starts with another text, so the name read below must have been written by the
  // step.
  char name[64] = "stale";
  bool closed = false;
  // The step answers the script index of the item hit and writes its name. Push returned nothing,
  // so the click goes on to the caller, after the method has run once.
  EXPECT_EQ(RunScriptDialogStep(state, d, 0, name, sizeof name, &closed), 1);
  EXPECT_STREQ(name, "Go");
  EXPECT_FALSE(closed);
  EXPECT_EQ(Run("return pushes"), "1");
  Run("dlg.Dispose()");
  EXPECT_TRUE(IsScriptDialogClosed(d));
}

TEST_F(ScriptDialogs, MovingATextItemMovesItsBars) {
  Run("dlg = NewDialog() t = dlg.NewText('words', 10, 10, 200, 100) dlg.Show() t.AreaLeft = 40 t.AreaTop = 30");
  ScriptDialog* d = Dialog();
  ASSERT_NE(d->window, nullptr);
  const ScriptDialogItem* it = ScriptDialogItemAt(d, 1);
  int16_t kind = 0;
  Handle h = nullptr;
  Rect text{}, right{}, below{};
  GetDialogItem(d->window, it->toolkitItem, &kind, &h, &text);
  GetDialogItem(d->window, it->secondItem, &kind, &h, &right);
  GetDialogItem(d->window, it->thirdItem, &kind, &h, &below);
  EXPECT_TRUE(SameRect(text, it->area.top, it->area.left, it->area.bottom, it->area.right));
  // The vertical bar is the 16-pixel strip right of the text area and the horizontal one the strip
  // below it. Both are checked against the area after the move, as their entries must follow it in
  // the window as well as in the record.
  EXPECT_TRUE(SameRect(right, it->area.top, it->area.right, it->area.bottom, it->area.right + 16));
  EXPECT_TRUE(SameRect(below, it->area.bottom, it->area.left, it->area.bottom + 16, it->area.right));
  EXPECT_EQ(it->area.left, 40);
  Run("dlg.Dispose()");
}

}  // namespace

namespace {

TEST_F(ScriptDialogs, KeyDownMethodsDecideWhereAKeyGoes) {
  const struct {
    // Ending without a return lets the key go on, while an explicit "return nil" keeps it, as
    // "return 0" does.
    const char* field;   // the EditText's KeyDown body (empty: none)
    // The dialog's method is asked when the field lets the key go on: in the last case the field
    // returns 1 and the dialog's 0 then keeps the key.
    const char* dialog;  // the dialog's KeyDown body (empty: none)
    bool kept;
  } cases[] = {
      {"", "", false},         {"local k = key", "", false}, {"return 0", "", true},
      {"return nil", "", true}, {"", "return 1", false},      {"", "return 0", true},
      {"return 1", "return 0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " / " + c.dialog);
    Run("dlg = NewDialog() e = dlg.NewEditText('x', 10, 10, 100, 20) e.Name = 'Field' seen = nil");
    ScriptDialog* d = Dialog();
    // The case's text is put behind an assignment that records the key, so the test can tell that
    // the method ran with the right code. Item index 0, used for the other method, stands for the
    // dialog itself.
    if (c.field[0] != 0) AddItemMethodText(d, 1, "KeyDown", "d, i, key", (std::string("seen = key ") + c.field).c_str());
    if (c.dialog[0] != 0) AddItemMethodText(d, 0, "KeyDown", "d, i, key", c.dialog);
    Run("dlg.Show()");
    ASSERT_NE(d->window, nullptr);
    EventRecord key{};
    key.what = keyDown;
    key.message = 13;
    int16_t item = -1;
    // A result other than 0 means that the key was kept and must not reach the field.
    EXPECT_EQ(ScriptDialogKeyFilter(d->window, &key, &item) != 0, c.kept);
    if (c.field[0] != 0) {
      EXPECT_EQ(Run("return seen"), "13");
    }
    Run("dlg.Dispose()");
  }
}

}  // namespace

namespace {

TEST_F(ScriptDialogs, ForceUpdateAndDrawContentSendTheDialogsDraw) {
  Run("dlg = NewDialog() dlg.NewPushButton('Ok')");
  AddItemMethodText(Dialog(), 0, "Draw", "d", "drawn = (drawn or 0) + 1");
  EXPECT_EQ(Run("dlg.ForceUpdate(1) return drawn"), "nil");  // no window yet
  // The counter starts again after Show, which may draw by itself. ForceUpdate with 1, DrawContent
  // and ForceUpdate without an argument each send Draw once, which makes 3.
  EXPECT_EQ(Run("dlg.Show() drawn = 0 dlg.ForceUpdate(1) dlg.DrawContent() dlg.ForceUpdate() return drawn"), "3");
  Run("dlg.Dispose()");
}

}  // namespace

namespace {

// The tracking action as the toolkit calls it during a press on the control, the mouse at a
// local point of the dialog's window.
void TrackAt(ScriptDialog* d, ControlHandle c, int16_t part, Point local) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // LocalToGlobal works with the current port, so the window's port has to be current before the
  // point is converted. The port found at the start is set again at the end.
  SetPort(&d->window->window.port);
  Point global = local;
  LocalToGlobal(&global);
  // The action asks the platform where the mouse is, so the state is set with the button held
  // before the action is called.
  UpdatePlatformInputState(0, global, 1);
  ScrollTrackAction(c, part);
  SetPort(saved);
}

}  // namespace

TEST_F(ScriptDialogs, TrackingRunsTheOwnersTrackWithTheLiveValue) {
  // The Text's bar and the scroll bar share one tracking action. The Text's Track sets wrong, so a
  // call that reached the wrong owner would show.
  Run("dlg = NewDialog() t = dlg.NewText(10, 10, 100, 60) t.AddMethod('Track', 'd, i', 'wrong = 1') "
      "s = dlg.NewScrollBar(120, 10) s.AddMethod('Track', 'd, i', 'seen = i.Value tracks = (tracks or 0) + 1') "
      "k = dlg.NewSlider(160, 10) k.AddMethod('Track', 'd, i', 'kseen = i.Value') dlg.Show()");
  ScriptDialog* d = Dialog();
  const ScriptDialogItem* s = ScriptDialogItemAt(d, 2);
  const ScriptDialogItem* k = ScriptDialogItemAt(d, 3);
  ASSERT_NE(s->control, nullptr);
  ASSERT_NE(k->control, nullptr);
  const Point inside{static_cast<int16_t>(s->area.top + 20), static_cast<int16_t>(s->area.left + 8)};
  // One step down takes the value from 0 to 1, and i.Value in the method already reads the new
  // value while the press goes on.
  TrackAt(d, s->control, kControlDownButtonPart, inside);
  EXPECT_EQ(Run("return seen, tracks, wrong"), "1,1,nil") << "the Scroll item's Track, not the Text's";
  TrackAt(d, s->control, kControlUpButtonPart, inside);
  // The first step up brings the value from 1 to 0 and sends Track. This second one changes
  // nothing, so the count stays at 2.
  TrackAt(d, s->control, kControlUpButtonPart, inside);
  EXPECT_EQ(Run("return seen, tracks"), "0,2") << "no Track once the value stops at the minimum";
  EndItemControlTracking(d, 2);
  // Thumb drags: a vertical scroll bar grows downwards, a vertical slider upwards.
  const struct {
    int32_t index;
    bool atBottom;
    const char* read;
    const char* expected;
  } drags[] = {{2, true, "return seen, s.Value", "99,99"},
               {2, false, "return seen, s.Value", "0,0"},
               {3, false, "return kseen, k.Value", "99,99"},
               {3, true, "return kseen, k.Value", "0,0"}};
  for (const auto& c : drags) {
    SCOPED_TRACE(std::to_string(c.index) + (c.atBottom ? " bottom" : " top"));
    const ScriptDialogItem* it = ScriptDialogItemAt(d, c.index);
    const Point at{static_cast<int16_t>(c.atBottom ? it->area.bottom + 20 : it->area.top - 20),
                   static_cast<int16_t>(it->area.left + 8)};
    TrackAt(d, it->control, kControlIndicatorPart, at);
    EndItemControlTracking(d, c.index);
    EXPECT_EQ(Run(c.read), c.expected);
  }
  // The input state serves the whole program, so the button is let go before the next test.
  UpdatePlatformInputState(0, Point{0, 0}, 0);
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, CompiledMethodsFollowTheMethodText) {
  Run("dlg = NewDialog() b = dlg.NewPushButton('B') b.AddMethod('Push', 'd, i', 'x = 1') "
      "b.AddMethod('Draw', 'd, i', 'y = 2')");
  ScriptDialog* d = Dialog();
  const ItemMethodEntry* push = FindItemMethod(state, d, 1, "Push");
  ASSERT_NE(push, nullptr);
  const ItemMethodEntry* draw = FindItemMethod(state, d, 1, "Draw");
  ASSERT_NE(draw, nullptr);
  // The entries carry the line of their definition in the item's text. Push was added first, so
  // Draw has a higher line.
  EXPECT_GT(draw->line, push->line);
  EXPECT_EQ(FindItemMethod(state, d, 1, "push"), nullptr) << "names compare exactly";
  // Changing the text discards the compiled methods, so the pointers push and draw must not be
  // used from here on. Draw is looked up again below.
  Run("b.AddMethod('Push', 'd, i', '')");
  EXPECT_EQ(FindItemMethod(state, d, 1, "Push"), nullptr) << "a changed text discards the chain";
  ASSERT_NE(FindItemMethod(state, d, 1, "Draw"), nullptr);
  // Adding a method stores it without running it, and Show does not run a Push, so x is still nil.
  EXPECT_EQ(Run("b.AddMethod('Push', 'd, i', 'x = 5') dlg.Show() return x"), "nil");
  EXPECT_EQ(CallItemEvent(state, d, 1, "Push", nullptr), 0);
  EXPECT_EQ(Run("return x"), "5") << "the new body runs";
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, TextItemHoldsItsTextAndItsBarsFollowIt) {
  Run("dlg = NewDialog() t = dlg.NewText(10, 10, 110, 60) dlg.Show()");
  ScriptDialog* d = Dialog();
  const ScriptDialogItem* t = ScriptDialogItemAt(d, 1);
  ASSERT_NE(t->textEdit, nullptr);
  ASSERT_NE(t->control, nullptr);
  ASSERT_NE(t->hScroll, nullptr);
  EXPECT_EQ(Run("t.Value = 'short' return t.Value"), "short");
  EXPECT_EQ(GetControl32BitMaximum(t->control), 0) << "one line fits";
  std::string lines;
  // The "\\r" becomes one character in Lua, so each line counts 5. Forty lines and "end" make 40 *
  // 5 + 3 = 203 characters.
  for (int i = 0; i < 40; ++i) lines += "line\\r";
  EXPECT_EQ(Run("t.Value = '" + lines + "end' return #t.Value"), std::to_string(40 * 5 + 3));
  const int32_t height = static_cast<int32_t>(TEGetHeight(0, 0, t->textEdit));
  const TERec* te = *t->textEdit;
  // The bar's range is the number of lines that don't fit: all the lines less the whole lines in
  // view. With 41 lines and 3 in view the highest value would be 38, where the last line is at the
  // bottom.
  EXPECT_EQ(GetControl32BitMaximum(t->control), te->nLines - (te->viewRect.bottom - te->viewRect.top) / height);
  EXPECT_GT(GetControl32BitMaximum(t->control), 0);
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, FastShowHideAndFullScreenSetTheWindow) {
  // The setting is made while there is no window, so the dialog has to keep it and hand it to the
  // window that Show builds.
  Run("dlg = NewDialog() dlg.FastShowHide(1) dlg.Show()");
  ScriptDialog* d = Dialog();
  ASSERT_NE(d->window, nullptr);
  EXPECT_EQ(d->window->window.transitionsOff, 1) << "kept from before the window was built";
  Run("dlg.FastShowHide('x')");
  EXPECT_EQ(d->window->window.transitionsOff, 1) << "only a number is taken";
  // 256 is 0x100, whose low 8 bits are 0, so the setting goes off.
  Run("dlg.FastShowHide(256)");
  EXPECT_EQ(d->window->window.transitionsOff, 0) << "the low 8 bits";
  const struct {
    const char* call;
    int variant;
  } cases[] = {{"dlg.FullScreen(1)", 2}, {"dlg.FullScreen()", 2}, {"dlg.FullScreen(0)", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    Run(c.call);
    // The window's variant is in the low 4 bits of its procID. A call without an argument counts
    // as 1.
    EXPECT_EQ(d->window->window.procID & 0xF, c.variant);
  }
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, KnobTurnRunsItsTrack) {
  Run("dlg = NewDialog() b = dlg.NewPushButton('B') k = dlg.NewKnob('Pan', 60, 10) "
      "k.AddMethod('Track', 'd, i', 'turned = i.Value') b.AddMethod('Track', 'd, i', 'wrong = 1') dlg.Show()");
  ScriptDialog* d = Dialog();
  ControlHandle knob = ScriptDialogItemAt(d, 2)->control;
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(GetControl32BitMaximum(knob), 100);
  // The knob's action takes no part: it sends Track with the value the control already has. The
  // value is therefore set first.
  SetControlValue(knob, 42);
  KnobTrackAction(knob);
  // The button has a Track of its own which sets wrong, so nil there shows that the knob's owner
  // was found.
  EXPECT_EQ(Run("return turned, wrong, k.Value"), "42,nil,42");
  Run("dlg.Dispose()");
}

// The glyphs of the Duration item's values: note, dots, and the triplet mark drawn left of it.
TEST(ScriptDialogDurations, GlyphsOfEachDuration) {
  const struct {
    int32_t ticks;
    std::string glyphs;
    bool triplet;
  } cases[] = {
      {120960, "h.", false},    {80640, "h", false},           {40320, "q", false},
      {1680, "\xC6", true},     {2520, "\xC6", false},         {4410, "\xC6..", false},
      {645120, "\xDD", false},  {1128960, "\xDD..", false},   {0, "", false},
      {12345, std::string(1, '\0'), false},
  };
  for (const auto& c : cases) {
    char glyphs[4] = {1, 1, 1, 1};
    // The flag starts with the opposite of the expected value, so a call that did not write it
    // would fail.
    bool triplet = !c.triplet;
    const int n = DurationItemGlyphs(c.ticks, glyphs, &triplet);
    // The text is built from the returned count, because an unknown duration such as 12345 gives
    // one character that is itself a zero byte.
    EXPECT_EQ(std::string(glyphs, static_cast<size_t>(n)), c.glyphs) << c.ticks;
    EXPECT_EQ(triplet, c.triplet) << c.ticks;
  }
}

namespace {

// An interface file with a Push button, and its companion script whose function the dialog's
// Idle calls: `fail` makes Idle fail.
std::string WritePanel(const testsupport::TempFolder& dir, const char* name, const std::string& companion,
                       const std::string& extraItem = "") {
  // The two files share their base name and differ in the extension. The companion is written
  // first, so it is there when the interface file is opened. The extra item goes in just before
  // the closing End.
  WriteFile(dir, (std::string(name) + ".vos").c_str(), companion);
  return WriteFile(dir, (std::string(name) + ".vof").c_str(),
                   "Begin\nTitle \"Panel\"\nRect 0 0 80 200\n"
                   "ItemBegin\nType Dialog\nScript \"function Idle(d)\\r Tick()\\rend\\r"
                   "function KeyDown(d, i, key)\\r if key == 120 then return 0 end\\rend\\r\"\nItemEnd\n"
                   "ItemBegin\nType Button\nName \"Hit\"\nTitle \"Push\"\nRect 30 50 50 150\nItemEnd\n" +
                       extraItem + "End\n");
}

}  // namespace

// An interface file opens once as a floating window in a state of its own: found by its script
// name in any case, asked about and closed by another script; an Idle that fails closes it.
TEST_F(ScriptDialogs, InterfaceFilesOpenAsFloatingWindows) {
  testsupport::TempFolder dir;
  const std::string path = WritePanel(dir, "Panel", "ticks = 0 function Tick() ticks = ticks + 1 end\n");
  WindowPtr w = OpenScriptFloatingWindow(path.c_str());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsScriptFloatingWindow(w));
  ScriptDialog* d = GetFloatingWindowDialog(w);
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->handlerState, state) << "the window runs in a state of its own";
  // The script is already open, so no second window is made and the answer is null. A null answer
  // therefore does not by itself mean that the file failed to open.
  EXPECT_EQ(OpenScriptFloatingWindow(path.c_str()), nullptr) << "an open script's window comes to the front";
  EXPECT_EQ(FindScriptFloatingWindow("pANEL"), static_cast<void*>(w));
  IdleScriptFloatingWindows();
  IdleScriptFloatingWindows();
  // The counter lives in the window's own state, not in the fixture's, so it is read through
  // handlerState. Two passes of the idle call must have run Idle twice.
  lua_getglobal(d->handlerState, "ticks");
  EXPECT_EQ(lua_tointeger(d->handlerState, -1), 2) << "Idle ran in the companion's state once a pass";
  lua_pop(d->handlerState, 1);
  // Keys go to the front floating window's KeyDown: "x" is kept, "y" goes on.
  if (FrontWindow() == w) {
    EventRecord key{};
    key.what = keyDown;
    key.message = 'x';
    // 'x' is 120, for which the panel's KeyDown returns 0, and that keeps the key. For 'y' the
    // method ends without a return and the key goes on to others.
    EXPECT_TRUE(ScriptFloatingWindowKey(&key));
    key.message = 'y';
    EXPECT_FALSE(ScriptFloatingWindowKey(&key));
  } else {
    ADD_FAILURE() << "the new window is not in front";
  }
  // The fixture's script asks about a window of another state by name. Close answers 1 when it
  // closed something and 0 the second time. After this line w and d point to nothing valid, so the
  // test goes on by name.
  EXPECT_EQ(Run("return Application.IsFloatingWindowOpen('Panel'), Application.Close('Panel'), "
                "Application.IsFloatingWindowOpen('Panel'), Application.Close('Panel')"),
            "1,1,0,0");
  EXPECT_EQ(FindScriptFloatingWindow("Panel"), nullptr);

  // This companion's Tick raises an error. The window opens normally, as the function is first
  // called by the idle pass.
  const std::string failing = WritePanel(dir, "Broken", "function Tick() error('no') end\n");
  ASSERT_NE(OpenScriptFloatingWindow(failing.c_str()), nullptr);
  IdleScriptFloatingWindows();
  EXPECT_EQ(FindScriptFloatingWindow("Broken"), nullptr) << "a failing Idle closes the window";
  EXPECT_EQ(OpenScriptFloatingWindow(dir.File("Missing.vof").c_str()), nullptr);
}

// An edit field makes the window modal: it runs at once until its close request, Exit last.
TEST_F(ScriptDialogs, AFloatingWindowWithAnEditFieldRunsModal) {
  testsupport::TempFolder dir;
  const std::string path =
      WritePanel(dir, "Ask", "function Tick() end\n",
                 "ItemBegin\nType EditText\nName \"Field\"\nRect 60 10 76 190\n"
                 "Script \"function Init(d, i)\\r d.Dispose()\\rend\\r\"\nItemEnd\n");
  // The call opens the window, runs it and closes it before returning, so the answer is null. The
  // field's Init asks for Dispose at once; without such a request the call would go on waiting for
  // the user.
  EXPECT_EQ(OpenScriptFloatingWindow(path.c_str()), nullptr);
  EXPECT_EQ(FindScriptFloatingWindow("Ask"), nullptr);
}

// A List's rows are its extra values: a text inserts a row (selected when asked), nil deletes
// one, an empty text inserts an empty row; its Value is the selected row; its selection flags
// read and write under "SelectionMode".
TEST_F(ScriptDialogs, ListRowsAreItsExtraValues) {
  Run("dlg = NewDialog('L', 300, 200) l = dlg.NewList(10, 10, 120, 80) dlg.Show()");
  // GetExtraValue gives two results for a row, its text and whether it is selected. The second row
  // was inserted with a 1 as third argument, which selects it, and so Value is 2.
  EXPECT_EQ(Run("l.SetExtraValue(1, 'a') l.SetExtraValue(2, 'b', 1) local a, sa = l.GetExtraValue(1) "
                "local b, sb = l.GetExtraValue(2) return a, sa, b, sb, l.Value, l.NumberOfExtraValues"),
            "a,0,b,1,2,2");
  // Deleting row 1 moves b up to it. The empty text then inserts a row there, which reads as nil,
  // and b is row 2 again. Here, unlike in a menu, an empty text does not remove anything.
  EXPECT_EQ(Run("l.SetExtraValue(1, nil) local first = l.GetExtraValue(1) l.SetExtraValue(1, '') "
                "return first, l.GetExtraValue(1), l.NumberOfExtraValues, l.GetExtraValue(3) == nil"),
            "b,nil,2,true");
  // Row 0 does not exist, so the index is free to address the list as a whole, with the name of
  // the setting as the second argument.
  EXPECT_EQ(Run("l.SetExtraValue(0, 'SelectionMode', 1) return l.GetExtraValue(0, 'SelectionMode')"), "1");
  EXPECT_EQ(Run("l.DeleteExtraValues() return l.NumberOfExtraValues"), "0");
  Run("dlg.Dispose()");
}

namespace {

// The global point of a local point of the dialog's window.
Point GlobalPointOf(ScriptDialog* d, Point local) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window->window.port);
  // The point was passed by value, so the caller's local point is not changed. The conversion
  // needs the window's port to be current.
  LocalToGlobal(&local);
  SetPort(saved);
  return local;
}

// Posts a click at a global point before the dialog's next wait.
struct PointClick {
  Point where;
  // Tells the first wait from the later ones, so that the click is sent once.
  bool posted = false;
};
void PostPointClick(DialogPtr, void* user) {
  PointClick* click = static_cast<PointClick*>(user);
  if (click->posted) {
    // A later wait gets a key press and no second click, so the dialog still has an event to act
    // on when the click did not end the step.
    PostEventFull(keyDown, 0x351B, activeFlag, TickCount(), nullptr);
    return;
  }
  click->posted = true;
  // Press and release are queued together, so the release is already waiting when the toolkit
  // follows the press.
  PostEventFull(mouseDown, 0, activeFlag | btnState, TickCount(), &click->where);
  PostEventFull(mouseUp, 0, activeFlag, TickCount(), &click->where);
}

}  // namespace

TEST_F(ScriptDialogs, TabViewTabsAreItsExtraValuesAndAClickSelectsOne) {
  Run("dlg = NewDialog('T', 300, 200) tv = dlg.NewTabView(10, 10, 280, 120) tv.Name = 'Tabs' "
      "local c = dlg.NewPushButton('Cancel', 200, 160) c.Name = 'Cancel' c.IsCancel = 1 "
      "before = tv.GetExtraValue(1) dlg.Show()");
  ScriptDialog* d = Dialog();
  ControlHandle tabs = ScriptDialogItemAt(d, 1)->tabControl;
  ASSERT_NE(tabs, nullptr);
  // Tab 3 is written while there is one tab, so tab 2 is made as an empty one and the count is 3.
  // The second result of GetExtraValue is 1 for the selected tab.
  EXPECT_EQ(Run("tv.SetExtraValue(1, 'Notes') tv.SetExtraValue(3, 'Sounds') tv.Value = 1 "
                "local a, sa = tv.GetExtraValue(1) local c, sc = tv.GetExtraValue(3) "
                "return before, tv.NumberOfExtraValues, a, sa, c, sc, tv.GetExtraValue(4) == nil"),
            "nil,3,Notes,1,Sounds,0,true");
  EXPECT_EQ(Run("tv.Value = 3 local a, sa = tv.GetExtraValue(1) local c, sc = tv.GetExtraValue(3) "
                "return tv.Value, sa, sc"),
            "3,0,1");
  // A click on the first tab: Select gives the tab view, whose Value is the tab clicked.
  Point at{-1, -1};
  Rect bounds{};
  IxelGetControlBounds(tabs, &bounds);
  // Goes along a row 9 pixels below the control's top until a point tests as tab 1, then takes the
  // point 3 pixels further in. The tab's place depends on its text, so it is searched and not
  // written down. The starting value of -1 ends the loop and also shows a search without result.
  for (int16_t h = bounds.left; h < bounds.right && at.h < 0; ++h)
    if (IxelTestControl(tabs, Point{static_cast<int16_t>(bounds.top + 9), h}) == 1)
      at = Point{static_cast<int16_t>(bounds.top + 9), static_cast<int16_t>(h + 3)};
  ASSERT_GE(at.h, 0);
  PointClick click{GlobalPointOf(d, at)};
  SetModalEventSource(PostPointClick, &click);
  EXPECT_EQ(Run("local hit = dlg.Select() return hit.Name, tv.Value"), "Tabs,1");
  // The click is a local of this test, so the hook that points to it is removed as soon as it is
  // no longer needed.
  SetModalEventSource(nullptr, nullptr);
  EXPECT_EQ(Run("tv.DeleteExtraValues() return tv.NumberOfExtraValues, tv.GetExtraValue(1) == nil"), "0,true");
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, DuplicateCopiesAnItemWhereItIsAsked) {
  Run("dlg = NewDialog() b = dlg.NewPushButton('Go', 10, 20, 80, 20) b.Name = 'Go' b.Source = 'Mine' "
      "b.AddMethod('Push', 'd, i', 'pushed = i.Index') t = dlg.NewText(10, 60, 200, 100) "
      "other = NewDialog()");
  // The two numbers are added to the original's position: 10 + 100 = 110 and 20 + 5 = 25. The copy
  // goes to the end of the list with index 3 and keeps the name, the source and the methods.
  EXPECT_EQ(Run("local c = b.Duplicate(dlg, 100, 5) "
                "return c.Index, c.Name, c.Source, c.AreaLeft, c.AreaTop, c.AreaWidth, c.Methods == b.Methods"),
            "3,Go,Mine,110,25,80,true");
  // A Text's copy keeps the text area's size (its bars are made again around it).
  EXPECT_EQ(Run("local c = t.Duplicate() return c.AreaWidth, c.AreaHeight, t.AreaWidth, t.AreaHeight"),
            "184,84,184,84");
  // Without offsets the copy stays at the original's place, here in the other dialog, where it is
  // the first item.
  EXPECT_EQ(Run("local c = b.Duplicate(other) return c.Index, other.NumberOfDialogItems, c.AreaLeft"), "1,2,10");
  // The target is an item and no dialog, so the answer is nil and nothing is added: four items
  // count as 5.
  EXPECT_EQ(Run("return b.Duplicate(b) == nil, dlg.NumberOfDialogItems"), "true,5") << "a target that is no Dialog";
  Run("other.Show()");
  // Searching backwards from position 0 can match only at the start, so this tests that the result
  // begins with "error: ".
  EXPECT_EQ(Run("b.Duplicate(other)").rfind("error: ", 0), 0u) << "a shown dialog takes no new item";
  Run("other.Dispose() dlg.Dispose()");
}

TEST_F(ScriptDialogs, ScrollMovesValuesWithinTheirRanges) {
  Run("dlg = NewDialog() s = dlg.NewSlider(10, 10) t = dlg.NewText(10, 60, 200, 100) "
      "h = dlg.NewHeadShapeSelector(3, 250, 10) dlg.Show() "
      "local lines = {} for k = 1, 40 do lines[k] = 'line ' .. k end t.Value = table.concat(lines, '\\r')");
  // From 95 a step of 3 gives 98. The next would give 101 and stops at 99, and -200 stops at 0.
  // Extra values 1 and 2 of a slider are these two ends.
  EXPECT_EQ(Run("s.Value = 95 s.Scroll(3) local a = s.Value s.Scroll(3) local b = s.Value s.Scroll(-200) "
                "return a, b, s.Value, s.GetExtraValue(1), s.GetExtraValue(2)"),
            "98,99,0,0,99");
  // With the highest value brought down to 10, a write of 50 is held to 10.
  EXPECT_EQ(Run("s.SetExtraValue(2, 10) s.Value = 50 return s.Value, s.GetExtraValue(2)"), "10,10");
  ScriptDialog* d = Dialog();
  const ScriptDialogItem* text = ScriptDialogItemAt(d, 2);
  ASSERT_NE(text->control, nullptr);
  ASSERT_NE(text->hScroll, nullptr);
  // The first number moves the lines and the second the columns. The call below with -5 for both
  // shows that each bar stops at 0.
  Run("t.Scroll(1, 2)");
  EXPECT_EQ(GetControlValue(text->control), 1);
  EXPECT_EQ(GetControlValue(text->hScroll), 2);
  Run("t.Scroll(-5, -5)");
  EXPECT_EQ(GetControlValue(text->control), 0);
  EXPECT_EQ(GetControlValue(text->hScroll), 0);
  EXPECT_EQ(Run("h.Scroll(4) return h.Value"), "7");
  EXPECT_EQ(Run("return t.GetExtraValue(1) ~= nil, s.GetExtraValue(3) == nil"), "true,true");
  // The Text object reaches the item's text while the dialog lives, and nothing after.
  EXPECT_EQ(Run("rt = t.RelatedText return string.sub(rt.Data, 1, 6), rt.NumberOfLines"), "line 1,40");
  Run("dlg.Dispose()");
  EXPECT_EQ(Run("return rt.NumberOfLines == nil"), "true");
}

TEST_F(ScriptDialogs, FillFromFolderListsTheFilesOfAnExtension) {
  // The program's temporary folder is one scripts may read.
  const std::string temporary = Run("return GetTemporaryFilesPathName()");
  ASSERT_FALSE(temporary.empty());
  const std::string folder = temporary + "Fill Test/";
  // A folder whose name ends in the extension wanted must not turn up among the files.
  std::filesystem::create_directories(folder + "Sub.mus");
  // One modification time for all: the browser lists the newest first, then by name.
  const auto written = std::filesystem::file_time_type::clock::now();
  // The names mix the case of the extension and of the first letter, and one has no extension at
  // all, so both the filter and the order are seen to ignore case.
  for (const char* name : {"Sonata.MUS", "rondo.mus", "Notes.txt", "Etude.Mus", "plain"}) {
    ASSERT_TRUE(testsupport::WriteFileText(folder + name, "x"));
    std::filesystem::last_write_time(folder + name, written);
  }
  Run("dlg = NewDialog('F', 300, 200) l = dlg.NewList(10, 10, 200, 150) l2 = dlg.NewList(10, 160, 200, 190) "
      "dlg.Show()");
  const std::string rows = "local r = {} for k = 1, l.NumberOfExtraValues do r[k] = l.GetExtraValue(k) end "
                           "return table.concat(r, '|')";
  // With an extension given, the rows show the names without it. "Notes.txt", "plain" and the
  // folder Sub.mus are left out.
  EXPECT_EQ(Run("l.FillFromFolder('" + folder + "', 'mus') " + rows), "Etude|rondo|Sonata");
  // The item's list is now its browser's, with the look record of the list helpers.
  const ScriptDialogItem* item = ScriptDialogItemAt(Dialog(), 1);
  ASSERT_NE(item->browser, nullptr);
  EXPECT_EQ(item->list, nullptr);
  EXPECT_EQ(NombreEntreesNavigateur(item->browser), 3);
  EXPECT_NE(GetListUserHandle(item->browser->liste), nullptr);
  Run("l.ListTextSize = 14");
  EXPECT_EQ(reinterpret_cast<const CouleursListe*>(*GetListUserHandle(item->browser->liste))->taille, 14);
  EXPECT_EQ(Run("l.Value = 2 local name, selected = l.GetExtraValue(2) return l.Value, name, selected"), "2,rondo,1");
  // Without an extension all five files are listed under their full names, and the rows of the
  // first call are replaced.
  EXPECT_EQ(Run("l.FillFromFolder('" + folder + "') " + rows), "Etude.Mus|Notes.txt|plain|rondo.mus|Sonata.MUS");
  EXPECT_EQ(ScriptDialogItemAt(Dialog(), 1)->browser->liste, item->browser->liste) << "set up again, same list";
  // Outside the folders scripts may reach, and a missing folder: the rows stay.
  testsupport::TempFolder outside;
  // The folder outside holds a file that would match, so the rows stay because of the folder and
  // not because nothing was found. The count is still the 5 of the listing before.
  ASSERT_TRUE(testsupport::WriteFileText(outside.path + "/Secret.mus", "x"));
  EXPECT_EQ(Run("l.FillFromFolder('" + outside.path + "/', 'mus') return l.NumberOfExtraValues"), "5");
  EXPECT_EQ(Run("l.FillFromFolder('" + folder + "missing/', 'mus') return l.NumberOfExtraValues"), "5");
  // A filled list deleted before the dialog: its browser goes with it (the sanitizer sees a leak).
  EXPECT_EQ(Run("l2.FillFromFolder('" + folder + "', 'txt') local n, first = l2.NumberOfExtraValues, l2.GetExtraValue(1) "
                "l2.Delete() return n, first"),
            "1,Notes");
  Run("dlg.Dispose()");
  // This folder lies in the program's own temporary folder and no TempFolder object removes it, so
  // the test does it.
  std::filesystem::remove_all(folder);
}

// The second argument tells the type of the values: 1 goes with the 32-bit integers of ramp and 0
// with the floats of flat. ResolveRawTableSpan settles which values and which range are shown, and
// RawTableCurveRows turns that span into one row per column of the rectangle.
TEST(ScriptDialogRawTables, SpanAndRowsOfTheCurve) {
  std::vector<int32_t> ramp(200);
  for (int32_t k = 0; k < 200; ++k) ramp[k] = k;
  const std::vector<float> flat(10, 2.5f);
  const Rect r{20, 20, 70, 120};  // 100 columns, 50 rows
  std::vector<int16_t> rows(100);
  // Without a range: the values' own, over the whole table.
  RawTableSpan span = ResolveRawTableSpan(ramp.data(), 1, 200, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(span.start, 0);
  EXPECT_EQ(span.n, 200);
  EXPECT_EQ(span.low, 0);
  EXPECT_EQ(span.high, 199);
  // The result is the number of columns filled, 100 here, so the rows buffer must hold at least
  // the rectangle's width.
  ASSERT_EQ(RawTableCurveRows(ramp.data(), 1, span, r, rows.data()), 100);
  EXPECT_GE(rows[0], r.bottom - 2);
  EXPECT_LE(rows[99], r.top + 1);
  // Rows count downwards, so larger values give smaller rows, and a rising table must never go up
  // in row number.
  for (int i = 1; i < 100; ++i) ASSERT_LE(rows[i], rows[i - 1]) << "a rising ramp climbs, column " << i;
  // Flat values draw a line across the middle instead of dividing by an empty range.
  span = ResolveRawTableSpan(flat.data(), 0, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(RawTableCurveRows(flat.data(), 0, span, r, rows.data()), 100);
  // The middle of the rows 20 to 70 is 45.
  EXPECT_EQ(rows[0], 45);
  EXPECT_EQ(rows[99], 45);
  // A part of the table against a given range: values 100 to 149 of 0 to 400 stay in the lower half.
  const double n = 50, start = 100, low = 0, high = 400;
  span = ResolveRawTableSpan(ramp.data(), 1, 200, &n, &start, &low, &high);
  EXPECT_EQ(span.start, 100);
  EXPECT_EQ(span.n, 50);
  ASSERT_EQ(RawTableCurveRows(ramp.data(), 1, span, r, rows.data()), 100);
  // The value 100 is a quarter of 400, and a quarter of the 50 rows is 12.5, taken as 12 above the
  // bottom.
  EXPECT_EQ(rows[0], 70 - 12);
  // The last value, 149, gives 149 * 50 / 400 = 18.6, taken as 18.
  EXPECT_EQ(rows[99], 70 - 18);
  // A start past the end and a count past it are brought back into the table; a minimum alone
  // takes the maximum from the values.
  const double late = 500, many = 50;
  span = ResolveRawTableSpan(ramp.data(), 1, 200, &many, &late, &low, nullptr);
  // The start of 500 goes back to 198, which leaves two values, and the count of 50 is cut to
  // those.
  EXPECT_EQ(span.start, 198);
  EXPECT_EQ(span.n, 2);
  EXPECT_EQ(span.high, 199);
  EXPECT_EQ(RawTableCurveRows(nullptr, 1, span, r, rows.data()), 0) << "an empty table draws no curve";
}

TEST_F(ScriptDialogs, ListTextAndControlMembersOfAShownDialog) {
  Run("dlg = NewDialog('M', 300, 250) l = dlg.NewList(10, 10, 120, 80) t = dlg.NewText(150, 10, 120, 100) "
      "b = dlg.NewPushButton('Go', 10, 200) s = dlg.NewScrollBar(280, 10) dlg.Show()");
  ScriptDialog* d = Dialog();
  const ScriptDialogItem* list = ScriptDialogItemAt(d, 1);
  ASSERT_NE(list->list, nullptr);
  // This pointer reaches into the list's own look record, so the writes made by the scripts below
  // can be read through it directly.
  const CouleursListe* look = reinterpret_cast<const CouleursListe*>(*GetListUserHandle(list->list));
  // The list's size and face read their defaults, while the writes reach the drawing.
  EXPECT_EQ(Run("l.ListTextSize = 14 l.ListTextFace = 200 l.ListBackColorEven = '#102030' "
                "l.ListForeColor = 'FF0000' return l.ListTextSize, l.ListTextFace, l.ListCellSize, l.ListBackColorEven"),
            "10,0,16,102030");
  EXPECT_EQ(look->taille, 14);
  // The face of 200 is held to 127.
  EXPECT_EQ(look->style, 127);
  // The colour is taken with or without its "#", and each pair of digits fills a 16-bit channel:
  // FF becomes 0xFFFF.
  EXPECT_EQ(look->texte.red, 0xFFFF);
  EXPECT_EQ(look->texte.green, 0);
  // The new cell height shows in the list itself below. The button has no list and still answers
  // the default text size of 10.
  EXPECT_EQ(Run("l.ListCellSize = 20 return l.ListVerticalControlValue, l.ListFutureValue, b.ListTextSize"),
            "0,-1,10");
  EXPECT_EQ((*list->list)->cellSize.v, 20);
  EXPECT_EQ(Run("return b.ListBackColorEven == nil, b.IsActive, b.RelatedText == nil, t.RelatedText ~= nil, "
                "dlg.DialogItems[1].GraphContext ~= nil"),
            "true,1,true,true,true");
  EXPECT_EQ(Run("b.IsActive = 0 return b.IsActive"), "0");
  // A Text's bars: shown, then the horizontal one hidden, the text view growing into its strip.
  const ScriptDialogItem* text = ScriptDialogItemAt(d, 2);
  ASSERT_NE(text->textEdit, nullptr);
  const int16_t bottom = (*text->textEdit)->viewRect.bottom;
  EXPECT_EQ(Run("local before = t.IsHorizontalScrollDisplayed t.IsHorizontalScrollDisplayed = 0 "
                "return before, t.IsHorizontalScrollDisplayed, t.IsVerticalScrollDisplayed, t.TextVerticalControlValue"),
            "1,0,1,0");
  // The hidden bar's strip of 16 pixels goes to the text, so the view ends 16 pixels lower than
  // the bottom noted before.
  EXPECT_EQ((*text->textEdit)->viewRect.bottom, bottom + 16);
  EXPECT_EQ(Run("s.IsVerticalScrollDisplayed = 0 return s.IsVerticalScrollDisplayed, b.IsVerticalScrollDisplayed, "
                "s.UnderMouseManagement, s.UnderMouse"),
            "0,0,0,0");
  // The method text written whole, closed by its end mark; its methods run.
  EXPECT_EQ(Run("b.Methods = 'function Ping(d, i)\\r  return 7\\rend' return b.Ping(), b.Methods"),
            "7,function Ping(d, i)\r  return 7\rend\r--END");
  Run("dlg.Dispose()");
}

namespace {
// A modal turn with no event, and the waits asked of the turns.
std::vector<int32_t> gAskedWaits;
int32_t gTurnWait = 5;
// Notes the wait in force at the moment of the turn, which is what the test needs: by the time
// Select returns, the former wait is back. The -1 says that no item was hit.
int16_t NoEventTurn(DialogPtr) {
  gAskedWaits.push_back(gTurnWait);
  return -1;
}
// Gives back the wait it replaces, so that the caller can set it again after its step.
int32_t RecordTurnWait(int32_t ticks) {
  const int32_t before = gTurnWait;
  gTurnWait = ticks;
  return before;
}
}  // namespace

TEST_F(ScriptDialogs, SelectWaitsWhatItIsGivenForOneStepAndSendsIdle) {
  Run("dlg = NewDialog() local b = dlg.NewPushButton('Go') b.AddMethod('Idle', 'd, i', 'idles = (idles or 0) + 1') "
      "dlg.Show()");
  ServicesDialogues services{};
  services.etapeDialogue = NoEventTurn;
  services.attenteDialogue = RecordTurnWait;
  // The services are shared by the whole program, so empty ones are put back once the four steps
  // are done.
  InstalleServicesDialogues(services);
  gAskedWaits.clear();
  gTurnWait = 5;
  EXPECT_EQ(Run("local a = dlg.Select(0) local b = dlg.Select(30) local c = dlg.Select(-1) local d = dlg.Select() "
                "return a == nil and b == nil and c == nil and d == nil, idles"),
            "true,4");
  InstalleServicesDialogues(ServicesDialogues{});
  // The waits of 0 and 30 are taken as given. For -1 and for no argument the wait stays at 5, the
  // value set above. Each of the four steps also sent Idle once, though none had an event.
  EXPECT_EQ(gAskedWaits, (std::vector<int32_t>{0, 30, 5, 5}));
  EXPECT_EQ(gTurnWait, 5) << "the wait given back after each step";
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, AStyleItemsValueIsItsTextStyle) {
  // After the position come the font, the face and the size. Face 1 reads as the letter B.
  Run("dlg = NewDialog() st = dlg.NewStyle(10, 10, 14, 1, 18) other = dlg.NewStyle() dlg.Show()");
  EXPECT_EQ(Run("local s = st.Value return s.Size, s.Face"), "18,B");
  // The style s is disposed before the item is read, so the write must have copied its contents
  // into the item.
  EXPECT_EQ(Run("local s = NewTextStyle() s.Size = 24 s.Face = 'I' st.Value = s DisposeTextStyle(s) "
                "local v = st.Value return v.Size, v.Face"),
            "24,I");
  ScriptDialog* d = Dialog();
  EXPECT_EQ(ScriptDialogItemAt(d, 1)->style.size, 24);
  EXPECT_EQ(Run("st.Value = 3 return st.Value.Size"), "24") << "anything but a TextStyle changes nothing";
  // The object writes through to the item, as member writes and as a copy's destination.
  EXPECT_EQ(Run("v = st.Value v.Size = 30 v.Color = 'FF0000' return st.Value.Size, rawequal(v, st.Value)"),
            "30,true");
  EXPECT_EQ(ScriptDialogItemAt(d, 1)->style.size, 30);
  EXPECT_EQ(ScriptDialogItemAt(d, 1)->style.colour.red, 0xFFFF);
  // Using v as the destination of a copy writes the defaults into the item, which brings its size
  // from 30 to 12.
  EXPECT_EQ(Run("local s = NewTextStyle() DefaultTextStyle(s) CopyTextStyle(s, v) DisposeTextStyle(s) "
                "return st.Value.Size"),
            "12");
  // A deleted item, then a disposed dialog: the object is stale, the items untouched.
  Run("ov = other.Value other.Delete()");
  // The object kept from the deleted item must not write into the item that is left. The first
  // part of the message is the script's name and line. Reading and writing raise different
  // messages, as the lines below show.
  EXPECT_EQ(Run("ov.Size = 40"), "error: test:1: Field 'Size' : deprecated 'TextStyle' object.");
  EXPECT_EQ(Run("return st.Value.Size"), "12");
  Run("dlg.Dispose()");
  EXPECT_EQ(Run("v.Size = 50"), "error: test:1: Field 'Size' : deprecated 'TextStyle' object.");
  EXPECT_EQ(Run("return v.Size"), "error: test:1: Deprecated 'TextStyle' object");
}

TEST_F(ScriptDialogs, StaticTextsAndFramesDrawThroughTheirOwnProcedures) {
  Run("dlg = NewDialog('S', 300, 200) t = dlg.NewStaticText('caption', 10, 10, 120, 20) "
      "t.AddMethod('Draw', 'd, i', 'texts = (texts or 0) + 1 return answer') "
      "f = dlg.NewRadioButtons('a', 'b', 150, 20) tx = dlg.NewText(10, 100, 120, 80) "
      "tx.AddMethod('Draw', 'd, i', 'bars = (bars or 0) + 1 return 1') li = dlg.NewList(150, 100, 100, 80) "
      "li.AddMethod('Draw', 'd, i', 'lists = (lists or 0) + 1') dlg.Show() f.Caption = 'Mode'");
  ScriptDialog* d = Dialog();
  // The frame is a user pane whose maximum names its item's entry.
  const int32_t index = std::stoi(Run("return f.Index"));
  const ScriptDialogItem* frame = ScriptDialogItemAt(d, index);
  ASSERT_EQ(frame->kind, kScriptItemFrameRect);
  ASSERT_NE(frame->control, nullptr);
  EXPECT_EQ((*frame->control)->procId, kUserPaneProc);
  EXPECT_EQ(GetControl32BitMaximum(frame->control), frame->toolkitItem);
  // A frame's Value can be written with a radio item, which turns that radio on. The caption was
  // written after Show and is read back from the live frame.
  EXPECT_EQ(Run("local last = f.LastInGroup f.Value = last return f.Value.Index == last.Index, f.Caption"), "true,Mode");
  // The static text's Draw runs on each update, with the caption drawn after it or not.
  EXPECT_EQ(Run("texts = 0 answer = 1 dlg.ForceUpdate(1) local a = texts answer = nil dlg.ForceUpdate(1) "
                "return a, texts"),
            "1,2");
  EXPECT_EQ(Run("t.IsVisible = 0 texts = 0 dlg.ForceUpdate(1) return texts"), "0") << "a hidden text is not drawn";
  EXPECT_EQ(Run("bars = 0 dlg.ForceUpdate(1) return bars > 0"), "true") << "a Text's Draw runs with its bar's drawing";
  EXPECT_EQ(Run("lists = 0 dlg.ForceUpdate(1) return lists, li.DontEraseBackground"), "1,1")
      << "a List's Draw runs before its rows, on a background left as it is";
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, ValueWritesOfCheckBoxesAndLists) {
  Run("dlg = NewDialog('V', 300, 200) c = dlg.NewCheckBox('c', 10, 10) l = dlg.NewList(10, 40, 120, 80) "
      "k = dlg.NewKnob('Pan', 200, 20) dlg.Show() l.SetExtraValue(1, 'a') l.SetExtraValue(2, 'b') l.SetExtraValue(3, 'c')");
  // Any number but 0 ticks the box; a list's Value selects that row.
  EXPECT_EQ(Run("c.Value = 256 local a = c.Value c.Value = 0 return a, c.Value"), "1,0");
  EXPECT_EQ(Run("l.Value = 3 local a = l.Value l.Value = 1 return a, l.Value"), "3,1");
  EXPECT_EQ(Run("k.Caption = 'Balance' return k.Caption"), "Balance");
  Run("dlg.Dispose()");
}

TEST_F(ScriptDialogs, AMovedOrResizedListTakesItsViewAlong) {
  Run("dlg = NewDialog('L', 300, 250) l = dlg.NewList(10, 10, 120, 80) dlg.Show()");
  ScriptDialog* d = Dialog();
  ListHandle list = ScriptDialogItemAt(d, 1)->list;
  ASSERT_NE(list, nullptr);
  // A copy of the rectangle and not a pointer, because the list's own view changes with the writes
  // below.
  const Rect before = (*list)->viewRect;
  Run("l.AreaLeft = 50 l.AreaTop = 30");
  Rect after = (*list)->viewRect;
  // The view moves as far as the item does, from 10 to 50 across and from 10 to 30 down, and keeps
  // its width.
  EXPECT_EQ(after.left - before.left, 40);
  EXPECT_EQ(after.top - before.top, 20);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  Run("l.AreaWidth = 200 l.AreaHeight = 120");
  after = (*list)->viewRect;
  // The view is 18 pixels narrower than the item, which leaves room for the bar on the right, and
  // 2 pixels shorter.
  EXPECT_EQ(after.right - after.left, 200 - 18);
  EXPECT_EQ(after.bottom - after.top, 120 - 2);
  EXPECT_EQ((*list)->cellSize.h, 200 - 18) << "the rows as wide as the view";
  Rect bar{};
  IxelGetControlBounds((*list)->vScroll, &bar);
  EXPECT_EQ(bar.left, after.right) << "the bar right of the view";
  EXPECT_LE(bar.bottom, 30 + 120) << "the bar inside the item";
  Run("dlg.Dispose()");
}
