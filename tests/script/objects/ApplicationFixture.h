// Script states with the Application type and the quick dialogs registered, and a script
// runner that gives the results as texts (or the error report).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "script/objects/Application.h"
#include "support/ScriptRun.h"

namespace testsupport {

// The script's results joined by "," (or "error: " and its error report).
inline std::string RunJoined(const std::string& text) {
  ScriptRunResult r = RunTestScript(text);
  if (r.code != 0) return "error: " + r.error;
  std::string joined;
  for (size_t i = 0; i < r.values.size(); ++i) joined += (i ? "," : "") + r.values[i];
  return joined;
}

class ApplicationScripts : public ::testing::Test {
 protected:
  static std::string Run(const std::string& text) { return RunJoined(text); }
};

}  // namespace testsupport
