#include "voice/Voice.h"

#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelSafeFiles.h"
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

// Least form: the record's bytes are the file; no singing engine reads them back.
bool WriteVoicePreset(const char* path, Handle params) {
  if (path == nullptr || params == nullptr) return false;
  SafeReplace r{};
  if (!BeginSafeReplace(&r, path, false)) {
    IxelCollapse("Can't open %s for writing. File already open?", path);
    return false;
  }
  const auto size = static_cast<size_t>(IxelGetHandleSize(params));
  const bool ok = size == 0 || std::fwrite(*params, 1, size, r.file) == size;
  return FinishSafeReplace(&r, ok);
}

// Least form: no voice data is copied or read; the preset path is remembered.
void SetVoixParDefautChargee(bool loaded) { gEtatVoix.voixParDefaut = loaded; }
// Least form: no voice data is copied or read; the preset path is remembered.
const char* GetDernierPresetVoix() { return gEtatVoix.dernierPreset; }

bool PartitionEnRenduChant(PartitionHandle) { return false; }
