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

// Least form: subsystem 35's handle type: its tag and its null object "NeuralNetwork" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueNeuralNetwork(ScriptState* state) { return ScriptFrameGet(state, kNeuralNetworkFrame); }
int VXSetValueNeuralNetwork(ScriptState* state) { return ScriptFrameSet(state, kNeuralNetworkFrame); }

// Least form: subsystem 35's handle type: its tag and its null object "NeuralNetwork" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeNeuralNetwork(ScriptState* state) {
  gNeuralNetworkType.tag = NewScriptType(state, VXGetValueNeuralNetwork, VXSetValueNeuralNetwork);
  SetScriptNullGlobal(state, gNeuralNetworkType.tag, "NeuralNetwork");
  RegisterMethodTable(state, gNeuralNetworkMethods);
}

int32_t ScriptTagNeuralNetwork() { return gNeuralNetworkType.tag; }

// Least form: subsystem 35's handle type: its tag and its null object "NeuralNetwork" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsNeuralNetwork(ScriptState*) {}
