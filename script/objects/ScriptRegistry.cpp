#include "script/objects/ScriptRegistry.h"

#include "toolkit/core/StateResets.h"

namespace {
struct RegistryRecord {
  void (*testRegistration)(ScriptState*) = nullptr;
};
RegistryRecord gRegistry;
void ResetRegistry() { gRegistry = RegistryRecord{}; }
[[maybe_unused]] const bool kRegistryReset = RegisterStateReset(StateLayer::kUpper, ResetRegistry);
}  // namespace

void ScriptTypeRegistry(ScriptState* state) {
  if (gRegistry.testRegistration != nullptr) gRegistry.testRegistration(state);
}

const char* ScriptTypeName(int32_t) { return "???"; }

int32_t ScriptTypeTag(const char*) { return 0; }

void SetScriptTestRegistration(void (*registration)(ScriptState* state)) { gRegistry.testRegistration = registration; }
