// The Appearance-style calls answered from the current theme: text colours, brush
// colours, the theme copy, region conversions, the scratch port and constant answers.
#pragma once

#include <cstdint>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/themes/IxelThemeCells.h"

struct PortRecord;

enum : OSErr {
  themeInvalidBrushErr = -30560,
  themeInvalidTextColorErr = -30563,
  themeHasNoAccentsErr = -30564,
  themeFontNotFoundErr = -30566,
};

// 1 and 2 give 15, 3 and 5 give 1, 4 and 6 give 2; any other brush itself.
int16_t GetThemeBrushSubstitute(int16_t brush);
// Each component the sum of its bytes * 256 / the pixel count; black for no pixels.
void GetThemeCellAverageColor(const ThemeBrushCell* cell, RGBColor* out);

OSErr SetThemeTextColor(int16_t textColor, int16_t depth, Boolean colorDevice);
OSErr GetThemeBrushAsColor(int16_t brush, int16_t depth, Boolean colorDevice, RGBColor* out);
OSErr GetTheme(Collection collection);
Boolean IsThemeInColor();
OSErr GetThemeAccentColors(void* out);
Boolean IsValidAppearanceFileType(OSType type);
OSErr RegisterAppearanceClient();
OSErr UnregisterAppearanceClient();
Boolean IsAppearanceClient(const void* process);
OSErr GetThemeScrollBarThumbStyle(int16_t* style);
OSErr GetThemeMenuSeparatorHeight(int16_t* height);
void LocalToGlobalRgn(RgnHandle region);
void GlobalToLocalRgn(RgnHandle region);
// Makes the toolkit's 1 x 1 scratch port current; the previous current port.
PortRecord* UseThemeScratchPort();
