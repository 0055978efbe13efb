// The Application object: its members, the writable ones, languages, times and colours.
#include "script/objects/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/diagrams/Diagrammes.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/ModeRecherche.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/language/Messages.h"
#include "engine/score/ParamVoix.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/ScoreHelpers.h"
#include "script/JournalScript.h"
#include "script/tools/KeywordDictionary.h"
#include "tests/script/objects/ApplicationFixture.h"
#include "toolkit/lists/IxelLists.h"

namespace {

// Scripts read and write the members of the Application object, and the tests compare the joined
// answers with the engine's globals behind them. Many of those globals, such as the language, the
// singing switch and the played score, keep their value from one Run to the next, so several tests
// rely on an earlier line and put the value back at the end. This number is the time in
// milliseconds that UsageClock reports, which lets a test move time forward by hand instead of
// waiting.
int64_t gUsageClockMs = 1000;
int64_t UsageClock() { return gUsageClockMs; }

class Application : public testsupport::ApplicationScripts {
 protected:
  void TearDown() override {
    // The clock is removed here and not in the test, so that it goes even when a check ends the
    // test early.
    SetHorlogeUtilisation(nullptr);
    // This override replaces the base version, whose clean-up has to be called by name.
    ApplicationScripts::TearDown();
  }
};

}  // namespace

TEST_F(Application, FixedMembersAndErrors) {
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"return Application.VorScriptVersion", "1.7.1"},
      {"return Application.Computer", "Linux"},
      {"return Application.RemovableInstallDrive", "nil"},
      {"return Application.CurrentPlayingScore", "nil"},
      {"return Application.NumberOfOrnamentsKind", "195"},
      {"return type(Application)", "Application"},
      {"Application.Computer = 'x'", "error: SetValue : Field 'Computer' unknown in Application"},
      {"Application.Nothing = 1", "error: SetValue : Field 'Nothing' unknown in Application"},
      {"return Application.Nothing", "error: Method 'Nothing' is not part of object Application"},
      {"Application.RGBSelectColor = nil", "error: Application.RGBSelectColor from nil string"},
  };
  for (const Case& c : cases) {
    const std::string out = Run(c.script);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // expected text begins with "error: ". Those 7 characters are then skipped and the rest is
    // looked for anywhere in the output, as the message may have other text around it.
    if (std::string(c.expected).rfind("error: ", 0) == 0)
      EXPECT_NE(out.find(c.expected + 7), std::string::npos) << c.script << " -> " << out;
    else
      EXPECT_EQ(out, c.expected) << c.script;
  }
  // No character outside the upper-case hexadecimal digits may be found.
  EXPECT_EQ(Run("return Application.BuildNumber").find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // A long key is cut to 255 characters: it matches nothing and overflows nothing.
  const std::string longRead = Run("return Application[strrep('k', 300)]");
  // The closing quote right after the 255 letters proves the exact length; a longer name would not
  // match.
  EXPECT_NE(longRead.find("Method '" + std::string(255, 'k') + "' is not part"), std::string::npos) << longRead;
  const std::string longWrite = Run("Application[strrep('k', 300)] = 1");
  EXPECT_NE(longWrite.find("Field '" + std::string(255, 'k') + "' unknown"), std::string::npos) << longWrite;
}

// The chord library's diagrams are counted as the library holds them.
TEST_F(Application, NumberOfChordDiagramsCountsTheLibrary) {
  Handle list = nullptr;
  // Each call adds one diagram to the list, and the first also creates the list from the null
  // handle, which gives the 2 expected below.
  GetNbAccordsAlloue(&list);
  GetNbAccordsAlloue(&list);
  SetListeAccords(list);
  EXPECT_EQ(Run("return Application.NumberOfChordDiagrams"), "2");
  // This covers the missing list, which counts as 0, and also takes the test's own list away from
  // the engine.
  SetListeAccords(nullptr);
  EXPECT_EQ(Run("return Application.NumberOfChordDiagrams"), "0");
}

TEST_F(Application, InterfaceLanguage) {
  LangueProgramme = 1;
  // The code is accepted in capitals but read back in small letters, and Language gives the
  // matching number, 3.
  EXPECT_EQ(Run("Application.InterfaceLanguage = 'DE' return Application.Language, Application.InterfaceLanguage"), "3,de");
  EXPECT_EQ(Run("Application.InterfaceLanguage = 'jp' return Application.Language, Application.InterfaceLanguage"), "5,jp");
  // An unknown code is ignored without an error, so the 5 set by the line before remains.
  EXPECT_EQ(Run("Application.InterfaceLanguage = 'xx' return Application.Language"), "5");
  LangueProgramme = 12;
  EXPECT_EQ(Run("return Application.InterfaceLanguage"), "??");
  LangueProgramme = 1;
}

TEST_F(Application, RunningTimeKeepsTheTimeSinceTheLastActivity) {
  SetHorlogeUtilisation(UsageClock);
  gUsageClockMs = 1000;
  // This marks the last activity at 1000 ms on the test clock; the clock must be installed and set
  // before it.
  CompteTempsUtilisation(nullptr);
  SetCompteursTemps(5000, 7000);
  gUsageClockMs = 4500;  // 3.5 s since the last activity
  // The time since the last activity is added when the member is read: 100 + 3.5 gives 103 in
  // whole seconds. UsageTime has no such addition and is simply 7000 ms read as 7.
  EXPECT_EQ(Run("Application.RunningTime = 100 return Application.RunningTime, Application.UsageTime"), "103,7");
  // A negative time is stored as 0, leaving only the 3.5 s, cut to 3.
  EXPECT_EQ(Run("Application.RunningTime = -5 return Application.RunningTime"), "3");
  // 3e9 does not fit a signed 32-bit number and is held at the largest one.
  EXPECT_EQ(Run("Application.UsageTime = 3e9 return Application.UsageTime"), "2147483647");
  EXPECT_EQ(Run("Application.UsageTime = -1 return Application.UsageTime"), "0");
}

TEST_F(Application, CurrentPlayingScoreIsTheDocumentPlayed) {
  DocumentUnePartition played;
  ASSERT_NE(played.doc, nullptr);
  EXPECT_EQ(Run("return Application.CurrentPlayingScore"), "nil");
  SetPartitionJouee(played.score, played.doc);
  // Two separate reads compare equal, so a script may use == to recognise the score being played.
  EXPECT_EQ(Run("return type(Application.CurrentPlayingScore), Application.CurrentPlayingScore == Application.CurrentPlayingScore"),
            "Score,true");
  // The engine must let go of the score before the local document is destroyed at the end of the
  // test.
  SetPartitionJouee(nullptr, nullptr);
  EXPECT_EQ(Run("return Application.CurrentPlayingScore"), "nil");
}

TEST_F(Application, SingingSwitchRedrawsTheTimeSlider) {
  // Being static, the counter can be used by a lambda without captures, but it also survives a
  // repeated run, hence the reset on the next line.
  static int redraws = 0;
  redraws = 0;
  EngineHooks hooks{};
  hooks.rafraichitPaletteTemps = [] { ++redraws; };
  InstallEngineHooks(hooks);
  // The switch holds only 0 or 1: 5 is stored as 1, and -1 below as 0 and not as true. Each of the
  // two writes redraws the slider once.
  EXPECT_EQ(Run("Application.IsVocalithActive = 5 return Application.IsVocalithActive"), "1");
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(Run("Application.IsVocalithActive = -1 return Application.IsVocalithActive"), "0");
  EXPECT_EQ(redraws, 2);
  InstallEngineHooks(EngineHooks{});
  ChantActif = 0;
}

TEST_F(Application, SelectColourSetsTheListHighlight) {
  EXPECT_EQ(Run("Application.RGBSelectColor = 'FF8000' return Application.RGBSelectColor"), "FF8000");
  // An 8-bit FF is widened to the full 16-bit FFFF, so white stays fully white in the engine's
  // colours.
  EXPECT_EQ(ReglagesGeneraux().CouleurSelectionRGB.red, 0xFFFF);
  RGBColor highlight{};
  GetListHiliteColor(&highlight);
  // Only the high byte of each 16-bit part is compared, as it carries the two digits the script
  // gave.
  EXPECT_EQ(highlight.red >> 8, 0xFF);
  EXPECT_EQ(highlight.green >> 8, 0x80);
  EXPECT_EQ(highlight.blue >> 8, 0);
}

TEST_F(Application, MethodsGetTheirArgumentsAfterTheMethodValue) {
  // TickCount answers one number whatever it is given; the dot and colon forms both reach it.
  EXPECT_EQ(Run("return type(Application.TickCount()), type(Application:TickCount())"), "number,number");
  EXPECT_EQ(Run("return Application.GetCapability('MediaCanManageImages')"), "Yes");
  // The colon form passes Application itself first, so the name arrives as the second argument and
  // nothing is answered.
  EXPECT_EQ(Run("return Application:GetCapability('MediaCanManageImages')"), "");  // two arguments
}

namespace {
std::vector<std::string> gQuintleLog;
// The line is copied into a string, so the log does not depend on the caller's buffer afterwards.
void KeepQuintleLogLine(const char* line) { gQuintleLog.push_back(line); }
}  // namespace

// Switched off from on: the flag reads 0 and the log says so (switching on reopens the
// interface language, which the program's own run shows).
TEST_F(Application, SwitchQuintleTurnsTheSearchModeOff) {
  SetModeQuintle(true);
  // Lines kept by an earlier run would otherwise satisfy the check at the end.
  gQuintleLog.clear();
  SetScriptLogSink(KeepQuintleLogLine);
  EXPECT_EQ(Run("local before = Application.IsQuintleMode() Application.SwitchQuintle() "
                "return before .. ' ' .. Application.IsQuintleMode()"),
            "1 0");
  // The sink is removed before the checks, so a failing one cannot leave it installed.
  SetScriptLogSink(nullptr);
  EXPECT_FALSE(EstModeQuintle());
  // Calling back() on an empty vector is undefined, so this check has to stop the test first.
  ASSERT_FALSE(gQuintleLog.empty());
  EXPECT_NE(gQuintleLog.back().find("Quintle disabled"), std::string::npos) << gQuintleLog.back();
}
