// The toolkit's font chooser: a modal dialog picking a font family, style bits and a size,
// with a sample of the choice. The caller leaves out any of the three lists and the colour
// swatch by its option bits.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct FontChoice {
  int16_t font;
  int16_t style;  // bit 0 bold, 1 italic, 2 underline, 3 outlined, 4 shadow, 5 condensed, 6 expanded
  int16_t size;
  RGBColor color;  // shown, returned unchanged
};

enum : int16_t {
  kFontChooserFonts = 1,
  kFontChooserStyles = 2,
  kFontChooserSizes = 4,
  kFontChooserColor = 8
};

// where: v in the low 16 bits, h in the high 16 bits (the dialog's top left). True on OK,
// with font, style and size written into choice.
Boolean FontChooserDialog(int32_t where, const char* title, int16_t minSize, int16_t maxSize,
                          FontChoice* choice, int16_t options);

// Called before each event fetch of the modal loop; tests post events there. Null for none.
typedef void (*FontChooserInputSource)(void* user);
void SetFontChooserInputSource(FontChooserInputSource source, void* user);
// Closes a dialog left open and forgets the input source.
void ResetFontChooserState();
