// Typing a knob's value: its value text becomes a small text field in place, each change is
// set on the control at once, and Tab moves on to the next knob of the same kind.
#pragma once

#include <cstdint>

#include "toolkit/controls/IxelControls.h"

// The place of the control's value text.
typedef void (*RectTextePotardProc)(ControlHandle control, Rect* out);
// Draws the control; state 3 while it is being typed into.
typedef void (*DessinPotardProc)(ControlHandle control, int16_t state);
// Told after each change of the value.
typedef void (*ChangementPotardProc)(ControlHandle control, int16_t unused);

// Runs the editor on the control until Enter, Return or a click outside the field. A decimal
// knob keeps thousandths and shows value / 1000 with two decimals.
void SaisieValeurPotard(ControlHandle control, RectTextePotardProc textRect, DessinPotardProc draw,
                        ChangementPotardProc changed, uint8_t decimal);
// Typing is in progress.
bool EstSaisieValeurPotard();
// The text the control's value shows while it is typed into.
void TexteSaisiePotard(ControlHandle control, uint8_t decimal, char* out, int32_t size);
// The value a typed text gives, clamped to the control's range; false when it leaves the
// value as it is.
bool ValeurSaisiePotard(ControlHandle control, const char* text, uint8_t decimal, int32_t* out);
