// The NeuralNetwork script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct NeuralNetworkTypeState {
  int32_t tag = 0;
};
NeuralNetworkTypeState gNeuralNetworkType;
ScriptMethodRecord gNeuralNetworkMethods[] = {{"", nullptr, 0}};
void ResetNeuralNetworkType() {
  gNeuralNetworkType = NeuralNetworkTypeState{};
  ResetScriptMethodTags(gNeuralNetworkMethods);
}
[[maybe_unused]] const bool kNeuralNetworkTypeReset = RegisterStateReset(StateLayer::kUpper, ResetNeuralNetworkType);
int32_t NeuralNetworkFrameTag() { return gNeuralNetworkType.tag; }
const ScriptTypeFrame kNeuralNetworkFrame = {"NeuralNetwork", false, nullptr, nullptr, gNeuralNetworkMethods, NeuralNetworkFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueNeuralNetwork(ScriptState* state) { return ScriptFrameGet(state, kNeuralNetworkFrame); }
int VXSetValueNeuralNetwork(ScriptState* state) { return ScriptFrameSet(state, kNeuralNetworkFrame); }

// Least form: the tag, the null-object globals and an empty method table; no members; its global functions are missing.
void RegisterTypeNeuralNetwork(ScriptState* state) {
  gNeuralNetworkType.tag = NewScriptType(state, VXGetValueNeuralNetwork, VXSetValueNeuralNetwork);
  SetScriptNullGlobal(state, gNeuralNetworkType.tag, "NeuralNetwork");
  RegisterMethodTable(state, gNeuralNetworkMethods);
}

int32_t ScriptTagNeuralNetwork() { return gNeuralNetworkType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsNeuralNetwork(ScriptState*) {}
