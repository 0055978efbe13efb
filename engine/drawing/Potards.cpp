#include "engine/drawing/Potards.h"

namespace {

constexpr OSType kTagAction = FourCC("Apac");  // the DialogItemProc run while the knob turns

ControlHandle Controle(DialogPtr dialog, int16_t item) {
  ControlHandle c = nullptr;
  GetDialogItemAsControl(dialog, item, &c);
  return c;
}

}  // namespace

void CreePotardItem(DialogPtr dialog, int16_t item, int32_t value, int32_t minimum, int32_t maximum) {
  ControlHandle c = Controle(dialog, item);
  if (c == nullptr) return;
  SetControl32BitMinimum(c, minimum);
  SetControl32BitMaximum(c, maximum);
  SetControlValue(c, value);
}

void SetControlAction(DialogPtr dialog, int16_t item, DialogItemProc action) {
  if (ControlHandle c = Controle(dialog, item)) SetControlData(c, 0, kTagAction, sizeof action, &action);
}

int16_t GetShortPotard(DialogPtr dialog, int16_t item) {
  ControlHandle c = Controle(dialog, item);
  return c != nullptr ? static_cast<int16_t>(GetControlValue(c)) : 0;
}

void TournePotard(DialogPtr dialog, int16_t item, int32_t value) {
  ControlHandle c = Controle(dialog, item);
  if (c == nullptr) return;
  SetControlValue(c, value);
  DialogItemProc action = nullptr;
  if (GetControlData(c, 0, kTagAction, sizeof action, &action, nullptr) == noErr && action != nullptr)
    action(dialog, item);
}
