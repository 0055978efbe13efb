// The Score script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct ScoreTypeState {
  int32_t tag = 0;
};
ScoreTypeState gScoreType;
ScriptMethodRecord gScoreMethods[] = {{"", nullptr, 0}};
void ResetScoreType() {
  gScoreType = ScoreTypeState{};
  ResetScriptMethodTags(gScoreMethods);
}
[[maybe_unused]] const bool kScoreTypeReset = RegisterStateReset(StateLayer::kUpper, ResetScoreType);
int32_t ScoreFrameTag() { return gScoreType.tag; }
const ScriptTypeFrame kScoreFrame = {"Score", false, nullptr, nullptr, gScoreMethods, ScoreFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, true};
}  // namespace

int VXGetValueScore(ScriptState* state) { return ScriptFrameGet(state, kScoreFrame); }
int VXSetValueScore(ScriptState* state) { return ScriptFrameSet(state, kScoreFrame); }

// Least form: the tag and an empty method table; no members; its global functions are missing.
void RegisterTypeScore(ScriptState* state) {
  gScoreType.tag = NewScriptType(state, VXGetValueScore, VXSetValueScore);
  RegisterMethodTable(state, gScoreMethods);
}

int32_t ScriptTagScore() { return gScoreType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsScore(ScriptState*) {}
