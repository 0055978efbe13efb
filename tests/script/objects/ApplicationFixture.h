// Script states with the Application type and the quick dialogs registered, and a script
// runner that gives the results as texts (or the error report).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "script/objects/Application.h"
#include "support/ScriptRun.h"

namespace testsupport {

class ApplicationScripts : public ::testing::Test {
 protected:
  // The script's results joined by "," (or its error report).
  static std::string Run(const std::string& text) {
    ScriptRunResult r = RunTestScript(text);
    if (r.code != 0) return "error: " + r.error;
    std::string joined;
    for (size_t i = 0; i < r.values.size(); ++i) joined += (i ? "," : "") + r.values[i];
    return joined;
  }
};

}  // namespace testsupport
