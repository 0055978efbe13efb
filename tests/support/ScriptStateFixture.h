// A test with a fresh interpreter state of its own: script text run in it gives its results
// as texts, or its error report.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptRun.h"

namespace testsupport {

class ScriptStateFixture : public ::testing::Test {
 protected:
  void SetUp() override { state_ = NewScriptState(true, false); }
  void TearDown() override { CloseScriptState(state_); }
  // The results of text that must run.
  std::vector<std::string> Values(const std::string& text) {
    const ScriptRunResult r = RunTestScript(text, state_);
    EXPECT_EQ(r.code, 0) << r.error;
    return r.values;
  }
  // The error report of text that must fail.
  std::string Error(const std::string& text) {
    const ScriptRunResult r = RunTestScript(text, state_);
    EXPECT_NE(r.code, 0) << text;
    return r.error;
  }
  void ExpectError(const std::string& text, const std::string& message) {
    EXPECT_NE(Error(text).find(message), std::string::npos) << text << " -> " << message;
  }
  ScriptState* state_ = nullptr;
};

}  // namespace testsupport
