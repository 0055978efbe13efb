#include "script/EvenementsScript.h"

namespace {
void (*gEcoute)(const char*, int32_t) = nullptr;
}

// Least form: no script runs; every hook answers true.
bool CallScriptEvent(DocumentPartition*, const char* name, int32_t, int32_t scriptId, int32_t, int32_t,
                     int32_t, int32_t, int32_t, int32_t) {
  if (gEcoute != nullptr) gEcoute(name, scriptId);
  return true;
}

void SetEcouteEvenementsScript(void (*listener)(const char*, int32_t)) { gEcoute = listener; }
