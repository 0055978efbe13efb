#include "voice/Voice.h"

#include <cstring>

#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

#include <cstdio>

namespace {
bool gVoixParDefaut = false;
char gDernierPreset[256] = "";
}  // namespace

// Least form: no voice data is copied or read; the preset path is remembered.
void CopieParamVoixCourante(Handle) {}
// Least form: no voice data is copied or read; the preset path is remembered.
bool IsVoixParDefautChargee() { return gVoixParDefaut; }

// Least form: no voice data is copied or read; the preset path is remembered.
bool ChargeParamVoix(const char* path, Handle params) {
  if (path == nullptr || params == nullptr) return false;
  std::snprintf(gDernierPreset, sizeof gDernierPreset, "%s", path);
  return true;
}

// Least form: no voice data is copied or read; the preset path is remembered.
void SetVoixParDefautChargee(bool loaded) { gVoixParDefaut = loaded; }
// Least form: no voice data is copied or read; the preset path is remembered.
const char* GetDernierPresetVoix() { return gDernierPreset; }

bool PartitionEnRenduChant(PartitionHandle) { return false; }
