#include "engine/utils/DialoguesUtilitaires.h"

#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {
bool (*gHook)(StyleTexte*) = nullptr;
constexpr int32_t kMaxPositions = 32;
Point gPositions[kMaxPositions];
int32_t gNbPositions = 0;
int32_t gPosition = 0;
bool gScripted = false;
}  // namespace

bool ImportTextFileDialog(const char*, StyleTexte* style, int16_t, int16_t, int16_t, int16_t,
                          int16_t, int16_t, void*, int16_t, int16_t, const char*) {
  if (style == nullptr || gHook == nullptr) return false;
  return gHook(style);
}

void SetImportTextFileDialogHook(bool (*hook)(StyleTexte* style)) { gHook = hook; }

bool StillDownWait(Point* mouse) {
  if (!gScripted) {
    // No positions set: the real mouse, in the current port.
    if (!MouseButtonStillDown()) return false;
    Delay(1, nullptr);
    if (mouse) GetControlMouse(mouse);
    return true;
  }
  if (gPosition >= gNbPositions) return false;
  if (mouse) *mouse = gPositions[gPosition];
  gPosition++;
  return true;
}

void TrackUntilRelease() {
  if (!gScripted) {
    while (MouseButtonStillDown()) Delay(1, nullptr);
  }
  gPosition = gNbPositions;
}

void SetSuiviSouris(const Point* positions, int32_t count) {
  gNbPositions = 0;
  gPosition = 0;
  gScripted = positions != nullptr || count > 0;
  for (int32_t i = 0; i < count && i < kMaxPositions && positions; i++) gPositions[gNbPositions++] = positions[i];
}

int16_t ChoisitKitPercussion(PartitionHandle, int16_t, void*) { return -1; }

namespace {
char* (*gEditeTexte)(const char*, OptionsTexteDialogue*) = nullptr;
}

char* EditeTexteDialogue(const char*, PartitionHandle, const char* text,
                         OptionsTexteDialogue* options) {
  if (options == nullptr || gEditeTexte == nullptr) return nullptr;
  return gEditeTexte(text ? text : "", options);
}

void SetEditeTexteDialogueHook(char* (*hook)(const char*, OptionsTexteDialogue*)) {
  gEditeTexte = hook;
}
