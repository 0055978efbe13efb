// The toolkit's colour picker: a modal dialog choosing one RGB colour on a hue, saturation
// and lightness field, from palettes of swatches, or from typed RGB, HSL or hexadecimal
// values. Its slider mode, palette choice and recent colours are kept in
// "WixelColorPicker.pref" in the toolkit's preferences folder.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Results of IxelColorPicker.
enum : int16_t { kColorPickerCancel = 0, kColorPickerOK = 1, kColorPickerNone = 2 };

// where: global point the dialog is placed by, or null. Title and labels: null or empty for
// the defaults; a null noneLabel shows no none button. colors: optional palette of count
// entries. For OK and none, color receives the chosen value; cancel leaves it and the
// settings file untouched.
int16_t IxelColorPicker(const Point* where, const char* title, const char* okLabel,
                        const char* cancelLabel, const char* noneLabel, const RGBColor* colors,
                        int16_t count, RGBColor* color);
// The picker centred on (h, v) with the default labels and no none button: true for OK.
Boolean ColorPickerDialog(int16_t v, int16_t h, const char* title, const RGBColor* colors,
                          int16_t count, RGBColor* color);

// Called before each event fetch of the modal loop and each mouse poll of a drag; tests and
// scripted callers post events there (PostEventFull) and set the pointer and buttons the
// polls read. Null for none.
typedef void (*ColorPickerInputSource)(void* user);
void SetColorPickerInputSource(ColorPickerInputSource source, void* user);
// No input source.
void ResetColorPickerState();
