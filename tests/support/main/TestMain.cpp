// The main of every test program: GoogleTest with the listener that resets the toolkit's
// (and, in programs that link the engine, the engine's and the shell's) process-wide state
// between tests.
#include <gtest/gtest.h>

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

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::vector<int32_t (*)()> resets = {ResetToolkitGlobals};
#ifdef TESSARO_TEST_ENGINE
  resets.insert(resets.begin(), ResetEngineGlobals);
  resets.insert(resets.begin(), ResetShellGlobals);
#endif
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new testsupport::StateResetListener(resets));
  listeners.Append(new CurrentPortKeeper);
  return RUN_ALL_TESTS();
}
