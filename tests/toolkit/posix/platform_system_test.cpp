/*
 * Checks the answers the platform layer gives about the system and the way it starts other
 * programs. Desktop programs are replaced by scripts from FakePrograms that record their
 * arguments, print or hang on demand. Background starts are followed by polling with a bound,
 * since their results arrive after the call has returned. The language test changes LANG for the
 * whole process and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/FakePrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelCommands.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/platform/PlatformSystem.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {

TEST(PlatformSystem, GestaltTable) {
  const struct {
    OSType selector;
    int32_t answer;
  } known[] = {{1, 1},
               {2, 1},
               {3, 10},
               {FourCC("appr"), 1},
               {FourCC("evnt"), 1},
               {FourCC("apvr"), 512},
               {FourCC("cbon"), 320},
               {FourCC("drag"), 0},
               {FourCC("qdtf"), 4},
               {FourCC("sysv"), 2457}};
  for (const auto& k : known) {
    // Starting from -1 shows that the answer was written even for 'drag', whose answer is 0.
    int32_t answer = -1;
    EXPECT_EQ(Gestalt(k.selector, &answer), noErr) << k.selector;
    EXPECT_EQ(answer, k.answer) << k.selector;
  }
  // An unknown selector gives an error and leaves the caller's variable alone, so a value set
  // beforehand works as a default.
  for (OSType other : {OSType(0), OSType(4), FourCC("sysa"), FourCC("qd  ")}) {
    int32_t answer = 77;
    EXPECT_EQ(Gestalt(other, &answer), -5551) << other;
    EXPECT_EQ(answer, 77) << "left unchanged";
  }
}

TEST(PlatformSystem, LanguageFromLang) {
  const char* saved = getenv("LANG");
  // The text is copied because setenv may invalidate what getenv returned; afterwards the pointer
  // serves only to tell set from unset.
  std::string keep = saved ? saved : "";
  const struct {
    const char* lang;  // null: unset
    // The first two letters of LANG are the code, so "fr_FR.UTF-8" gives "fr"; with fewer than two
    // letters, or no variable, the answer is "en".
    const char* code;
  } cases[] = {{"fr_FR.UTF-8", "fr"}, {nullptr, "en"}, {"d", "en"}, {"", "en"}, {"de", "de"}};
  for (const auto& c : cases) {
    if (c.lang)
      setenv("LANG", c.lang, 1);
    else
      unsetenv("LANG");
    char code[3] = "??";
    GetSystemLanguageCode(code);
    EXPECT_STREQ(code, c.code) << (c.lang ? c.lang : "(unset)");
  }
  if (saved)
    setenv("LANG", keep.c_str(), 1);
  else
    unsetenv("LANG");
}

TEST(PlatformSystem, SmallAnswers) {
  EXPECT_EQ(GetDecimalSeparator(), '.');  // the C locale
  EXPECT_FALSE(IsOnRemovableVolume());
  char proxy[8] = "x", none[8] = "y";
  GetSystemInternetSettings(proxy, none);
  EXPECT_STREQ(proxy, "");
  EXPECT_STREQ(none, "");
  // Either buffer may be null; the call must simply return.
  GetSystemInternetSettings(nullptr, nullptr);
  SetTextSmoothing(true, 9);
  int16_t threshold = 0;
  GetTextSmoothingThreshold(&threshold);
  EXPECT_EQ(threshold, 9);
  EXPECT_TRUE(GetTextSmoothing());
}

TEST(PlatformSystem, AppendPathComponent) {
  const struct {
    const char* path;
    const char* component;
    // The result ends with one slash and has one between the parts, whether or not the inputs
    // bring their own.
    const char* result;
  } cases[] = {{"/home/u", "docs", "/home/u/docs/"},
               {"/home/u/", "docs/", "/home/u/docs/"},
               {"", "a", "/a/"}};
  for (const auto& c : cases) {
    char path[kIxelPathBufferSize];
    strcpy(path, c.path);
    AppendPathComponent(path, c.component);
    EXPECT_STREQ(path, c.result) << c.path << " + " << c.component;
  }
  char full[kIxelPathBufferSize];
  // The path is two short of the buffer size. Adding "/b/" would take three more characters and a
  // terminator, which do not fit.
  memset(full, 'a', sizeof full - 2);
  full[sizeof full - 2] = 0;
  AppendPathComponent(full, "b");
  EXPECT_EQ(strlen(full), sizeof full - 2) << "too long: left as it is";
}

TEST(PlatformSystem, DesktopLaunchesGetOneArgumentEach) {
  testsupport::TempFolder place;
  testsupport::FakePrograms fake;
  std::string record = place.File("args.txt");
  std::string opener = fake.AddRecorder("xdg-open", record);
  // This call and LaunchApplicationWithDocument answer 0 for success, while LaunchDocument and
  // RevealInFileManager answer true.
  EXPECT_EQ(OpenWithSystemApplication("/tmp/it's \"a b\".mus"), 0);
  EXPECT_TRUE(LaunchDocument("/tmp/$(id).mus"));
  // The folder is opened, not the file: the recorded argument is "/tmp/dir with space/", cut after
  // the last slash.
  EXPECT_TRUE(RevealInFileManager("/tmp/dir with space/x.mus"));
  EXPECT_TRUE(RevealInFileManager("/tmp/folder/"));
  EXPECT_FALSE(RevealInFileManager("bare"));  // the empty path: nothing to open
  EXPECT_EQ(LaunchApplicationWithDocument(opener.c_str(), "/tmp/a;b.mus"), 0);
  EXPECT_EQ(LaunchApplicationWithDocument("/nonexistent/program", "x"), 1);
  std::string lines;
  // Five of the calls start a program and each adds one line; "bare" and the nonexistent program
  // add none. The wait ends at five newlines or after 1000 rounds.
  for (int i = 0; i < 1000 && std::count(lines.begin(), lines.end(), '\n') < 5; i++) {
    MicroSleep(10);
    std::ifstream in(record);
    lines.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The lines are searched for in any order, because programs running side by side may write in a
  // different order from their starts.
  for (const char* line : {"[/tmp/it's \"a b\".mus]\n", "[/tmp/$(id).mus]\n",
                           "[/tmp/dir with space/]\n", "[/tmp/folder/]\n", "[/tmp/a;b.mus]\n"})
    EXPECT_NE(lines.find(line), std::string::npos) << line << " in " << lines;
}

// A program started in the background is reaped once it ends, without another start: the
// count of those still running falls to zero and no zombie of it is left.
TEST(PlatformSystem, EndedBackgroundProgramsAreReaped) {
  // Collects programs that earlier tests started and that have ended, as the count below covers
  // every started program still running.
  ReapStartedPrograms();
  const char* const argv[] = {"true", nullptr};
  ASSERT_TRUE(StartProgram(argv));
  int running = 1;
  for (int i = 0; i < 5000 && running > 0; i++) {
    MicroSleep(1000);
    // This call does the reaping and returns how many still run, so the loop ends as soon as
    // "true" has been collected.
    running = ReapStartedPrograms();
  }
  EXPECT_EQ(running, 0);
}

TEST(PlatformSystem, RenameFileTo) {
  testsupport::TempFolder place;
  std::string from = place.File("a.txt"), to = place.File("b.txt");
  std::ofstream(from) << "x";
  EXPECT_EQ(RenameFileTo(from.c_str(), 0, to.c_str()), noErr);
  // The first call took the source away, so the same call now answers -43.
  EXPECT_EQ(RenameFileTo(from.c_str(), 0, to.c_str()), -43);
}

}  // namespace

namespace {

TEST(PlatformCommandStatus, ExitStatusAndTimeOut) {
  testsupport::FakePrograms fake;
  // A nonzero exit still hands over what was printed: the caller gets "out" together with the
  // status 4.
  fake.Add("fails", "printf out\nexit 4\n");
  // With exec the sleep takes the shell's place, so killing the started process ends the sleep
  // itself.
  fake.Add("hangs", "exec sleep 30\n");
  int status = 0;
  const char* const fails[] = {"fails", nullptr};
  Ptr out = ReadCommandOutputStatus(5000, fails, &status);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "out");
  EXPECT_EQ(status, 4);
  // The output belongs to the caller, who must dispose of it.
  IxelDisposePtr(out);
  const char* const hangs[] = {"hangs", nullptr};
  uint64_t start = GetMilliseconds();
  EXPECT_EQ(ReadCommandOutputStatus(200, hangs, &status), nullptr);
  EXPECT_EQ(status, -1);
  // The limit was 200 ms and the program sleeps 30 s, so five seconds separates a kill from a wait
  // even on a slow machine.
  EXPECT_LT(GetMilliseconds() - start, 5000u) << "killed, not waited for";
  const char* const missing[] = {"/nonexistent/program", nullptr};
  // A program that cannot be started looks the same as one that timed out: null and -1.
  EXPECT_EQ(ReadCommandOutputStatus(200, missing, &status), nullptr);
  EXPECT_EQ(status, -1);
}

}  // namespace
