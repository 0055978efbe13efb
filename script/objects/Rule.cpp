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

int VXGetValueRule(ScriptState* state) { return ScriptFrameGet(state, kRuleFrame); }
int VXSetValueRule(ScriptState* state) { return ScriptFrameSet(state, kRuleFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeRule(ScriptState* state) {
  gRuleType.tag = NewScriptType(state, VXGetValueRule, VXSetValueRule);
  RegisterMethodTable(state, gRuleMethods);
}

int32_t ScriptTagRule() { return gRuleType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsRule(ScriptState*) {}
