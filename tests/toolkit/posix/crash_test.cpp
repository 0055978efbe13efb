/*
 * Provokes crashes in forked child processes and checks the reports they leave behind. A child's
 * memory is lost to the parent, so the callbacks append to files in a shared folder, and the
 * parent reads those once the child has ended. Each crash test therefore sets gOutFolder before it
 * forks. The URL encoding is checked in the test process itself.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempFolder.h"
#include "toolkit/platform/IxelCrashHandler.h"
#include "toolkit/platform/IxelErrorBox.h"

namespace {

// The callbacks take no context argument, so the folder reaches them through this global, which
// the child inherits at the fork.
std::string gOutFolder;

// A file that does not open gives an empty string, so a report that was never written fails the
// checks for its contents.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// Append mode matters: a second report lands after the first instead of replacing it, and so shows
// up in the count.
void AppendToFile(const std::string& name, const std::string& text) {
  FILE* f = fopen((gOutFolder + "/" + name).c_str(), "ab");
  if (!f) return;
  fputs(text.c_str(), f);
  fclose(f);
}

// Each report is bracketed with << and >>, so the number of << in the file is the number of
// callback calls.
void SaveReport(const char* report) { AppendToFile("callback.txt", std::string("<<") + report + ">>"); }

bool RecordSend(const char* url, const char* body) {
  AppendToFile("sent.txt", std::string(url) + "\n" + body);
  return true;
}

// Runs body in a child process; returns the signal that ended it (0 for an exit).
template <typename Body>
int InChild(Body body) {
  pid_t child = fork();
  if (child == 0) {
    body();
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be written a second time.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // An ordinary exit gives 0 whatever its exit code was.
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(CrashHandler, SegvInTellModeHandsOneReportToTheCallback) {
  testsupport::TempFolder folder;
  gOutFolder = folder.path;
  int ended = InChild([] {
    SetBoxesToStandardError(true);
    SetCrashHandler(SaveReport, kCrashTellUser);
    raise(SIGSEGV);
  });
  // The child raises SIGSEGV but is expected to end by SIGTERM, so the signal seen here is not the
  // one reported as TYPE.
  EXPECT_EQ(ended, SIGTERM);
  std::string saved = ReadAll(folder.File("callback.txt"));
  EXPECT_EQ(Occurrences(saved, "<<"), 1u);
  // The type is the signal number in hexadecimal: SIGSEGV is 11, hence 0000000b.
  EXPECT_NE(saved.find("\r\nTYPE: 0000000b\r\n"), std::string::npos);
  EXPECT_EQ(saved.find("CWFLAG"), std::string::npos);
  EXPECT_EQ(saved.find("SWFLAG"), std::string::npos);
  for (const char* part : {"--------------------------------\r\nPlease e-mail this report to ",
                           "\r\nPROGRAM: test_toolkit_posix\r\n", "\r\nOS: Linux\r\n",
                           "\r\nARCHITECTURE: x64\r\n", "\r\nINSTR: ", "\r\nSTK1: ", "\r\nSTK8: ",
                           "\r\nRSP: "})
    EXPECT_NE(saved.find(part), std::string::npos) << part;
}

TEST(CrashHandler, AskModeStoresTheLogAndSendsNoMemoryWords) {
  testsupport::TempFolder folder;
  gOutFolder = folder.path;
  std::string documents = folder.MakeFolder("Documents");
  int ended = InChild([&] {
    // The environment is changed in the child only; the parent keeps its own HOME and PATH.
    setenv("HOME", folder.path.c_str(), 1);
    setenv("PATH", "/nonexistent", 1);  // no xdg-user-dir: home + "Documents"
    SetBoxesToStandardError(true, true);  // the question is answered Yes
    SetCrashReportSender(RecordSend);
    SetCrashHandler(SaveReport, kCrashAskUser);
    raise(SIGFPE);
  });
  EXPECT_EQ(ended, SIGTERM);
  std::string log = ReadAll(documents + "/crash.log");
  EXPECT_NE(log.find("\r\nTYPE: 00000008\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\nCWFLAG: "), std::string::npos);
  EXPECT_NE(log.find("\r\nSWFLAG: "), std::string::npos);
  EXPECT_NE(log.find("\r\nSTK1: "), std::string::npos);
  EXPECT_NE(log.find("OSVERSION: (Linux) ?\?\?/ALSA"), std::string::npos);

  std::string sent = ReadAll(folder.File("sent.txt"));
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(sent.rfind("https://crash.tessaro.invalid/cgi-bin/crash.pl\nlang=EN&data=", 0), 0u)
      << sent.substr(0, 80);
  EXPECT_NE(sent.find("TYPE%3A+00000008"), std::string::npos);
  EXPECT_EQ(sent.find("INSTR"), std::string::npos);
  EXPECT_EQ(sent.find("STK"), std::string::npos);
  EXPECT_EQ(Occurrences(ReadAll(folder.File("callback.txt")), "<<"), 1u);
}

TEST(CrashHandler, OneReportPerProcess) {
  testsupport::TempFolder folder;
  gOutFolder = folder.path;
  // The reports are written by direct calls with no signal, so the child exits normally and
  // InChild gives 0. Whatever marks the first report as done stays in the child and does not
  // affect other tests.
  EXPECT_EQ(InChild([] {
              SetBoxesToStandardError(true);
              SetCrashHandler(SaveReport, kCrashTellUser);
              CrashRecord record{};
              WriteCrashReport(&record, kCrashTellUser);
              WriteCrashReport(&record, kCrashTellUser);
            }),
            0);
  EXPECT_EQ(Occurrences(ReadAll(folder.File("callback.txt")), "<<"), 1u);
}

TEST(CrashHandler, UrlEncoding) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"Ab9", "Ab9"}, {"a b", "a+b"}, {"x\r\ny", "x%0Ay"}, {"TYPE: 0b", "TYPE%3A+0b"},
               {"\xe9/&=", "%E9%2F%26%3D"}, {"", ""}};
  for (const auto& c : cases) {
    // Encoding grows the text in place, up to three bytes for one: the four bytes of the \xe9 case
    // become twelve. The array has to hold the result, not just the input.
    char text[64];
    snprintf(text, sizeof text, "%s", c.in);
    UrlEncodeInPlace(text);
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

}  // namespace
