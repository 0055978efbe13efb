// Scripts in tests: runs a script text in a test state and gives its results as texts, or
// its error report.
#pragma once

#include <string>
#include <vector>

#include "script/engine/ScriptEngine.h"

struct ScriptRunResult {
  int code = 0;                     // 0, or the Lua error code
  std::vector<std::string> values;  // the script's results, as tostring shows them
  std::string error;                // the error report ("" when it ran)
};

// Runs text as chunk `name` in state, or in a fresh state closed afterwards when state is null.
inline ScriptRunResult RunTestScript(const std::string& text, ScriptState* state = nullptr,
                                     const char* name = "=test") {
  ScriptRunResult result;
  ScriptState* own = state == nullptr ? NewScriptState(true, false) : nullptr;
  ScriptState* s = state != nullptr ? state : own;
  if (s == nullptr) {
    result.code = -1;
    result.error = "no state";
    return result;
  }
  const int top = ScriptStackTop(s);
  result.code = RunScriptText(s, text.data(), text.size(), name, true);
  if (result.code == 0) {
    const int count = ScriptResultCount();
    char buffer[4096];
    for (int i = 1; i <= count; ++i) result.values.push_back(ScriptValueText(s, top + i, buffer, sizeof buffer));
  } else {
    result.error = LastScriptErrorReport();
  }
  ScriptSetTop(s, top);
  if (own != nullptr) CloseScriptState(own);
  return result;
}
