// The Rule script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct RuleTypeState {
  int32_t tag = 0;
};
RuleTypeState gRuleType;
ScriptMethodRecord gRuleMethods[] = {{"", nullptr, 0}};
void ResetRuleType() {
  gRuleType = RuleTypeState{};
  ResetScriptMethodTags(gRuleMethods);
}
[[maybe_unused]] const bool kRuleTypeReset = RegisterStateReset(StateLayer::kUpper, ResetRuleType);
int32_t RuleFrameTag() { return gRuleType.tag; }
const ScriptTypeFrame kRuleFrame = {"Rule", true, nullptr, nullptr, gRuleMethods, RuleFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 35's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValueRule(ScriptState* state) { return ScriptFrameGet(state, kRuleFrame); }
int VXSetValueRule(ScriptState* state) { return ScriptFrameSet(state, kRuleFrame); }

// Least form: subsystem 35's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypeRule(ScriptState* state) {
  gRuleType.tag = NewScriptType(state, VXGetValueRule, VXSetValueRule);
  RegisterMethodTable(state, gRuleMethods);
}

int32_t ScriptTagRule() { return gRuleType.tag; }

// Least form: subsystem 35's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsRule(ScriptState*) {}
