/*
 * Tests the preferences file, a text with one "Section|Key=value" per line, and the features that
 * store their state in it: usage counts, the window's area and the system path. Each test gets its
 * own home folder, so the user's real preferences are never touched. Files are often written or
 * read directly, past the preference calls, to check the exact bytes on disk. HOME, LANG, the
 * installed hooks, the screen and the display scale are shared by the whole process, so their
 * order of setting matters.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/prefs/ApplicationName.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/windows/IxelScreen.h"

namespace {

// Gives each test an empty home folder and the path of the preferences file in it. GoogleTest
// builds a new fixture for each test, so nothing written by one test reaches the next.
class PrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(home.path.empty());
    home_ = home.path;
    // HOME must be set before the path is initialised, because the path is derived from it.
    setenv("HOME", home_.c_str(), 1);
    InitPrefFilePath();
    path_ = GetPrefFilePath();
    ASSERT_FALSE(path_.empty());
    folder_ = path_.substr(0, path_.rfind('/'));
  }
  // Replaces the whole file without going through the preference calls, so a test can set up lines
  // those calls would refuse.
  void Write(const std::string& content) { testsupport::WriteFileText(path_, content); }
  std::string Read() { return testsupport::ReadFileText(path_); }
  testsupport::TempFolder home;
  std::string home_, path_, folder_;
};

}  // namespace

TEST_F(PrefsFile, PathIsInThePreferencesFolder) {
  // "/wixel.ini" is 10 characters long, slash included.
  EXPECT_EQ(path_.substr(path_.size() - 10), "/wixel.ini");
  EXPECT_EQ(path_.compare(0, home_.size(), home_), 0);
  struct stat st;
  // The folder exists as soon as the path has been asked for, before anything is written.
  EXPECT_EQ(stat(folder_.c_str(), &st), 0);
}

TEST_F(PrefsFile, BlanksAndCarriageReturnsGoOnRewrite) {
  Write("  \rApp|NbExec=3 (executions de l'application)\r\n");
  // The number ends at the first character that is not a digit, so the remark in brackets does not
  // disturb it.
  EXPECT_EQ(GetPrefInt("App", "NbExec", 0), 3);
  EXPECT_EQ(SetPrefString("App", "NbExec", "4 (executions de l'application)"), 1);
  EXPECT_EQ(Read(), "App|NbExec=4 (executions de l'application)\n");
}

TEST_F(PrefsFile, ReadsValuesAndDefaults) {
  // Keys that begin alike (Crash, CrashX) and one key in two sections show that a line must match
  // in both its whole section and its whole key.
  Write("S|Crash=1\nS|CrashX=7\nS|Word=abcdefgh\nT|Word=other\nS|Num=-12abc\nS|Text=x\n");
  char buffer[64];
  EXPECT_EQ(GetPrefInt("S", "CrashX", 0), 7);
  EXPECT_EQ(GetPrefInt("S", "Crash", 0), 1);
  EXPECT_EQ(GetPrefInt("S", "Num", 0), -12);
  // The key exists, so the default 5 is not used: a value without a number reads as 0.
  EXPECT_EQ(GetPrefInt("S", "Text", 5), 0);     // no leading integer
  EXPECT_EQ(GetPrefInt("S", "Missing", 5), 5);  // the default
  char five[5];
  // Five bytes hold four letters and the terminator; the returned length is that of the cut text,
  // not of the stored one.
  EXPECT_EQ(GetPrefString("S", "Word", "", five, sizeof five), 4);
  EXPECT_STREQ(five, "abcd");
  EXPECT_EQ(GetPrefString("T", "Word", "", buffer, sizeof buffer), 5);
  // "s" does not match "S", so the default is copied and its length, 4, returned.
  EXPECT_EQ(GetPrefString("s", "Word", "dflt", buffer, sizeof buffer), 4);  // case matters
  EXPECT_STREQ(buffer, "dflt");

  unlink(path_.c_str());
  EXPECT_EQ(GetPrefString("S", "Word", "gone", buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "gone");
}

TEST_F(PrefsFile, LongLinesAreCutAndTheRestReadAsALine) {
  // "A|long=" takes 7 characters, so this line has exactly 2047, the longest that is read in one
  // piece.
  std::string line = "A|long=" + std::string(2047 - 7, 'x');
  Write(line + "!B|k=v\n");
  char buffer[4096];
  // The value is 2047 - 7 = 2040 letters. The '!' at the cut belongs neither to it nor to the line
  // "B|k=v" that follows.
  EXPECT_EQ(GetPrefString("A", "long", "", buffer, sizeof buffer), 2040);
  EXPECT_EQ(GetPrefString("B", "k", "", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "v");
}

TEST_F(PrefsFile, WritesReplaceEveryMatchAndAppendNewKeys) {
  Write("A|k=1\nB|k=2\nA|k=3\nA|kk=4\n");
  EXPECT_EQ(SetPrefString("A", "k", "9"), 1);
  EXPECT_EQ(SetPrefString("C", "new", "x y"), 1);
  // Both lines of A|k now hold 9 in their old places, A|kk is untouched though its key begins the
  // same, and the new key comes last.
  EXPECT_EQ(Read(), "A|k=9\nB|k=2\nA|k=9\nA|kk=4\nC|new=x y\n");
  unlink(path_.c_str());
  // An empty value is stored as "A|k=" and does not remove the line; the deleted file is made
  // again.
  EXPECT_EQ(SetPrefString("A", "k", ""), 1);
  EXPECT_EQ(Read(), "A|k=\n");
}

TEST_F(PrefsFile, RefusesTextsThatWouldAddOrShadowLines) {
  Write("A|k=1\n");
  // Each case holds a character that is part of the file's syntax. The key "k=x", for example,
  // would be written as "A|k=x=1" and read back as key "k" with the value "x=1".
  struct Case {
    const char *section, *key, *value;
  } cases[] = {
      {"A", "k", "2\nA|k=3"}, {"A", "k", "2\r"},  {"A|k", "x", "1"}, {"A", "k=x", "1"},
      {"A\n", "k", "1"},      {"A", "k\r", "1"}, {"A", "=", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(SetPrefString(c.section, c.key, c.value), 0) << c.value;
  // Longer than a whole line can be, so it could not be read back in one piece.
  std::string tooLong(2048, 'v');
  EXPECT_EQ(SetPrefString("A", "k", tooLong.c_str()), 0);
  EXPECT_EQ(Read(), "A|k=1\n");
}

TEST_F(PrefsFile, RewriteGoesThroughARename) {
  Write("A|k=1\n");
  struct stat before, after;
  ASSERT_EQ(stat(path_.c_str(), &before), 0);
  ASSERT_EQ(SetPrefString("A", "k", "2"), 1);
  ASSERT_EQ(stat(path_.c_str(), &after), 0);
  // The number differs because the old file still exists while the new one is written; a rewrite
  // in place would keep it.
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the old one's name
  // Nothing else is left in the folder.
  DIR* dir = opendir(folder_.c_str());
  ASSERT_NE(dir, nullptr);
  int entries = 0;
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.') entries++;
  closedir(dir);
  EXPECT_EQ(entries, 1);

  // A file that exists but cannot be read is not replaced.
  if (geteuid() != 0) {
    // Mode 0 does not stop root from reading, hence the test on the user id.
    chmod(path_.c_str(), 0);
    EXPECT_EQ(SetPrefString("A", "k", "3"), 0);
    // The mode must be restored first, or the check below could not read the file either.
    chmod(path_.c_str(), 0644);
    EXPECT_EQ(Read(), "A|k=2\n");
  }
}

// The path follows the home folder and comes back when its folder was removed.
TEST_F(PrefsFile, PathIsDecidedAgainWhenTheHomeChangesOrItsFolderIsGone) {
  ASSERT_EQ(SetPrefString("A", "k", "1"), 1);
  testsupport::TempFolder other;
  setenv("HOME", other.path.c_str(), 1);
  std::string moved = GetPrefFilePath();
  // Comparing with the slash included rules out a sibling folder whose name merely starts the
  // same.
  EXPECT_EQ(moved.compare(0, other.path.size() + 1, other.path + "/"), 0) << moved;
  EXPECT_EQ(SetPrefString("A", "k", "2"), 1);
  EXPECT_EQ(testsupport::ReadFileText(moved), "A|k=2\n");
  EXPECT_EQ(Read(), "A|k=1\n");  // the first home's file is left alone

  setenv("HOME", home_.c_str(), 1);
  EXPECT_EQ(GetPrefFilePath(), path_);
  // Takes away the folder that holds the file, with the file; the next write must make both again.
  testsupport::RunProgram({"rm", "-rf", home_ + "/.config"});
  EXPECT_EQ(SetPrefString("A", "k", "3"), 1);
  EXPECT_EQ(GetPrefFilePath(), path_);
  // The old value went with the folder, so the file holds just the new line.
  EXPECT_EQ(Read(), "A|k=3\n");
}

namespace {
// The hook's lambda captures nothing, so it hands its text over through this global.
std::string gReports;
}  // namespace

// A write that cannot reach the file is reported, not dropped.
TEST_F(PrefsFile, FailedWriteIsReported) {
  IxelAppHooks hooks{};
  hooks.collapse = [](const char* message) { gReports += std::string(message) + "\n"; };
  InstallIxelHooks(hooks);
  gReports.clear();
  // A folder in the file's place makes the write fail for root as well, which removing permissions
  // would not.
  ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);  // a folder where the file should be
  EXPECT_EQ(SetPrefString("A", "k", "1"), 0);
  EXPECT_EQ(gReports, "Can't write the preferences file '" + path_ + "'\n");
  gReports.clear();
  EXPECT_EQ(SetPrefString("A|k", "x", "1"), 0);  // refused text: nothing was to be written
  EXPECT_EQ(gReports, "");
  // The hooks outlive the test, so empty ones are put back.
  InstallIxelHooks(IxelAppHooks{});
  rmdir(path_.c_str());
}

TEST_F(PrefsFile, UsageStatistics) {
  SetApplicationName("App");
  StartUsageStats();
  EXPECT_EQ(GetPrefInt("App", "NbExec", 0), 1);
  // The mark is set at the start and cleared by EndUsageStats; finding it still set at the next
  // start is what counts as an abnormal end.
  EXPECT_EQ(GetPrefInt("App", "Crash", 0), 1);
  char buffer[128];
  GetPrefString("App", "Crash", "", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "1 (Derniere execution incomplete)");
  // A second start without an end counts an abnormal end.
  StartUsageStats();
  int32_t seconds = -1, runs = 0, crashes = 0;
  EXPECT_EQ(GetUsageStats(&seconds, &runs, &crashes), 1);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(crashes, 1);
  EXPECT_GE(seconds, 0);
  GetPrefString("App", "NbCrash", "", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "1 (arrets illegaux de l'application)");

  // 3725 seconds are 3600 + 2 * 60 + 5, that is 1h 2mn 5sec.
  SetPrefString("App", "Duree", "3725 (1h 2mn 5sec d'utilisation)");
  StartUsageStats();  // loads the total
  EndUsageStats();
  GetPrefString("App", "Duree", "", buffer, sizeof buffer);
  // The run between start and end lasts well under a second here, so the stored total is written
  // back unchanged.
  EXPECT_STREQ(buffer, "3725 (1h 2mn 5sec d'utilisation)");
  GetPrefString("App", "Crash", "", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "0 (Derniere execution complete)");
  StartUsageStats();
  // Of the four starts, the second and third followed a run without an end, which makes 2; the
  // fourth followed EndUsageStats.
  EXPECT_EQ(GetPrefInt("App", "NbCrash", 0), 2);  // the clean end was not counted
  EXPECT_EQ(GetPrefInt("App", "NbExec", 0), 4);
}

// Counts at the largest value stay there rather than wrapping.
TEST_F(PrefsFile, UsageCountsAtTheLimitStayThere) {
  SetApplicationName("App");
  // 2147483647 is the largest 32-bit signed value. Crash=1 makes the start count another abnormal
  // end, so both counters are pushed against the limit.
  Write("App|NbExec=2147483647\nApp|NbCrash=2147483647\nApp|Crash=1\nApp|Duree=2147483647\n");
  StartUsageStats();
  int32_t seconds = 0, runs = 0, crashes = 0;
  GetUsageStats(&seconds, &runs, &crashes);
  EXPECT_EQ(seconds, 2147483647);
  EXPECT_EQ(runs, 2147483647);
  EXPECT_EQ(crashes, 2147483647);
  EndUsageStats();
  // Adding the run's time to the total must not wrap either.
  EXPECT_EQ(GetPrefInt("App", "Duree", 0), 2147483647);
}

TEST_F(PrefsFile, WindowAreaIsKeptOnTheScreen) {
  // Rect lists top, left, bottom, right, so the screen is 1920 wide and 1080 high.
  Rect screen{0, 0, 1080, 1920};
  SetScreenRect(&screen);
  Rect area;
  Boolean maximised = false;
  EXPECT_FALSE(LoadWindowArea(&area, &maximised));  // nothing stored
  const char* app = GetApplicationName();
  struct Case {
    // The stored order is left, top, right, bottom, maximised. An area off the screen is moved
    // with its size kept: 2000 to 2600 is 600 wide and becomes 1320 to 1920. One larger than the
    // screen is cut to it.
    const char* stored;
    Rect expected;  // top, left, bottom, right
    Boolean maximised;
  } cases[] = {
      {"2000 100 2600 700 1", {100, 1320, 700, 1920}, true},
      {"-50 -20 300 200 0", {0, 0, 220, 350}, false},
      {"10 900 400 1300 0", {680, 10, 1080, 400}, false},
      {"0 0 3000 2000 0", {0, 0, 1080, 1920}, false},
  };
  for (const Case& c : cases) {
    SetPrefString(app, "Aire", c.stored);
    ASSERT_TRUE(LoadWindowArea(&area, &maximised)) << c.stored;
    EXPECT_EQ(area.left, c.expected.left) << c.stored;
    EXPECT_EQ(area.top, c.expected.top) << c.stored;
    EXPECT_EQ(area.right, c.expected.right) << c.stored;
    EXPECT_EQ(area.bottom, c.expected.bottom) << c.stored;
    EXPECT_EQ(maximised, c.maximised) << c.stored;
  }
  // Three numbers instead of five are refused, as when nothing is stored.
  SetPrefString(app, "Aire", "1 2 3");
  EXPECT_FALSE(LoadWindowArea(&area, &maximised));

  // Saved in screen pixels, loaded back in interface units.
  SetDisplayScalePercent(200);
  Rect window{10, 20, 110, 220};
  SaveWindowArea(&window, false);
  char buffer[80];
  GetPrefString(app, "Aire", "", buffer, sizeof buffer);
  // At 200 percent each coordinate doubles: left 20, top 10, right 220, bottom 110 become 40 20
  // 440 220.
  EXPECT_STREQ(buffer, "40 20 440 220 0");
  ASSERT_TRUE(LoadWindowArea(&area, &maximised));
  EXPECT_EQ(area.left, 20);
  EXPECT_EQ(area.bottom, 110);
  // The scale is global; left at 200 it would change the areas seen by later tests.
  SetDisplayScalePercent(100);
}

TEST_F(PrefsFile, SystemPathLanguageAndName) {
  char buffer[256];
  // The fresh file has no entry yet, so there is no path to give.
  EXPECT_FALSE(GetIxelSystemPath(buffer));
  SetPrefString("WIXEL", "Chemin", "/opt/wixel/");
  EXPECT_TRUE(GetIxelSystemPath(buffer));
  EXPECT_STREQ(buffer, "/opt/wixel/");

  struct {
    const char* lang;
    const char* code;
  } langs[] = {{"fr_FR.UTF-8", "fr"}, {"de", "de"}, {"x", "en"}, {nullptr, "en"}};
  for (auto l : langs) {
    if (l.lang != nullptr)
      setenv("LANG", l.lang, 1);
    else
      unsetenv("LANG");
    char code[3];
    EXPECT_EQ(GetSystemLanguage(code), 1);
    EXPECT_STREQ(code, l.code);
  }
  GetSystemVersionName(buffer);
  EXPECT_STREQ(buffer, "Ubuntu 9.1");
}
