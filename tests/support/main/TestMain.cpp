// The main of every test program: GoogleTest with the listener that resets the toolkit's
// (and, in programs that link the engine, the engine's) process-wide state between tests.
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "toolkit/core/ToolkitGlobals.h"
#ifdef TESSARO_TEST_ENGINE
#include "engine/EngineGlobals.h"
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::vector<int32_t (*)()> resets = {ResetToolkitGlobals};
#ifdef TESSARO_TEST_ENGINE
  resets.insert(resets.begin(), ResetEngineGlobals);
#endif
  ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::StateResetListener(resets));
  return RUN_ALL_TESTS();
}
