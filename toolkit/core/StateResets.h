// Resets that a file registers for its own process-wide record, run by the reset call of
// its layer (ResetToolkitGlobals, ResetEngineGlobals, ResetShellGlobals) after the resets
// that call names itself. A file registers once, at load:
//   const bool kFooStateReset = RegisterStateReset(StateLayer::kToolkit, ResetFooState);
#pragma once

enum class StateLayer { kToolkit, kEngine, kUpper };

// Adds reset to the layer's list; true, so that a file-scope constant can hold the call.
bool RegisterStateReset(StateLayer layer, void (*reset)());

// Runs the layer's registered resets in the order they were registered.
void RunStateResets(StateLayer layer);
