#include "engine/prefs/OptionsSaisie.h"

namespace {
bool gSilencesAuto = true;
bool gSansDecalage = false;
}  // namespace

bool GetOptionSilencesAuto() { return gSilencesAuto; }
void SetOptionSilencesAuto(bool on) { gSilencesAuto = on; }
bool GetOptionSansDecalage() { return gSansDecalage; }
void SetOptionSansDecalage(bool on) { gSansDecalage = on; }
