// Knob controls of dialogs.
#pragma once

#include <cstdint>
#include "engine/dialoghelpers/ItemsDialogue.h"

// Makes a knob of the given value and range in the dialog item.
void CreePotardItem(DialogPtr dialog, int16_t item, int32_t value, int32_t minimum, int32_t maximum);
// The routine called while the knob moves.
void SetControlAction(DialogPtr dialog, int16_t item, DialogItemProc action);
int16_t GetShortPotard(DialogPtr dialog, int16_t item);
// Turns a knob as the user would: the value is kept in range and the action runs.
void TournePotard(DialogPtr dialog, int16_t item, int32_t value);
