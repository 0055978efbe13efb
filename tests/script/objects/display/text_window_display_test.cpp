// Text windows a script opens and their Text objects through script text: the selection,
// lines, inserts and default style of the text; appending, the line limit, titles, sizes and
// what is left of both once the window is closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/ScriptEngine.h"
#include "script/tools/ScriptWindows.h"
#include "support/CouchesHooks.h"
#include "support/Display.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptRun.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

using Texts = std::vector<std::string>;

// One script state serves every run in a test, so globals such as w and t set by one script are
// still there for the next; the scripts after the first build on that.
class TextWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    state_ = NewScriptState(true, false);
    ASSERT_NE(state_, nullptr);
  }
  // Runs even when an assertion in SetUp failed, hence the null check. The state is closed before
  // the windows its scripts opened.
  void TearDown() override {
    if (state_ != nullptr) CloseScriptState(state_);
    CloseAllScriptWindows();
  }
  // The failure is not fatal: the script and its error are printed and the test goes on with
  // whatever values came back, each as a string.
  Texts Values(const std::string& text) {
    const ScriptRunResult r = RunTestScript(text, state_);
    EXPECT_EQ(r.code, 0) << text << "\n" << r.error;
    return r.values;
  }
  std::string Error(const std::string& text) {
    const ScriptRunResult r = RunTestScript(text, state_);
    EXPECT_NE(r.code, 0) << text;
    return r.error;
  }
  // The edit record of the window titled so.
  static TEHandle Record(const char* title) {
    // Gives the first match in list order, so a test that needs one certain record must use a
    // title no other window has.
    for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next)
      if (std::string(w->fileName) == title) return w->te;
    return nullptr;
  }
  ScriptState* state_ = nullptr;
  RessourcesApplication res_;
  testsupport::TablesHooksSauvees tables_;
};

TEST_F(TextWindows, TextSelectionLinesAndInserts) {
  // Positions count from 0 and lie between characters: 1 to 3 of 'abc' is 'bc', and 2 to 2 is an
  // empty selection that still reports its start. Lines count from 1.
  EXPECT_EQ(Values("w = NewTextWindow('Edit') t = w.RelatedText t.Insert('abc') t.SetSelect(1, 3) "
                   "local a = t.SelectedData t.SetSelect(2, 2) "
                   "return a, t.SelectedData, t.SelectionStart, t.NumberOfCharacters, t.GetLinePosition(1)"),
            (Texts{"bc", "", "2", "3", "0"}));
  EXPECT_EQ(Values("t.SetSelect(3, 3) t.Insert('\\rsecond\\rthird') "
                   "return t.NumberOfLines, t.GetPositionLine(1e12), t.GetPositionLine(-5), t.GetLinePosition(2), "
                   "t.GetLinePosition(99) == t.NumberOfCharacters, t.GetLinePosition(-1)"),
            (Texts{"3", "3", "1", "4", "true", "0"}));
  // A leading style block and bytes above 127 go in as they are.
  EXPECT_EQ(Values("t.SetSelect(0, t.NumberOfCharacters) t.DeleteSelection() t.Insert('\\27B12|x\\233y') "
                   "return t.Data == '\\27B12|x\\233y', t.NumberOfCharacters"),
            (Texts{"true", "8"}));
  // Byte 27 is cut from the front and pasted at the end, then Key adds 65 behind it. SetSelect
  // closes the return list because a call without results adds nothing there: a nil result would
  // show up as a third value.
  EXPECT_EQ(Values("t.SetSelect(0, 1) t.Cut() t.SetSelect(t.NumberOfCharacters, t.NumberOfCharacters) t.Paste() "
                   "t.Key(65) return string.byte(t.Data, -2), string.byte(t.Data, -1), t.SetSelect(0)"),
            (Texts{"27", "65"}));
}

TEST_F(TextWindows, DefaultStyleRestylesTheWholeTextAndKeepsTheSelection) {
  Values("w = NewTextWindow('Style') t = w.RelatedText t.Insert('some words') t.SetSelect(2, 5) t.FontSize = 18");
  TEHandle te = Record("Style");
  ASSERT_NE(te, nullptr);
  TextStyle style{};
  int16_t height = 0, ascent = 0;
  // Character 7 lies outside the selection 2 to 5, so finding size 18 there proves that the whole
  // text was restyled and not just the selected part.
  TEGetStyle(7, &style, &height, &ascent, te);
  EXPECT_EQ(style.size, 18);
  EXPECT_EQ(Values("return t.FontSize, t.SelectionStart, t.SelectionEnd"), (Texts{"18", "2", "5"}));
  // An unknown font name is no script error; the default style falls back to font 0.
  Values("t.FontName = 'No Such Font Here'");
  EXPECT_EQ((*te)->textStyle.font, 0);
  struct Case {
    const char* set;
    const char* read;
  } const colours[] = {{"t.FontColor = '#FF8000'", "#FF8000"}, {"t.FontColor = '0080FF'", "#0080FF"},
                       {"t.BackColor = '#102030'", "#102030"}};
  // The first digit of the expected colour picks the member to read: only the background case
  // starts with '1'. A new text colour starting with 1 would be read from BackColor by mistake.
  for (const Case& c : colours)
    EXPECT_EQ(Values(std::string(c.set) + " return " + (c.read[1] == '1' ? "t.BackColor" : "t.FontColor")),
              (Texts{c.read}))
        << c.set;
  EXPECT_NE(Error("t.Color = '#000000'").find("SetValue : Field 'Color' unknown in Text"), std::string::npos);
}

TEST_F(TextWindows, WritingJoinsLinesAndKeepsTheLastOnes) {
  // A second argument of 0 leaves the line open, so the three writes share one line and only the
  // last adds a CR.
  EXPECT_EQ(Values("w = NewTextWindow('Out') w.Write('one', 0) w.Write('two', 0) w.Write('!') "
                   "return w.RelatedText.Data, w.Title"),
            (Texts{"onetwo!\r", "Out"}));
  // With a limit of 3 the two oldest of five lines are dropped; three lines of six characters plus
  // a CR make 21.
  EXPECT_EQ(Values("l = NewTextWindow('Last', 1, 3) for i = 1, 5 do l.Write('line ' .. i) end "
                   "return l.RelatedText.Data, l.RelatedText.NumberOfCharacters"),
            (Texts{"line 3\rline 4\rline 5\r", "21"}));
  EXPECT_EQ(Values("w.Erase() w.Write('x') return w.RelatedText.Data"), (Texts{"x\r"}));
}

TEST_F(TextWindows, TitlesSizesAndRefusals) {
  // Of two windows with one title the later is found, and as the same object, which rawequal
  // checks. Case counts in titles. The call without a title returns no value at all, so four
  // expressions give three results.
  EXPECT_EQ(Values("a = NewTextWindow('Same') b = NewTextWindow('Same') f = FindTextWindowByTitle('Same') "
                   "return rawequal(f, b), rawequal(f, a), FindTextWindowByTitle('same'), FindTextWindowByTitle()"),
            (Texts{"true", "false", "nil"}));
  EXPECT_EQ(Values("local w, h = a.WindowWidth, a.WindowHeight a.WindowWidth = w a.WindowHeight = h "
                   "return a.WindowWidth == w, a.WindowHeight == h, a.WindowLeftMargin >= 0, a.WindowTopMargin >= 0"),
            (Texts{"true", "true", "true", "true"}));
  EXPECT_EQ(Values("a.WindowHorizontalPosition = 40 a.WindowVerticalPosition = 50 a.WindowWidth = 300 "
                   "return a.WindowHorizontalPosition, a.WindowVerticalPosition, a.WindowWidth"),
            (Texts{"40", "50", "300"}));
  EXPECT_EQ(Values("a.Title = 'Renamed' return a.Title, FindTextWindowByTitle('Renamed') ~= nil"),
            (Texts{"Renamed", "true"}));
  // The margins can be read, as above, but setting one is an error.
  EXPECT_NE(Error("a.WindowLeftMargin = 3").find("SetValue : Field 'WindowLeftMargin' unknown in TextWindow"),
            std::string::npos);
  // The singleton names no window.
  EXPECT_EQ(Values("return TextWindow.Title, TextWindow.WindowWidth"), (Texts{"nil", "nil"}));
}

TEST_F(TextWindows, AClosedWindowAndItsTextGiveNothing) {
  // The two methods are taken as values while the window is open, since the members themselves
  // read as nil once it is closed.
  Values("w = NewTextWindow('Gone') t = w.RelatedText t.Insert('kept') write = w.Write select = t.SetSelect");
  // The user closes it: members give nothing, method values taken before do nothing.
  for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next)
    if (std::string(w->fileName) == "Gone") {
      // The walk ends right after the disposal, so it does not go on through the record just
      // disposed of.
      DisposeScriptWindow(w);
      break;
    }
  // Values also checks that the script ran without error: the saved methods and both assignments
  // must be ignored quietly, not raise.
  EXPECT_EQ(Values("write('y') w.Title = 'z' select(0, 1) t.FontSize = 9 "
                   "return w.Title, w.RelatedText, t.Data, t.SelectionStart, t.GetLinePosition"),
            (Texts{"nil", "nil", "nil", "nil", "nil"}));
  // A window made since does not take the old identity.
  EXPECT_EQ(Values("n = NewTextWindow('New') return rawequal(n, w), w.Title"), (Texts{"false", "nil"}));
}

}  // namespace
