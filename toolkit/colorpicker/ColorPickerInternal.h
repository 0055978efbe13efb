// Parts of the colour picker shared with its tests.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

constexpr int16_t kPickerMaxRecent = 16;
constexpr uint16_t kPickerSettingsVersion = 257;

enum : int16_t {
  kPickerModeButton = 1,
  kPickerField = 2,
  kPickerSlider = 3,
  kPickerGrid = 4,
  kPickerSelector = 5,
  kPickerSwatch = 6,
  kPickerRed = 8,
  kPickerGreen = 10,
  kPickerBlue = 12,
  kPickerHue = 14,
  kPickerSaturation = 16,
  kPickerLightness = 18,
  kPickerHtml = 20,
  kPickerCancelItem = 21,
  kPickerOKItem = 22,
  kPickerNoneItem = 23,
  kPickerItemCount = 23,
};

struct ColorPickerSettings {
  int16_t sliderMode;     // 0 lightness, 1 saturation, 2 hue on the slider
  int16_t paletteChoice;  // 0 caller's, 1 recent, 2 port table, 3 ink table
  int16_t recentCount;
  RGBColor recent[kPickerMaxRecent];  // most recent first
};

// Conversions in 0..1; a saturation of 0 gives the grey of the lightness.
void RGBToHSL(const float rgb[3], float hsl[3]);
void HSLToRGB(const float hsl[3], float rgb[3]);

// Rows and columns of the swatch grid for n colours (0 and 0 for none).
void PaletteGridLayout(int32_t n, int32_t* rows, int32_t* columns);

// "WixelColorPicker.pref" in the preferences folder (made when missing); false without one.
bool ColorPickerSettingsPath(char* buffer, int32_t size);
// False when the file is missing, short or of another version (settings then untouched).
bool ReadColorPickerSettings(const char* path, ColorPickerSettings* settings);
bool WriteColorPickerSettings(const char* path, const ColorPickerSettings* settings);
// The colour becomes entry 0; an entry with the same high bytes is dropped first.
void PushRecentColor(ColorPickerSettings* settings, const RGBColor* color);

// While the picker is open: its drawing surface (the dialog's port, placed at the dialog's
// global position) and the text of an item; null or empty when closed.
PortRecord* GetColorPickerPort();
const char* GetColorPickerItemText(int16_t item);
void GetColorPickerItemRect(int16_t item, Rect* out);
