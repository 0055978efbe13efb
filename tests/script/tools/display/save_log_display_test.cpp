// Application.SaveLog writes the log window's text into a file, asks before a file outside the
// allowed folders, and answers 0 while there is no log text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/objects/Application.h"
#include "script/tools/ScriptWindows.h"
#include "support/CouchesHooks.h"
#include "support/Display.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptRun.h"
#include "support/TempFolder.h"

namespace {

// The file access setting is global, so its value is kept before the test changes it and put back
// in TearDown. The dialog services are reset at both ends, so a confirmation answer set by one
// test does not reach the next.
class SaveLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display";
    saved = ReglagesGeneraux().ScriptaccesControleAuxFichiers;
    ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
    ResetServicesDialogues();
  }
  void TearDown() override {
    CloseAllScriptWindows();
    ReglagesGeneraux().ScriptaccesControleAuxFichiers = saved;
    ResetServicesDialogues();
  }
  // Runs the text as a script in which p already holds the temporary folder with its final slash.
  // A script that fails gives one "error: ..." string, so a comparison with the expected values
  // fails and shows the message.
  std::vector<std::string> Run(const std::string& text) const {
    ScriptRunResult r = RunTestScript("local p = '" + dir.path + "/' " + text);
    if (r.code != 0) return {"error: " + r.error};
    return r.values;
  }
  testsupport::TempFolder dir;
  uint8_t saved = 1;
  RessourcesApplication res_;
  testsupport::TablesHooksSauvees tables_;
};

TEST_F(SaveLogTest, TheLogTextGoesWhereTheUserAllows) {
  // No line has been logged yet, so there is nothing to save.
  EXPECT_EQ(Run("return Application.SaveLog(p .. 'none.txt')"), (std::vector<std::string>{"0"}));
  AppendScriptLogLine("first line");
  ASSERT_NE(ScriptLogWindow(false), nullptr);
  // The answer is set before the script runs, as the confirmation is asked in the middle of
  // SaveLog. With 0 the call returns 0, and FileExist shows that no empty file was left either.
  SetReponseConfirmeTexte(0);
  EXPECT_EQ(Run("return Application.SaveLog(p .. 'refused.txt'), FileExist(p .. 'refused.txt')"),
            (std::vector<std::string>{"0", "0"}));
  SetReponseConfirmeTexte(1);
  // Two calls in one script: the allowed path answers 1, and the call without a path answers 0
  // even though there is log text.
  EXPECT_EQ(Run("return Application.SaveLog(p .. 'log.txt'), Application.SaveLog()"), (std::vector<std::string>{"1", "0"}));
  EXPECT_NE(testsupport::ReadFileText(dir.File("log.txt")).find("first line"), std::string::npos);
}

TEST_F(SaveLogTest, ClearLogEmptiesTheLogAndTheKeywordListOpensAWindow) {
  Run("Application.ClearLog()");
  EXPECT_EQ(ScriptLogWindow(false), nullptr) << "clearing makes no log window";
  AppendScriptLogLine("first line");
  AppendScriptLogLine("second line");
  Run("Application.ClearLog()");
  // The window made by the logged lines stays open after clearing, with empty text. SaveLog then
  // answers 0, as it does without a window.
  ASSERT_NE(ScriptLogWindow(false), nullptr);
  EXPECT_EQ(ScriptWindowText(ScriptLogWindow(false)), "");
  EXPECT_EQ(Run("return Application.SaveLog(p .. 'empty.txt')"), (std::vector<std::string>{"0"}));
  Run("Application.DumpKeyWordList()");
  ScriptWindowRecord* keywords = nullptr;
  // The walk has no early exit, so it ends with the last keyword window of the list.
  for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next)
    if (w->kind == kScriptWindowKeywords) keywords = w;
  ASSERT_NE(keywords, nullptr);
  const std::string text = ScriptWindowText(keywords);
  for (const char* word : {"ConvertStringToBase64", "GetHumanVoiceRate", "OpenFile"})
    EXPECT_NE(text.find(word), std::string::npos) << word;
}

int CountScriptWindows() {
  int n = 0;
  for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next) ++n;
  return n;
}

TEST_F(SaveLogTest, GenerateManualRunsOnlyWithTheAccessWordOfTheSetting) {
  // A generated manual shows up as additional script windows, so comparing counts tells whether
  // the call did anything.
  const int before = CountScriptWindows();
  // Three calls that must do nothing: a word differing in the case of its first letter, no
  // arguments, and a word with a trailing blank. The comparison is therefore exact.
  Run("Application.GenerateManual('quorbelin', 'Jukebox') Application.GenerateManual() Application.GenerateManual('Quorbelin ', 'Jukebox')");
  EXPECT_EQ(CountScriptWindows(), before);
  SetManualAccessWord("another word");
  // Once the setting holds another word, the default one no longer opens anything.
  Run("Application.GenerateManual('Quorbelin', 'Jukebox')");
  EXPECT_EQ(CountScriptWindows(), before);
  Run("Application.GenerateManual('another word', 'Jukebox')");
  EXPECT_GT(CountScriptWindows(), before);
  // Null brings the default word back. The setting outlives the test, so leaving this out would
  // carry the changed word into later ones.
  SetManualAccessWord(nullptr);
  EXPECT_STREQ(ManualAccessWord(), "Quorbelin");
}

}  // namespace
