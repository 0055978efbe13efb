#include "voice/Voice.h"

#include <cstring>

#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

#include <cstdio>

namespace {
bool gVoixParDefaut = false;
char gDernierPreset[256] = "";
}  // namespace

void CopieParamVoixCourante(Handle) {}
bool IsVoixParDefautChargee() { return gVoixParDefaut; }

bool ChargeParamVoix(const char* path, Handle params) {
  if (path == nullptr || params == nullptr) return false;
  std::snprintf(gDernierPreset, sizeof gDernierPreset, "%s", path);
  return true;
}

void SetVoixParDefautChargee(bool loaded) { gVoixParDefaut = loaded; }
const char* GetDernierPresetVoix() { return gDernierPreset; }
