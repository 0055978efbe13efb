// The main of every test program: GoogleTest with the listener that resets the toolkit's
// (and, in programs that link the engine, the engine's, and in those that link the shell, the
// shell's) process-wide state between tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/TestEnvironment.h"
#include "toolkit/core/ToolkitGlobals.h"
#include "toolkit/drawing/IxelPorts.h"
#ifdef TESSARO_TEST_ENGINE
#include "engine/EngineGlobals.h"
#endif
#ifdef TESSARO_TEST_APP
#include "app/shell/Shell.h"
#endif

namespace {

// The current port around each suite and each test: a port a test leaves current may be
// gone with the test (a port on its stack, a window it disposed).
class CurrentPortKeeper : public ::testing::EmptyTestEventListener {
 public:
  void OnTestSuiteStart(const ::testing::TestSuite&) override { suite_ = CurrentPort(); }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override { SetPort(suite_); }
  void OnTestStart(const ::testing::TestInfo&) override { test_ = CurrentPort(); }
  void OnTestEnd(const ::testing::TestInfo&) override { SetPort(test_); }

 private:
  PortRecord* suite_ = nullptr;
  PortRecord* test_ = nullptr;
};

// Each process gets a home of its own inside the run's home, and a temporary folder (TMPDIR)
// inside that: programs and their shards run side by side, and a settings file or a temporary
// file written by one must not be read by another.
std::string gOwnHome;
pid_t gOwnHomeProcess = 0;

// A forked child that exits leaves the home to the test program.
void RemoveOwnHome() {
  std::error_code error;
  if (!gOwnHome.empty() && getpid() == gOwnHomeProcess) std::filesystem::remove_all(gOwnHome, error);
}

void TakeOwnHome() {
  const char* home = getenv("HOME");
  std::string base = home && *home ? home : "/tmp";
  std::string templ = base + "/run-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) {
    perror("the test program's home");
    return;
  }
  gOwnHome = templ;
  gOwnHomeProcess = getpid();
  setenv("HOME", gOwnHome.c_str(), 1);
  atexit(RemoveOwnHome);
  const std::string temporary = gOwnHome + "/tmp";
  std::error_code error;
  if (std::filesystem::create_directory(temporary, error)) setenv("TMPDIR", temporary.c_str(), 1);
}

// A display program that CTest gave an X server of the run (the resource "xdisplay", whose
// ids index the displays scripts/test_env.sh lists in TESSARO_X_DISPLAYS) runs on it, and
// holds a lock named for its display until it ends: programs that find fewer servers than
// ids share one, one at a time.
void TakeOwnDisplay() {
  const char* group = getenv("CTEST_RESOURCE_GROUP_0_XDISPLAY");
  int id = -1;
  if (group == nullptr || sscanf(group, "id:%d", &id) != 1 || id < 0) return;
  const char* list = getenv("TESSARO_X_DISPLAYS");
  std::istringstream listed(list ? list : "");
  std::vector<std::string> displays;
  for (std::string display; listed >> display;) displays.push_back(display);
  if (!displays.empty()) setenv("DISPLAY", displays[static_cast<size_t>(id) % displays.size()].c_str(), 1);
  const char* display = getenv("DISPLAY");
  if (display == nullptr || *display == 0) return;
  std::string lock = "/tmp/tessaro-display-tests-" + std::to_string(getuid()) + "-";
  for (const char* c = display; *c; ++c) lock += (*c == '/' ? '_' : *c);
  // Never closed: the lock lasts as long as the program.
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 || flock(fd, LOCK_EX) != 0) perror("the display tests' lock");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TakeOwnHome();
  TakeOwnDisplay();
  // A digital output that no test configures plays on the clock-paced null device.
  setenv("TESSARO_SORTIE_DIGIT", "null", 0);
  std::vector<int32_t (*)()> resets = {ResetToolkitGlobals};
#ifdef TESSARO_TEST_ENGINE
  resets.insert(resets.begin(), ResetEngineGlobals);
#endif
#ifdef TESSARO_TEST_APP
  resets.insert(resets.begin(), ResetShellGlobals);
#endif
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new testsupport::StateResetListener(resets));
  listeners.Append(new CurrentPortKeeper);
  return RUN_ALL_TESTS();
}
