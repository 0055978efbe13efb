// The main of every test program: GoogleTest with the listener that resets the toolkit's
// (and, in programs that link the engine, the engine's and the shell's) process-wide state
// between tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"
#include "toolkit/core/ToolkitGlobals.h"
#include "toolkit/drawing/IxelPorts.h"
#ifdef TESSARO_TEST_ENGINE
#include "app/shell/Shell.h"
#include "engine/EngineGlobals.h"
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

// A temporary folder (TMPDIR) and a home (HOME) of the process's own, below a folder it
// removes at the end; empty when none could be made. The shards of a program and other
// programs run at once: a test that checks what a call leaves in the program's temporary
// folder, or that points the preferences at a server of its own, must not meet another
// process's test there.
std::string OwnFolders() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && base[0] != 0 ? base : "/tmp") + "/tessaro_run_XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back(0);
  if (mkdtemp(path.data()) == nullptr) return "";
  const std::string folder = path.data();
  std::error_code error;
  std::filesystem::create_directory(folder + "/tmp", error);
  std::filesystem::create_directory(folder + "/home", error);
  if (!error) {
    setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
    setenv("HOME", (folder + "/home").c_str(), 1);
  }
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::string own = OwnFolders();
  std::vector<int32_t (*)()> resets = {ResetToolkitGlobals};
#ifdef TESSARO_TEST_ENGINE
  resets.insert(resets.begin(), ResetEngineGlobals);
  resets.insert(resets.begin(), ResetShellGlobals);
#endif
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new testsupport::StateResetListener(resets));
  listeners.Append(new CurrentPortKeeper);
  const int status = RUN_ALL_TESTS();
  std::error_code ignored;
  if (!own.empty()) std::filesystem::remove_all(own, ignored);
  return status;
}
