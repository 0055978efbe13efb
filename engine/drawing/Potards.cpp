#include "engine/drawing/Potards.h"

void CreePotardItem(DialogPtr dialog, int16_t item, int32_t value, int32_t minimum, int32_t maximum) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  if (it == nullptr) return;
  it->minimum = minimum;
  it->maximum = maximum;
  it->value = value < minimum ? minimum : value > maximum ? maximum : value;
}

void SetControlAction(DialogPtr dialog, int16_t item, DialogItemProc action) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  if (it != nullptr) it->action = action;
}

int16_t GetShortPotard(DialogPtr dialog, int16_t item) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  return it != nullptr ? static_cast<int16_t>(it->value) : 0;
}

void TournePotard(DialogPtr dialog, int16_t item, int32_t value) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  if (it == nullptr) return;
  it->value = value < it->minimum ? it->minimum : value > it->maximum ? it->maximum : value;
  if (it->action != nullptr) it->action(dialog, item);
}
