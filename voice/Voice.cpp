#include "voice/Voice.h"

#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

#include <cstdio>

namespace {

struct EtatVoix {
  bool voixParDefaut = false;
  char dernierPreset[256] = "";
};
EtatVoix gEtatVoix;
void ResetEtatVoix() { gEtatVoix = EtatVoix{}; }
[[maybe_unused]] const bool kEtatVoixReset = RegisterStateReset(StateLayer::kUpper, ResetEtatVoix);

}  // namespace

// Least form: no voice data is copied or read; the preset path is remembered.
void CopieParamVoixCourante(Handle) {}
// Least form: no voice data is copied or read; the preset path is remembered.
bool IsVoixParDefautChargee() { return gEtatVoix.voixParDefaut; }

// Least form: no voice data is copied or read; the preset path is remembered.
bool ChargeParamVoix(const char* path, Handle params) {
  if (path == nullptr || params == nullptr) return false;
  std::snprintf(gEtatVoix.dernierPreset, sizeof gEtatVoix.dernierPreset, "%s", path);
  return true;
}

// Least form: no voice data is copied or read; the preset path is remembered.
void SetVoixParDefautChargee(bool loaded) { gEtatVoix.voixParDefaut = loaded; }
// Least form: no voice data is copied or read; the preset path is remembered.
const char* GetDernierPresetVoix() { return gEtatVoix.dernierPreset; }

bool PartitionEnRenduChant(PartitionHandle) { return false; }
