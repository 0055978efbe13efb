/*
 * Computes the 256 palette entries by arithmetic in Entry instead of storing a table; both colour
 * searches call it for 0..255. Hexadecimal text goes through ReadHex to a number and from there to
 * an RGBColor, and the drawing calls end in RGBForeColor or RGBBackColor. Two shared switches, the
 * dark setting and the theme's support for it, start at 0xFFFF for undecided, and dark mode is on
 * while neither is zero. SetDarkModeActive and ResetDarkModeSupport free the theme brush cache
 * when they change a switch.
 */
#include "toolkit/drawing/IxelPalette.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelThemeBrushes.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelWindowDef.h"

namespace {
// Six levels 0x3333 apart with the brightest first, so cube index 0 is white.
const uint16_t kLevels[6] = {0xFFFF, 0xCCCC, 0x9999, 0x6666, 0x3333, 0x0000};
// The multiples of 0x1111 that kLevels lacks, so the ramps add shades the cube does not have.
const uint16_t kRamp[10] = {0xEEEE, 0xDDDD, 0xBBBB, 0xAAAA, 0x8888,
                            0x7777, 0x5555, 0x4444, 0x2222, 0x1111};
int16_t gLastPaletteFore = 0;
// The palette mode, worked out when a theme loads: it stays across resets while that theme does.
uint16_t gDarkSetting = 0xFFFF;
uint16_t gThemeDark = 0xFFFF;

void ResetPaletteState() {
  gLastPaletteFore = 0;
  if (GetCurrentTheme() == nullptr) ResetDarkModeSupport();
}
// The constant exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kPaletteStateReset = RegisterStateReset(StateLayer::kToolkit, ResetPaletteState);

// Indices 0..214 are a 6 x 6 x 6 cube with red as the slowest digit: 35 has the digits 0, 5, 5,
// which is full red. Cell 215 would be black, but the red ramp starts there, so black takes index
// 1 in place of that cell's cube colour. White is at both 0 and 255.
RGBColor Entry(int32_t i) {
  if (i == 1) return RGBColor{0, 0, 0};
  if (i <= 214) return RGBColor{kLevels[i / 36], kLevels[(i / 6) % 6], kLevels[i % 6]};
  if (i <= 224) return RGBColor{kRamp[i - 215], 0, 0};
  if (i <= 234) return RGBColor{0, kRamp[i - 225], 0};
  if (i <= 244) return RGBColor{0, 0, kRamp[i - 235]};
  if (i <= 254) return RGBColor{kRamp[i - 245], kRamp[i - 245], kRamp[i - 245]};
  return RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
}

// The value "%x" reads after one optional '#', and the number of characters after it.
uint32_t ReadHex(const char* text, size_t* length) {
  if (!text) {
    if (length) *length = 0;
    return 0;
  }
  if (*text == '#') ++text;
  // Counts all characters after the '#', hexadecimal or not; HexStringToRGB chooses its form by
  // this number.
  if (length) *length = std::strlen(text);
  unsigned int v = 0;
  if (std::sscanf(text, "%x", &v) != 1) v = 0;
  return v;
}

uint16_t Hi(uint32_t byte) { return static_cast<uint16_t>((byte & 0xFF) << 8); }
}  // namespace

uint16_t GetPaletteColor(int16_t n, RGBColor* out) {
  RGBColor c = Entry(n >= 1 && n <= 255 ? n : 1);
  if (out) *out = c;
  return c.blue;
}

void GetColorByIndex(int16_t n, RGBColor* out) {
  // Only the low byte counts: 256 gives entry 0 and -1 gives entry 255.
  if (out) *out = Entry(n & 0xFF);
}

void PaletteForeColor(int16_t n) {
  RGBColor want;
  GetPaletteColor(n, &want);
  PortRecord* p = CurrentPort();
  // Skips the colour call when the port already has this colour; without a port the call is still
  // made.
  if (!p || std::memcmp(&p->foreColor, &want, sizeof want) != 0) RGBForeColor(&want);
  gLastPaletteFore = n;
}

void PaletteBackColor(int16_t n) {
  RGBColor want;
  GetPaletteColor(n, &want);
  PortRecord* p = CurrentPort();
  if (!p || std::memcmp(&p->backColor, &want, sizeof want) != 0) RGBBackColor(&want);
}

int16_t GetLastPaletteForeColor() { return gLastPaletteFore; }

int16_t FindPaletteIndex(const RGBColor* c) {
  if (!c) return -1;
  // The search runs upward, so white gives 0 and not 255.
  for (int32_t i = 0; i < 256; ++i) {
    RGBColor e = Entry(i);
    if (e.red == c->red && e.green == c->green && e.blue == c->blue) return static_cast<int16_t>(i);
  }
  return -1;
}

int16_t RGBToIndex(const RGBColor* c) {
  if (!c) return 0;
  // 0x2FFFD is 3 * 0xFFFF, the largest possible distance. The strict comparison below keeps the
  // lowest index on a tie. The colour 0xFF00, 0, 0 is 255 away from entry 35 and gets that index.
  int32_t best = 0x2FFFD, index = 0;
  for (int32_t i = 0; i < 256; ++i) {
    RGBColor e = Entry(i);
    int32_t d = std::abs(c->red - e.red) + std::abs(c->green - e.green) + std::abs(c->blue - e.blue);
    if (d < best) {
      best = d;
      index = i;
    }
  }
  return static_cast<int16_t>(index);
}

int16_t HexStringToPaletteIndex(const char* text) {
  RGBColor c;
  ParseHexRGB(text, &c);
  return RGBToIndex(&c);
}

char* PaletteIndexToHexString(int16_t n, char* buffer) {
  RGBColor c;
  GetPaletteColor(n, &c);
  return RGBToHexString(&c, buffer);
}

void RGB24ToRGBColor(uint32_t packed, RGBColor* out) {
  if (out) *out = RGBColor{Hi(packed >> 16), Hi(packed >> 8), Hi(packed)};
}

void PackedToRGBColor(uint32_t packed, RGBColor* out) { RGB24ToRGBColor(packed, out); }

void ExpandRGB24(uint32_t packed, RGBColor* out) {
  // Multiplying by 257 repeats the byte in both halves: 0x80 becomes 0x8080.
  if (!out) return;
  *out = RGBColor{static_cast<uint16_t>(((packed >> 16) & 0xFF) * 257),
                  static_cast<uint16_t>(((packed >> 8) & 0xFF) * 257),
                  static_cast<uint16_t>((packed & 0xFF) * 257)};
}

uint32_t RGBColorToRGB24(const RGBColor* c) {
  if (!c) return 0;
  // Keeps the high byte of each component, which undoes both RGB24ToRGBColor and ExpandRGB24.
  return (static_cast<uint32_t>(c->red >> 8) << 16) | (static_cast<uint32_t>(c->green >> 8) << 8) |
         (c->blue >> 8);
}

void RGB24ToFloats(uint32_t packed, float* red, float* green, float* blue) {
  // Red takes all bits from 16 up, so the top byte of packed must be zero for a result within
  // 0..1.
  if (red) *red = static_cast<float>(packed >> 16) * 0.003921569f;
  if (green) *green = static_cast<float>((packed >> 8) & 0xFF) * 0.003921569f;
  if (blue) *blue = static_cast<float>(packed & 0xFF) * 0.003921569f;
}

uint32_t FloatsToRGB24(float red, float green, float blue) {
  // Truncates: 0.5 gives 127.5 and then 127. Components must lie in 0..1, as a larger one would
  // carry into the next byte.
  auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<double>(v) * 255.0)); };
  return (byte(red) << 16) + byte(green) * 256 + byte(blue);
}

// Short forms are not widened as in HexStringToRGB: "#F00" reads as 0x000F00. Of eight digits the
// last six count.
uint32_t HexStringToRGB24(const char* text) { return ReadHex(text, nullptr) & 0xFFFFFF; }

void ParseHexRGB(const char* text, RGBColor* out) {
  RGB24ToRGBColor(ReadHex(text, nullptr), out);
}

char* RGBToHexString(const RGBColor* c, char* buffer) {
  if (!c || !buffer) return buffer;
  std::snprintf(buffer, 8, "#%02X%02X%02X", c->red >> 8, c->green >> 8, c->blue >> 8);
  return buffer;
}

int16_t HexStringToRGB(const char* text, RGBColor* out, uint8_t* alpha) {
  size_t n = 0;
  uint32_t v = ReadHex(text, &n);
  RGBColor c{0, 0, 0};
  int16_t result = 0;
  // A single digit is repeated through all 16 bits, so "#8C0F" gives 0x8888, 0xCCCC, 0 and alpha
  // 15 * 17 = 255.
  auto nib = [&](int shift) { return static_cast<uint16_t>(((v >> shift) & 0xF) * 0x1111); };
  auto byte = [&](int shift) { return static_cast<uint16_t>(((v >> shift) & 0xFF) * 257); };
  uint8_t a = 0;
  if (n == 1) {
    c.red = c.green = c.blue = nib(0);
  } else if (n == 2) {
    c.red = c.green = c.blue = nib(4);
    a = static_cast<uint8_t>((v & 0xF) * 17);
    result = 1;
  } else if (n == 3) {
    // With 5 or 7 characters the shifts drop the first digit: "#12345" reads like "#2345".
    c = RGBColor{nib(8), nib(4), nib(0)};
  } else if (n == 4 || n == 5) {
    c = RGBColor{nib(12), nib(8), nib(4)};
    a = static_cast<uint8_t>((v & 0xF) * 17);
    result = 1;
  } else if (n == 6 || n == 7) {
    c = RGBColor{byte(16), byte(8), byte(0)};
  } else if (n >= 8) {
    c = RGBColor{byte(24), byte(16), byte(8)};
    a = static_cast<uint8_t>(v & 0xFF);
    result = 1;
  }
  if (out) *out = c;
  // Without an alpha digit the caller's alpha keeps its value, so a default can be set before the
  // call.
  if (result && alpha) *alpha = a;
  return result;
}

void RGBForeColor24(uint32_t packed) {
  RGBColor c;
  RGB24ToRGBColor(packed, &c);
  RGBForeColor(&c);
}
void ForeColorRGB24(uint32_t packed) { RGBForeColor24(packed); }
void RGBBackColor24(uint32_t packed) {
  RGBColor c;
  RGB24ToRGBColor(packed, &c);
  RGBBackColor(&c);
}
void BackColorRGB24(uint32_t packed) { RGBBackColor24(packed); }
void SetForeRGB(uint16_t r, uint16_t g, uint16_t b) {
  RGBColor c{r, g, b};
  RGBForeColor(&c);
}
void SetBackRGB(uint16_t r, uint16_t g, uint16_t b) {
  RGBColor c{r, g, b};
  RGBBackColor(&c);
}
void ForeColorGray(uint16_t level) { SetForeRGB(level, level, level); }
void BackColorGray(uint16_t level) { SetBackRGB(level, level, level); }

void UpdateDarkModeSupport() {
  // A setting already made through SetDarkModeActive survives the loading of a theme.
  if (gDarkSetting == 0xFFFF) gDarkSetting = 0;  // the platform never reports a dark mode
  Collection theme = GetThemeCollection();
  // With null for size and data the lookup only tests whether the item exists.
  gThemeDark = IsThemeMacLook() || GetCollectionItem(theme, FourCC("tval"), 8, nullptr, nullptr) == noErr ? 1 : 0;
}

void ResetDarkModeSupport() {
  if (gDarkSetting != 0xFFFF || gThemeDark != 0xFFFF) IxelFreeThemeBrushCache();  // the flat brushes follow the mode
  gDarkSetting = gThemeDark = 0xFFFF;
}

uint8_t ThemeSupportsDarkMode() { return static_cast<uint8_t>(gThemeDark & 0xFF); }
// Undecided counts as nonzero on both sides, so this is true until one of the switches becomes 0.
Boolean IsDarkMode() { return gThemeDark != 0 && gDarkSetting != 0; }

// Least form: frees the theme brush cache but flushes no theme picture cache.
uint16_t SetDarkModeActive(uint16_t flag) {
  uint16_t previous = gDarkSetting;
  // Compares low bytes only, so passing back a previous value of 0xFFFF works: it is stored as
  // 0x00FF, which is still nonzero.
  if ((flag & 0xFF) != (gDarkSetting & 0xFF)) {
    gDarkSetting = flag & 0xFF;
    IxelFreeThemeBrushCache();  // the flat brushes follow the mode
  }
  return previous;
}

void InvertColorIfDark(RGBColor* c) {
  if (!c || !IsDarkMode()) return;
  // The complement is its own inverse: a second call in the same mode restores the colour.
  c->red = static_cast<uint16_t>(0xFFFF - c->red);
  c->green = static_cast<uint16_t>(0xFFFF - c->green);
  c->blue = static_cast<uint16_t>(0xFFFF - c->blue);
}

void InvertPaletteIfDark(Handle palette) {
  if (!palette || !*palette || !IsDarkMode()) return;
  int32_t size = IxelGetHandleSize(palette);
  if (size < 16) return;
  int16_t count;
  std::memcpy(&count, *palette, 2);
  // The block is a 16-byte header that begins with the count, then 22-byte entries that begin with
  // three 16-bit components. The size bounds the loop as well as the count: 60 bytes hold two
  // entries, whatever the count says.
  for (int32_t i = 0; i < count && 16 + (i + 1) * 22 <= size; ++i) {
    auto* c = reinterpret_cast<uint16_t*>(*palette + 16 + i * 22);
    for (int k = 0; k < 3; ++k) {
      uint16_t v;
      std::memcpy(&v, c + k, 2);
      v = static_cast<uint16_t>(0xFFFF - v);
      std::memcpy(c + k, &v, 2);
    }
  }
}
