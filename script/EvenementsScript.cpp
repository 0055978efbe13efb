#include "script/EvenementsScript.h"

#include <string>

#include "toolkit/core/StateResets.h"

namespace {
void (*gEcoute)(const char*, int32_t) = nullptr;
std::string gRefus;
void ResetRefus() { gRefus.clear(); }
[[maybe_unused]] const bool kRefusReset = RegisterStateReset(StateLayer::kUpper, ResetRefus);
}

// Least form: no scripts are attached to documents until the Score events come; every hook
// answers true but the one a test refuses.
bool CallScriptEvent(DocumentPartition*, const char* name, int32_t, int32_t scriptId, int32_t, int32_t,
                     int32_t, int32_t, int32_t, int32_t) {
  if (gEcoute != nullptr) gEcoute(name, scriptId);
  return name == nullptr || gRefus.empty() || gRefus != name;
}

void SetRefusEvenementScript(const char* name) { gRefus = name != nullptr ? name : ""; }

void SetEcouteEvenementsScript(void (*listener)(const char*, int32_t)) { gEcoute = listener; }
