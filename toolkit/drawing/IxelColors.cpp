/*
 * Turns RGB colours and the classic colour constants into palette indices for three kinds of port,
 * and back. InitStandardColors fills the standard, ink and grey tables first, then derives the
 * slot indices, the inversion map and the brightness maps from them. Ink and grey ports take an
 * index straight from brightness; other ports go through the shared inverse table, which
 * MakeITable sets up and CasePartagee fills cell by cell as colours are asked for. A one-colour
 * cache sits in front of that lookup and must be dropped when the shared table is set up again.
 */
#include "toolkit/drawing/IxelColors.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelQDRecord.h"

namespace {
constexpr int kSlots = 13;
// Stays across resets: colour tables and their inverse tables, built once.
CTabHandle gStandard = nullptr, gInk = nullptr, gGrey = nullptr;
// Entry of the standard table for each slot, found by InitStandardColors. Its search skips slots 9
// and 11, which stay 0.
int32_t gStandardSlots[kSlots] = {};
// Fixed entries of the ink table by slot, where entry 0 is white and 255 black. The grey table
// runs the other way, so outside slots 9 and 11 the two lists add up to 255: slot 6 gives 170 here
// and 85 there, and both are the grey 21845.
const int32_t kInkSlots[kSlots] = {0, 255, 85, 159, 85, 95, 170, 63, 85, 0, 170, 0, 170};
const int32_t kGreySlots[kSlots] = {255, 0, 170, 96, 170, 160, 85, 192, 170, 0, 85, 0, 85};
uint8_t gInversion[256];
bool gInversionReady = false;

// Stays across resets: colour tables and their inverse tables, built once.
ITabHandle gShared = nullptr;
RGBColor gDeviceRGB[256];
uint8_t gDeviceIndex[256];
// SetDevicePaletteMap fills the first 256 bytes with the current port's index of black; the 257th
// is left alone.
uint8_t gDeviceDefault[257];
uint8_t gInkBrightness[256], gGreyBrightness[256];
// Guards a cache of the last colour looked up in the shared table. It must go false whenever that
// table is set up again, or the old index would be returned for the same colour.
bool gCacheValid = false;
RGBColor gCacheColor;
int32_t gCacheIndex = 0;

// The handle comes cleared, so entry 256, which InitStandardColors does not fill, stays zero and
// reads as black.
CTabHandle NewTable(OSType tag, int32_t seed) {
  auto t = reinterpret_cast<CTabHandle>(IxelNewHandleClear(sizeof(ColorTable), tag));
  if (!t) return nullptr;
  (*t)->ctSeed = seed;
  (*t)->ctSize = 256;
  return t;
}

// The built-in standard palette: its stored big-endian form (the application palette with
// entry 1 black and entry 255 white) copied into a 'ppal' handle and unpacked.
Handle StandardPalette() {
  // A 16-byte header, then 16 bytes an entry: entry 255 starts at 16 + 16 * 255 = 4096 and ends at
  // 4112, the size asked for.
  Handle stored = IxelNewHandleClear(16 + 256 * 16, FourCC("ppal"));
  if (stored == nullptr) return nullptr;
  auto* b = reinterpret_cast<uint8_t*>(*stored);
  auto put16 = [](uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v >> 8);
    at[1] = static_cast<uint8_t>(v);
  };
  put16(b, 256);
  for (int32_t i = 0; i < 256; ++i) {
    RGBColor c;
    GetColorByIndex(static_cast<int16_t>(i), &c);
    uint8_t* e = b + 16 + 16 * i;
    put16(e, c.red);
    put16(e + 2, c.green);
    put16(e + 4, c.blue);
    put16(e + 6, 0x1502);  // usage; tolerance 0
    e[10] = i == 0 || i == 255 ? 0x95 : 0x15;
    e[11] = 0x02;
  }
  Handle palette = UnpackPalette(stored, 1);
  // The stored form is scratch. The unpacked palette is left to the caller, and InitStandardColors
  // disposes it once done.
  IxelDisposeHandle(stored);
  return palette;
}

// Mean of the components scaled to 0..255: white gives 196605 / 768 = 255. A grey of 257 * i comes
// back as exactly i, which the ink and grey indices rely on.
int32_t Brightness(const RGBColor& c) { return (c.red + c.green + c.blue) / 768; }

// Components run from 0 to 65535; a hue of -1 marks black and greys, which have none.
struct Hsv {
  int32_t h, s, v;
};

// The hue is a position on a circle of six sectors of 10922.5 each: pure green is at 2 (21845),
// pure blue at 4 (43690) and pure red at 6 (65535), right beside 0.
Hsv ToHsv(const RGBColor& c) {
  int32_t r = c.red, g = c.green, b = c.blue;
  int32_t mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
  int32_t mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
  if (mx == 0) return Hsv{-1, 0, 0};
  int32_t s = static_cast<int32_t>(65535.0f * static_cast<float>(mx - mn) / static_cast<float>(mx));
  // Saturation is zero just when all components are equal, so leaving here keeps d below from
  // being a zero divisor.
  if (s == 0) return Hsv{-1, 0, mx};
  float d = static_cast<float>(mx - mn);
  float rc = (mx - r) / d, gc = (mx - g) / d, bc = (mx - b) / d;
  float sector;
  // The largest component picks the third of the circle and the smallest the half of it. Yellow
  // has r == mx and gc = 0, so it lands on 1; magenta has g == mn and bc = 0, so it lands on 5.
  if (r == mx) sector = (g == mn) ? 5 + bc : 1 - gc;
  else if (g == mx) sector = (b != mn) ? 3 - bc : 1 + rc;
  else sector = (r == mn) ? 3 + gc : 5 - rc;
  return Hsv{static_cast<int32_t>(sector * 10922.5f), s, mx};
}

// A table's entries as plain columns, so that the distances to all of them are taken in one
// straight pass.
struct ColonnesTable {
  int32_t count = 0;
  int32_t hues[256] = {}, saturations[256] = {}, values[256] = {};
};

void LitColonnes(CTabHandle table, ColonnesTable* c) {
  // The columns hold 256 entries, so a larger size field is cut to fit them.
  c->count = std::min<int32_t>((*table)->ctSize, 256);
  for (int32_t i = 0; i < c->count; ++i) {
    Hsv en = ToHsv((*table)->ctTable[i].rgb);
    c->hues[i] = en.h;
    c->saturations[i] = en.s;
    c->values[i] = en.v;
  }
}

// The entry an inverse table of n bits a component holds for the cell (i, j, k): the first
// entry at the least distance.
uint8_t ChoixCase(const ColonnesTable& c, int32_t n, int32_t i, int32_t j, int32_t k) {
  // The middle of the cell along one component: with n = 5, cell 0 gives 1024 and cell 31 gives
  // 64512.
  auto comp = [n](int32_t x) {
    int32_t v = (2 * x + 1) << (15 - n);
    return static_cast<uint16_t>(v > 65535 ? 65535 : v);
  };
  Hsv cell = ToHsv(RGBColor{comp(i), comp(j), comp(k)});
  // Distances are taken both ways, so that brighter or more saturated entries count too
  // (white must map to white); a grey on either side leaves the hue out.
  int32_t best = 2000000, pick = 0;
  // The starting best is above the largest possible distance (131071), so entry 0 is taken at
  // first and replaced by a strictly nearer one. Equal distances keep the lower index, and an
  // empty table gives 0.
  if (cell.h < 0) {
    for (int32_t e = 0; e < c.count; ++e) {
      const int32_t d = std::abs(cell.s - c.saturations[e]) + std::abs(cell.v - c.values[e]);
      if (d < best) best = d, pick = e;
    }
  } else {
    for (int32_t e = 0; e < c.count; ++e) {
      int32_t ds = std::abs(cell.s - c.saturations[e]), dv = std::abs(cell.v - c.values[e]);
      int32_t dh = std::abs(cell.h - c.hues[e]);
      // Hue wraps round: 65000 and 500 are 64500 apart in plain numbers but 1036 apart on the
      // circle.
      dh = std::min(dh, 65536 - dh);
      // Between two real colours the hue difference counts four times as much as saturation or
      // value, so a darker red is preferred to an equally bright orange.
      const int32_t d = c.hues[e] < 0 ? dv + ds : ds / 2 + dv / 2 + 2 * dh;
      if (d < best) best = d, pick = e;
    }
  }
  return static_cast<uint8_t>(pick);
}

// Stays across resets, with gShared: the shared inverse table's entries, its bits and the
// cells picked so far. A cell is picked the first time it is read (a start reads a few
// dozen of its 32768 cells, and picking them all took a tenth of a second of each start).
ColonnesTable gColonnesPartagees;
int32_t gBitsPartages = 5;
// One bit for each of the 32768 cells of a 5-bit table, set once that cell holds its entry.
// Coarser tables use the front part.
uint8_t gCasesPartagees[(1 << 15) / 8];

// The shared table's entry for a cell, picked now when it is read for the first time.
uint8_t CasePartagee(int32_t cell) {
  const int32_t n = gBitsPartages, side = 1 << n;
  // The cells start after 6 bytes of seed and resolution. A cell out of range, or a handle too
  // small for the resolution, gives index 0 instead of a read past the end.
  if (cell < 0 || cell >= side * side * side || IxelGetHandleSize(gShared) < side * side * side + 6) return 0;
  auto* cells = reinterpret_cast<uint8_t*>(*gShared) + 6;
  uint8_t& bits = gCasesPartagees[cell >> 3];
  const uint8_t bit = static_cast<uint8_t>(1u << (cell & 7));
  if ((bits & bit) == 0) {
    // The cell number is taken apart again into red, green and blue steps: with n = 5, cell 31744
    // is 31, 0, 0, the strongest red.
    cells[cell] = ChoixCase(gColonnesPartagees, n, cell >> (2 * n), (cell >> n) & (side - 1), cell & (side - 1));
    bits = static_cast<uint8_t>(bits | bit);
  }
  return cells[cell];
}

// Sets up the shared table on first use. It stays null while there is no standard table, and the
// index is then 0.
int32_t LookupShared(const RGBColor& c) {
  if (!gShared) {
    MakeITable(nullptr, nullptr, 5);
    gCacheValid = false;
  }
  if (!gShared) return 0;
  if (gCacheValid && std::memcmp(&gCacheColor, &c, sizeof c) == 0) return gCacheIndex;
  // The top five bits of each component, red highest: 0xFFFF, 0, 0 gives 31 << 10 = 31744. Colours
  // that agree in those bits share one index.
  int32_t cell = ((c.red >> 11) << 10) + ((c.green >> 11) << 5) + (c.blue >> 11);
  int32_t index = CasePartagee(cell);
  gCacheColor = c;
  gCacheIndex = index;
  gCacheValid = true;
  return index;
}

// Finds the colour by slot, not by distance: red, 205, is slot 205 >> 5 = 6. The constant is
// stored in the port even when it has no slot, and the index and colour then stay as they were.
void SetColorOf(PortRecord* p, int32_t constant, bool fore) {
  if (fore) p->fgColor = constant;
  else p->bkColor = constant;
  int32_t slot = constant >> 5;
  if (!gStandard || slot < 0 || slot >= kSlots) return;  // constants outside 0..415 have no slot
  CTabHandle table = gStandard;
  int32_t index = gStandardSlots[slot];
  if (p->portKind == kPortInk) {
    table = gInk;
    index = kInkSlots[slot];
  } else if (p->portKind == kPortGrey) {
    table = gGrey;
    index = kGreySlots[slot];
  }
  RGBColor c = (*table)->ctTable[index].rgb;
  if (fore) {
    p->foreIndex = index;
    p->foreColor = c;
    // A classic colour also makes the port's colour opaque again; RGBForeColor and RGBBackColor
    // leave the alpha alone.
    p->foreAlpha = 255;
  } else {
    p->backIndex = index;
    p->backColor = c;
    p->backAlpha = 255;
  }
}
}  // namespace

// Works on the port given, whichever is current, and does no logging or picture recording, unlike
// ForeColor and BackColor.
void SetPortColorConstant(PortRecord* port, int32_t constant, bool fore) {
  if (port) SetColorOf(port, constant, fore);
}

void RGBForeColor(const RGBColor* c) {
  if (!c) return;
  if (CallIsRecorded()) IxelDrawLogAppend("RGBForeColor %u %u %u", c->red, c->green, c->blue);
  RecordPictWords(0x1A, {c->red, c->green, c->blue});
  PortRecord* p = CurrentPort();
  if (!p) return;
  // The index is chosen for the kind of the current port, while the exact RGB is kept beside it,
  // so nothing is rounded to the palette in foreColor.
  p->foreIndex = Color2Index(c);
  p->foreColor = *c;
}

void RGBBackColor(const RGBColor* c) {
  if (!c) return;
  if (CallIsRecorded()) IxelDrawLogAppend("RGBBackColor %u %u %u", c->red, c->green, c->blue);
  RecordPictWords(0x1B, {c->red, c->green, c->blue});
  PortRecord* p = CurrentPort();
  if (!p) return;
  p->backIndex = Color2Index(c);
  p->backColor = *c;
}

void ForeColor(int32_t color) {
  if (CallIsRecorded()) IxelDrawLogAppend("ForeColor %d", color);
  RecordPictLong(0x0E, color);
  if (PortRecord* p = CurrentPort()) SetColorOf(p, color, true);
}

void BackColor(int32_t color) {
  if (CallIsRecorded()) IxelDrawLogAppend("BackColor %d", color);
  RecordPictLong(0x0F, color);
  if (PortRecord* p = CurrentPort()) SetColorOf(p, color, false);
}

void OpColor(const RGBColor* color) {
  PortRecord* p = CurrentPort();
  if (p && color) p->opColor = *color;
}

uint16_t GetForeColor(RGBColor* out) {
  PortRecord* p = CurrentPort();
  if (!p) return 0;
  if (out) *out = p->foreColor;
  return p->foreColor.blue;
}

void GetBackColor(RGBColor* out) {
  PortRecord* p = CurrentPort();
  if (p && out) *out = p->backColor;
}

uint16_t Index2Color(int32_t index, RGBColor* out) {
  PortRecord* p = CurrentPort();
  CTabHandle table = GetColorTableOfKind(p ? p->portKind : static_cast<int16_t>(kPortOrdinary));
  // An index equal to the size passes: entry 256 is the spare zero entry, so it reads as black
  // too.
  if (!table || index < 0 || index > (*table)->ctSize) {
    if (out) *out = RGBColor{0, 0, 0};
    return 0;
  }
  RGBColor c = (*table)->ctTable[index].rgb;
  if (out) *out = c;
  return c.blue;
}

// Ink indices grow with darkness and grey ones with light: the grey 0x8080 has brightness 128, so
// it is 127 on an ink port and 128 on a grey one. Neither needs the inverse table.
int32_t Color2Index(const RGBColor* color) {
  if (!color) return 0;
  PortRecord* p = CurrentPort();
  int16_t kind = p ? p->portKind : static_cast<int16_t>(kPortOrdinary);
  if (kind == kPortInk) return 255 - Brightness(*color);
  if (kind == kPortGrey) return Brightness(*color);
  return LookupShared(*color);
}

// An inverse table of the caller's is filled completely here. The shared one gets its header and a
// copy of the palette's columns, and its cells wait for CasePartagee; later changes to the palette
// are not seen until this runs again.
void MakeITable(CTabHandle table, ITabHandle inverse, int16_t resolution) {
  if (!table) table = gStandard;
  if (!table) return;
  const bool shared = !inverse;
  if (shared) {
    if (!gShared) gShared = IxelNewHandleClear(8, FourCC("Aco1"));
    inverse = gShared;
  }
  if (!inverse) return;
  int32_t n = resolution >= 3 && resolution <= 5 ? resolution : 5;
  int32_t side = 1 << n;
  int32_t cells = side * side * side;
  IxelSetHandleSize(inverse, cells + 8);
  // The size is read back to learn whether the growth succeeded; if not, the cells are left
  // unwritten.
  if (IxelGetHandleSize(inverse) < cells + 8) return;
  int32_t seed = (*table)->ctSeed;
  std::memcpy(*inverse, &seed, 4);
  int16_t bits = static_cast<int16_t>(n);
  std::memcpy(*inverse + 4, &bits, 2);
  if (shared) {
    // Its cells are picked as they are read, from the entries as they are now.
    LitColonnes(table, &gColonnesPartagees);
    gBitsPartages = n;
    // Clearing the bits makes each cell be picked afresh, so indices from an earlier palette are
    // not reused.
    std::memset(gCasesPartagees, 0, sizeof gCasesPartagees);
    gCacheValid = false;
    return;
  }
  ColonnesTable colonnes;
  // At 5 bits this takes 32768 cells times up to 256 entries, over eight million distances.
  LitColonnes(table, &colonnes);
  auto* out = reinterpret_cast<uint8_t*>(*inverse) + 6;
  for (int32_t i = 0; i < side; ++i)
    for (int32_t j = 0; j < side; ++j)
      for (int32_t k = 0; k < side; ++k) out[(i << (2 * n)) + (j << n) + k] = ChoixCase(colonnes, n, i, j, k);
}

void MapColorTableToIndices(CTabHandle table, int16_t resolution, CTabHandle reference) {
  if (!table) return;
  int32_t n = resolution >= 3 && resolution <= 5 ? resolution : 5;
  ITabHandle inverse = nullptr;
  if (reference) {
    inverse = IxelNewHandleClear(8, FourCC("Aco2"));
    if (inverse) MakeITable(reference, inverse, static_cast<int16_t>(n));
  } else {
    if (!gShared) {
      MakeITable(nullptr, nullptr, 5);
      gCacheValid = false;
    }
    inverse = gShared;
    // The shared table is read at 5 bits here, whatever resolution was asked for.
    n = 5;
  }
  int32_t count = (*table)->ctSize;
  if (count > 256) count = 256;
  bool usable = inverse && IxelGetHandleSize(inverse) >= (1 << (3 * n)) + 6;
  for (int32_t i = 0; i < count; ++i) {
    const RGBColor& c = (*table)->ctTable[i].rgb;
    int32_t cell = ((c.red >> (16 - n)) << (2 * n)) + ((c.green >> (16 - n)) << n) + (c.blue >> (16 - n));
    // Shared cells must be read through CasePartagee, since one not yet picked holds no valid
    // index. Without a usable inverse table the value becomes 0.
    const uint8_t value = !usable ? 0 : inverse == gShared ? CasePartagee(cell) : static_cast<uint8_t>((*inverse)[6 + cell]);
    (*table)->ctTable[i].value = value;
  }
  // The table made for a reference belongs to this call; the shared one stays for later lookups.
  if (reference && inverse) IxelDisposeHandle(inverse);
}

void SetDevicePaletteMap(CTabHandle table) {
  if (!table) {
    gDeviceDefault[0] = static_cast<uint8_t>(gStandard ? (*gStandard)->ctSize - 1 : 255);
    gDeviceDefault[1] = 0;
    return;
  }
  PortRecord* p = CurrentPort();
  int16_t kind = p ? p->portKind : static_cast<int16_t>(kPortOrdinary);
  RGBColor black{0, 0, 0};
  // Black in the current port's own terms: 255 for ink, 0 for grey, otherwise the nearest standard
  // entry.
  uint8_t d = kind == kPortInk ? 255 : kind == kPortGrey ? 0 : static_cast<uint8_t>(LookupShared(black));
  std::memset(gDeviceDefault, d, 256);
  int32_t count = (*table)->ctSize;
  if (count > 255) count = 255;
  for (int32_t i = 0; i <= count; ++i) {
    const ColorSpec& e = (*table)->ctTable[i];
    // The entry's value field names the palette position, unless it is beyond 255 or the table's
    // flags are negative; then its place in the table counts. Either way v stays within 0..255,
    // and of two entries with one value the later wins.
    int32_t v = (e.value >= 256 || (*table)->ctFlags < 0) ? i : e.value;
    gDeviceRGB[v] = e.rgb;
    gDeviceIndex[v] = static_cast<uint8_t>(Color2Index(&e.rgb));
  }
}

// These getters return the file's own arrays, so a pointer kept by the caller sees the next
// SetDevicePaletteMap.
const RGBColor* GetDevicePaletteRGB() { return gDeviceRGB; }
const uint8_t* GetDevicePaletteIndices() { return gDeviceIndex; }
const uint8_t* GetDevicePaletteDefaults() { return gDeviceDefault; }
const uint8_t* GetInkBrightnessMap() { return gInkBrightness; }
const uint8_t* GetGreyBrightnessMap() { return gGreyBrightness; }

// A refused index returns 0 and leaves out unchanged, where Index2Color writes black. A return of
// 0 can also be a real colour without blue.
uint16_t GetColorTableEntry(CTabHandle table, int16_t index, RGBColor* out) {
  if (!table || index < 0 || index > 256) return 0;
  RGBColor c = (*table)->ctTable[index].rgb;
  if (out) *out = c;
  return c.blue;
}

Handle GetNewPalette(int16_t id) {
  Handle stored = GetResource(FourCC("pltt"), id);
  if (stored == nullptr) return nullptr;
  // Detached before disposal, so that the resource map does not keep a handle that has been freed.
  DetachResource(stored);
  Handle palette = UnpackPalette(stored, 1);
  IxelDisposeHandle(stored);
  return palette;
}

// Keeps the high byte, without rounding: 0x12FF gives 0x12. Null outputs are skipped one by one.
void RGBColorBytes(const RGBColor* c, uint8_t* red, uint8_t* green, uint8_t* blue) {
  if (!c) return;
  if (red) *red = static_cast<uint8_t>(c->red >> 8);
  if (green) *green = static_cast<uint8_t>(c->green >> 8);
  if (blue) *blue = static_cast<uint8_t>(c->blue >> 8);
}

CTabHandle GetStandardColorTable() { return gStandard; }

CTabHandle GetColorTableOfKind(int16_t portKind) {
  return portKind == kPortInk ? gInk : portKind == kPortGrey ? gGrey : gStandard;
}

const uint8_t* GetInversionMap() { return gInversionReady ? gInversion : nullptr; }

void InitStandardColors() {
  if (gStandard) return;
  gStandard = NewTable(FourCC("AcM1"), 598);
  gInk = NewTable(FourCC("AcM3"), 606);
  gGrey = NewTable(FourCC("AcM3"), 606);
  if (!gStandard || !gInk || !gGrey) return;
  Handle palette = StandardPalette();
  if (palette == nullptr) {
    IxelErreur("IXEL resources are not up to date. Missing standard palette.");
    ExitUnlessEmbedded();
    return;
  }
  // The entries follow directly after the palette record's header.
  const auto* colours = reinterpret_cast<const QDPaletteEntry*>(reinterpret_cast<const QDPaletteMem*>(*palette) + 1);
  for (int32_t i = 0; i < 256; ++i) {
    (*gStandard)->ctTable[i] = ColorSpec{static_cast<uint16_t>(i), colours[i].rgb};
    // 257 * 255 is 65535, so both ramps reach full black and full white exactly.
    uint16_t ink = static_cast<uint16_t>(65535 - 257 * i), grey = static_cast<uint16_t>(257 * i);
    (*gInk)->ctTable[i] = ColorSpec{static_cast<uint16_t>(i), RGBColor{ink, ink, ink}};
    (*gGrey)->ctTable[i] = ColorSpec{static_cast<uint16_t>(i), RGBColor{grey, grey, grey}};
  }
  // Slots: the first entry reaching the smallest value of each measure.
  auto greyDistance = [](const RGBColor& c, int32_t g) {
    return std::abs(g - c.red) + std::abs(g - c.green) + std::abs(g - c.blue);
  };
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    if (slot == 9 || slot == 11) continue;
    int64_t best = INT64_MAX;
    for (int32_t i = 0; i < 256; ++i) {
      const RGBColor& c = (*gStandard)->ctTable[i].rgb;
      int64_t r = c.red, g = c.green, b = c.blue, m;
      // Each measure is smallest for the wanted colour, and the added constants just keep it from
      // going negative. Slot 2 seeks yellow: 65535, 65535, 0 gives 0 - 131070 + 131070 = 0. Slots
      // 3, 5 and 7 seek fixed greys.
      switch (slot) {
        case 0: m = 3 * 65535 - (r + g + b); break;
        case 1: m = r + g + b; break;
        case 2: m = b - g - r + 131070; break;
        case 3: m = greyDistance(c, 0x6000); break;
        case 4: m = g - b - r + 131070; break;
        case 5: m = greyDistance(c, 0xA000); break;
        case 6: m = b + g - r + 65535; break;
        case 7: m = greyDistance(c, 0xC000); break;
        case 8: m = r - b - g + 131070; break;
        case 10: m = b + r - g + 65535; break;
        default: m = g + r - b + 65535; break;
      }
      if (m < best) {
        best = m;
        gStandardSlots[slot] = i;
      }
    }
  }
  for (int32_t i = 0; i < 256; ++i) {
    const RGBColor& c = (*gStandard)->ctTable[i].rgb;
    int32_t best = INT32_MAX;
    for (int32_t j = 0; j < 256; ++j) {
      const RGBColor& e = (*gStandard)->ctTable[j].rgb;
      // Each term is the complement less the candidate, so it is zero when the two components add
      // up to 65535: black pairs with white.
      int32_t d = std::abs(65535 - c.red - e.red) + std::abs(65535 - c.green - e.green) +
                  std::abs(65535 - c.blue - e.blue);
      if (d < best) {
        best = d;
        gInversion[i] = static_cast<uint8_t>(j);
      }
    }
  }
  gInversionReady = true;
  for (int32_t i = 0; i < 256; ++i) {
    RGBColor ink = (*gInk)->ctTable[i].rgb, grey = (*gGrey)->ctTable[i].rgb;
    RGBColor inkComplement{static_cast<uint16_t>(65535 - ink.red), static_cast<uint16_t>(65535 - ink.green),
                           static_cast<uint16_t>(65535 - ink.blue)};
    RGBColor greyComplement{static_cast<uint16_t>(65535 - grey.red), static_cast<uint16_t>(65535 - grey.green),
                            static_cast<uint16_t>(65535 - grey.blue)};
    // With these ramps the ink map works out as 255 - i and the grey map as i, so both give the
    // lightness of the entry: entry 0 is 255 for ink and 0 for grey.
    gInkBrightness[i] = static_cast<uint8_t>(255 - Brightness(inkComplement));
    gGreyBrightness[i] = static_cast<uint8_t>(255 - Brightness(greyComplement));
  }
  IxelDisposeHandle(palette);
}

// Reads the standard table whatever the current port's kind. A return of 0 means no table, no out
// or a constant outside the slots, and out is not written.
Boolean ClassicColorRGB(int32_t constant, RGBColor* out) {
  int32_t slot = constant >> 5;
  if (!gStandard || !out || slot < 0 || slot >= kSlots) return 0;
  int32_t index = gStandardSlots[slot];
  if (index < 0 || index > (*gStandard)->ctSize) {
    *out = RGBColor{0, 0, 0};
    return 1;
  }
  *out = (*gStandard)->ctTable[index].rgb;
  return 1;
}

void PatternAverageColor(const uint8_t* pattern, const RGBColor* color, const RGBColor* background, RGBColor* out) {
  // A null pattern counts as all 64 bits set, which makes mix return the colour unchanged.
  int32_t n = 64;
  if (pattern != nullptr) {
    n = 0;
    for (int i = 0; i < 8; ++i) n += __builtin_popcount(pattern[i]);
  }
  // A checkerboard has 32 bits set, so white over black gives 65535 * 32 / 64 = 32767. The largest
  // sum, 65535 * 64, fits an int32.
  auto mix = [n](uint16_t c, uint16_t b) {
    return static_cast<uint16_t>((static_cast<int32_t>(c) * n + static_cast<int32_t>(b) * (64 - n)) / 64);
  };
  *out = RGBColor{mix(color->red, background->red), mix(color->green, background->green),
                  mix(color->blue, background->blue)};
}
