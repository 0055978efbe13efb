// Port colours: RGB foreground and background, the classic colour constants, the
// colour tables of the three port kinds and the inverse tables that map RGB to indices.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

enum : int32_t {
  kWhiteColor = 30,
  kBlackColor = 33,
  kYellowColor = 69,
  kMagentaColor = 137,
  kRedColor = 205,
  kCyanColor = 273,
  kGreenColor = 341,
  kBlueColor = 409,
};

struct ColorSpec {
  uint16_t value;
  RGBColor rgb;
};

// 256 entries in use (size field 256), room for 257, the last one zero.
struct ColorTable {
  int32_t ctSeed;
  int16_t ctFlags;
  int16_t ctSize;
  ColorSpec ctTable[257];
};
typedef ColorTable** CTabHandle;

// int32 seed, int16 resolution n, then (2^n)^3 cell indices and 2 spare bytes.
typedef Handle ITabHandle;

void RGBForeColor(const RGBColor* color);
// The colour of an 8 x 8 pattern of colour over background: the colour for a null or
// all-ones pattern, else each component weighted by the share of set bits.
void PatternAverageColor(const uint8_t* pattern, const RGBColor* color, const RGBColor* background, RGBColor* out);
void RGBBackColor(const RGBColor* color);
// A classic constant (0..415, slot = constant / 32) looked up in the port's table.
void ForeColor(int32_t color);
void BackColor(int32_t color);
void OpColor(const RGBColor* color);
// Returns the blue component (0 without a port, out unchanged).
uint16_t GetForeColor(RGBColor* out);
void GetBackColor(RGBColor* out);
// The entry of the current port's table; above its size black and 0, else the blue component.
uint16_t Index2Color(int32_t index, RGBColor* out);
// The nearest index for the current port.
int32_t Color2Index(const RGBColor* color);
// Builds an inverse table of n bits (3..5, else 5); nulls mean the standard table
// and the shared inverse table.
void MakeITable(CTabHandle table, ITabHandle inverse, int16_t resolution);
// Sets each entry's value field to the index of its colour through an inverse table of
// the reference table at that resolution, or through the shared one without a reference.
void MapColorTableToIndices(CTabHandle table, int16_t resolution, CTabHandle reference);
// The device palette map of 8-bit output: for each palette value its RGB colour and
// the current port's index of it; null resets the default index only.
void SetDevicePaletteMap(CTabHandle table);
const RGBColor* GetDevicePaletteRGB();
const uint8_t* GetDevicePaletteIndices();
const uint8_t* GetDevicePaletteDefaults();
// Per entry of the ink and grey palettes: the brightness map of 8-bit conversions.
const uint8_t* GetInkBrightnessMap();
const uint8_t* GetGreyBrightnessMap();
uint16_t GetColorTableEntry(CTabHandle table, int16_t index, RGBColor* out);
// The 'pltt' resource of the id as a new 'plt6' palette record; null when absent or short.
Handle GetNewPalette(int16_t id);
void RGBColorBytes(const RGBColor* color, uint8_t* red, uint8_t* green, uint8_t* blue);
// The tables of the standard, ink and grey ports (null before InitStandardColors).
CTabHandle GetStandardColorTable();
CTabHandle GetColorTableOfKind(int16_t portKind);
// For each standard index, the index nearest to its complement (null before start-up).
const uint8_t* GetInversionMap();
// Builds the tables, slots and inversion map once.
void InitStandardColors();
