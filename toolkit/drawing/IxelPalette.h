// The application palette of 256 constant colours, packed 0xRRGGBB colours and
// hexadecimal colour strings, and the dark-mode switches.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Entry n when 1 <= n <= 255, else entry 1 (black); returns the blue component.
uint16_t GetPaletteColor(int16_t n, RGBColor* out);
// Entry n, which must be 0..255.
void GetColorByIndex(int16_t n, RGBColor* out);
// Foreground from entry n (outside 1..255 entry 1); n is kept as the last palette foreground.
void PaletteForeColor(int16_t n);
void PaletteBackColor(int16_t n);
int16_t GetLastPaletteForeColor();
// The first exactly equal index, -1 when none.
int16_t FindPaletteIndex(const RGBColor* color);
// The nearest index (sum of component distances, the first of equals).
int16_t RGBToIndex(const RGBColor* color);
int16_t HexStringToPaletteIndex(const char* text);
// "#RRGGBB" of entry n into buffer (8 bytes); returns buffer.
char* PaletteIndexToHexString(int16_t n, char* buffer);

// Packed colours: bytes as high bytes (0xFF gives 0xFF00).
void RGB24ToRGBColor(uint32_t packed, RGBColor* out);
void PackedToRGBColor(uint32_t packed, RGBColor* out);
// Bytes times 257 (0xFF gives 0xFFFF).
void ExpandRGB24(uint32_t packed, RGBColor* out);
uint32_t RGBColorToRGB24(const RGBColor* color);
void RGB24ToFloats(uint32_t packed, float* red, float* green, float* blue);
uint32_t FloatsToRGB24(float red, float green, float blue);
uint32_t HexStringToRGB24(const char* text);
void ParseHexRGB(const char* text, RGBColor* out);
// "#RRGGBB" into buffer (8 bytes); returns buffer.
char* RGBToHexString(const RGBColor* color, char* buffer);
// #g, #ga, #rgb, #rgba, #rrggbb, #rrggbbaa; 1 when an alpha value was given.
int16_t HexStringToRGB(const char* text, RGBColor* out, uint8_t* alpha);

void RGBForeColor24(uint32_t packed);
void ForeColorRGB24(uint32_t packed);
void RGBBackColor24(uint32_t packed);
void BackColorRGB24(uint32_t packed);
void SetForeRGB(uint16_t red, uint16_t green, uint16_t blue);
void SetBackRGB(uint16_t red, uint16_t green, uint16_t blue);
void ForeColorGray(uint16_t level);
void BackColorGray(uint16_t level);

// Dark mode: the setting and the theme's support start undecided (0xFFFF).
void UpdateDarkModeSupport();
// Both undecided again, as before any theme was loaded (the theme-less look).
void ResetDarkModeSupport();
uint8_t ThemeSupportsDarkMode();
Boolean IsDarkMode();
// Returns the previous setting.
uint16_t SetDarkModeActive(uint16_t flag);
void InvertColorIfDark(RGBColor* color);
void InvertPaletteIfDark(Handle palette);
