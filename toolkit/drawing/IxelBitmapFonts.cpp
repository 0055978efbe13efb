#include "toolkit/core/IxelSaturate.h"
#include "toolkit/drawing/IxelBitmapFonts.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/drawing/PictPlayerInternal.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/resources/IxelResources.h"

namespace {
// ---- Font strikes ----------------------------------------------------------------

struct FontKey {
  int16_t size = -1;
  int16_t font = -1;
  int16_t resId = -1;
  int16_t strike = -1;
};

struct FontSlot {
  FontKey key;
  Handle data = nullptr;
};

FontSlot gCurrent, gSystem, gRecent[3];
int gNextRecent = 0;
BitmapFontHeader gHeader;

int16_t BE16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

void ForgetStrikes() {
  gCurrent = FontSlot{};
  gSystem = FontSlot{};
  for (FontSlot& s : gRecent) s = FontSlot{};
  gNextRecent = 0;
  gHeader = BitmapFontHeader{};
}

// Reads the header of the strike's data into gHeader, swapping the location table to native
// order on first use; false when the data is shorter than its tables.
bool ReadHeader(Handle data) {
  if (data == nullptr || *data == nullptr) return false;
  int32_t size = IxelGetHandleSize(data);
  if (size < 26) return false;
  uint8_t* p = reinterpret_cast<uint8_t*>(*data);
  BitmapFontHeader h{};
  int16_t* fields[13] = {&h.fontType, &h.firstChar, &h.lastChar, &h.widMax, &h.kernMax,
                         &h.nDescent, &h.fRectWidth, &h.fRectHeight, &h.owTLoc, &h.ascent,
                         &h.descent, &h.leading, &h.rowWords};
  for (int i = 0; i < 13; i++) *fields[i] = BE16(p + 2 * i);
  bool swapped = (p[2] & 0x80) != 0;
  h.firstChar = static_cast<int16_t>(h.firstChar & 0x7FFF);
  // A strike whose tables run past its data is not used.
  int32_t glyphs = h.lastChar - h.firstChar;
  int64_t bitsSize = static_cast<int64_t>(h.rowWords) * 2 * h.fRectHeight;
  if (glyphs < 0 || h.rowWords < 0 || h.fRectHeight < 0 || h.ascent < 0 || h.descent < 0 ||
      26 + bitsSize + 4 * static_cast<int64_t>(glyphs + 3) > size)
    return false;
  h.bits = p + 26;
  uint8_t* loc = p + 26 + bitsSize;
  if (!swapped) {
    for (int32_t i = 0; i < glyphs + 3; i++) {
      uint16_t v = static_cast<uint16_t>((loc[2 * i] << 8) | loc[2 * i + 1]);
      std::memcpy(loc + 2 * i, &v, 2);
    }
    p[2] |= 0x80;
  }
  h.locations = reinterpret_cast<const uint16_t*>(loc);
  h.widths = loc + 2 * (glyphs + 3);
  // The location table must not point past the strike's rows.
  int32_t rowBits = h.rowWords * 16;
  for (int32_t i = 0; i < glyphs + 3; i++)
    if (h.locations[i] > rowBits) return false;
  h.data = data;
  gHeader = h;
  return true;
}

bool MakeCurrent(const FontSlot& slot) {
  if (slot.key.resId < 0 || !ReadHeader(slot.data)) return false;
  gCurrent = slot;
  return true;
}

bool SameKey(const FontKey& k, int16_t size, int16_t font) {
  return k.resId >= 0 && k.size == size && k.font == font;
}

// The closest strike of the family: the largest smaller one, else the smallest larger one.
Handle BestStrike(int16_t font, int16_t size, int16_t* idOut) {
  ResType type = FourCC("FONT");
  int16_t n = CountResources(type);
  int16_t bestIndex = 0, bestId = 0;
  int32_t best = 0x7FFFFFFF;
  for (int16_t i = 1; i <= n; i++) {
    int16_t id = 0;
    GetIndResInfo(type, i, &id, nullptr);
    int16_t strike = static_cast<int16_t>(id & 0x7F);
    if ((id >> 7) != font || strike == 0) continue;
    int32_t distance = strike <= size ? size - strike : 100 + (strike - size);
    if (distance < best) {
      best = distance;
      bestIndex = i;
      bestId = id;
      if (distance == 0) break;
    }
  }
  if (bestIndex != 0) {
    *idOut = bestId;
    return GetIndResource(type, bestIndex);
  }
  *idOut = 12;
  return GetResource(type, 12);
}

// ---- Glyph cache -------------------------------------------------------------------

struct GlyphCacheEntry {
  int32_t key;
  uint32_t lastUse;
  Handle image;
};
static_assert(sizeof(GlyphCacheEntry) == 16, "GlyphCacheEntry is 16 bytes");

constexpr int32_t kCacheEntries = 1023;
constexpr int32_t kCacheBytes = 400000;
constexpr int32_t kCacheImageMax = kCacheBytes / 16;
constexpr uint32_t kSweepTicks = 3600;

// Stays across resets: loaded glyphs, swept by age and flushed by ResetBitmapFontCache.
Handle gCache = nullptr;
int32_t gCacheCount = 0;
int32_t gCacheBytes = 0;
int32_t gCacheMaxCount = 0;
int32_t gCacheMaxBytes = 0;
uint32_t gLastSweep = 0;

GlyphCacheEntry* Entries() { return gCache ? reinterpret_cast<GlyphCacheEntry*>(*gCache) : nullptr; }

void RemoveEntry(int32_t i) {
  GlyphCacheEntry* e = Entries();
  gCacheBytes -= IxelGetHandleSize(e[i].image);
  IxelDisposeHandle(e[i].image);
  std::memmove(&e[i], &e[i + 1], sizeof(GlyphCacheEntry) * static_cast<size_t>(gCacheCount - i - 1));
  gCacheCount--;
  std::memset(&e[gCacheCount], 0, sizeof(GlyphCacheEntry));
}

void EvictLeastRecent() {
  GlyphCacheEntry* e = Entries();
  int32_t oldest = -1;
  for (int32_t i = 0; i < gCacheCount; i++)
    if (e[i].key != 0 && (oldest < 0 || e[i].lastUse < e[oldest].lastUse)) oldest = i;
  if (oldest >= 0) RemoveEntry(oldest);
}

// Index of the key, or -(insertion place) - 1.
int32_t FindKey(int32_t key) {
  GlyphCacheEntry* e = Entries();
  int32_t lo = 0, hi = gCacheCount - 1;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    if (e[mid].key == key) return mid;
    if (e[mid].key < key)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -lo - 1;
}

void Sweep(uint32_t now) {
  if (now - gLastSweep < kSweepTicks) return;
  for (int32_t i = gCacheCount - 1; i >= 0; i--)
    if (Entries()[i].lastUse < gLastSweep) RemoveEntry(i);
  gLastSweep = now;
}

void Insert(int32_t key, const uint8_t* image, int32_t size, uint32_t now) {
  while (gCacheCount > 0 && gCacheBytes + size > kCacheBytes) EvictLeastRecent();
  if (gCacheCount >= kCacheEntries) EvictLeastRecent();
  Handle copy = IxelNewHandle(size, FourCC("Afc1"));
  if (copy == nullptr) return;
  std::memcpy(*copy, image, static_cast<size_t>(size));
  int32_t at = FindKey(key);
  if (at >= 0) return;
  at = -at - 1;
  GlyphCacheEntry* e = Entries();
  std::memmove(&e[at + 1], &e[at], sizeof(GlyphCacheEntry) * static_cast<size_t>(gCacheCount - at));
  e[at] = GlyphCacheEntry{key, now, copy};
  gCacheCount++;
  gCacheBytes += size;
  if (gCacheCount > gCacheMaxCount) gCacheMaxCount = gCacheCount;
  if (gCacheBytes > gCacheMaxBytes) gCacheMaxBytes = gCacheBytes;
}

// ---- Glyph images ------------------------------------------------------------------

// Largest side of a glyph image, scaled or not.
constexpr int32_t kMaxGlyphSide = 1024;

// Stays across resets: scratch buffers and the pixel source of the rasterizer.
uint8_t* gGlyphBuffer = nullptr;  // 'agr7'
int32_t gGlyphBufferSize = 0;
uint32_t gSpaceFraction = 0;

uint8_t* GlyphBuffer(int32_t size) {
  if (size <= gGlyphBufferSize && gGlyphBuffer != nullptr) return gGlyphBuffer;
  if (gGlyphBuffer != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gGlyphBuffer));
  gGlyphBuffer = reinterpret_cast<uint8_t*>(IxelNewPtr(size, FourCC("agr7")));
  gGlyphBufferSize = gGlyphBuffer ? size : 0;
  return gGlyphBuffer;
}

// The styled image back in the renderer's buffer; null when memory is short.
uint8_t* StyledGlyph(const uint8_t* image, int16_t* width, int16_t* height, int16_t* top, int16_t* left,
                     int16_t advance) {
  uint8_t* styled = ApplyGlyphStyle(image, width, height, top, left, advance);
  if (styled == nullptr) return nullptr;
  const int32_t size = static_cast<int32_t>(*width) * *height;
  uint8_t* b = size > 0 ? GlyphBuffer(size) : nullptr;
  if (b != nullptr) std::memcpy(b, styled, static_cast<size_t>(size));
  IxelDisposePtr(reinterpret_cast<Ptr>(styled));
  return b;
}

// Working values of the style pass.
constexpr uint8_t kEmpty = 0, kOutlinePixel = 1, kShadowPixel = 2, kUnderlinePixel = 3, kInk = 10;

// ---- Pixel source ------------------------------------------------------------------

// Stays across resets: the pixel source of the rasterizer.
PixelSource* gSource = nullptr;

bool IdentityMap(const PixelSource* s) {
  for (int i = 0; i < 256; i++)
    if (s->map[i] != i) return false;
  return true;
}

int32_t RawValue(const PixelSource* s, const uint8_t* row, int16_t x) {
  switch (s->depth) {
    case 8: return row[x];
    case 1: return (row[x >> 3] & (0x80 >> (x & 7))) ? 1 : 0;
    case 2: return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 4: return (row[x >> 1] >> (4 - 4 * (x & 1))) & 15;
    default: return 0;
  }
}

int32_t Clamp16(int32_t v) { return v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v); }
}  // namespace

// ---- Font strikes ----------------------------------------------------------------

Boolean LoadBitmapFont() {
  // The strikes loaded here are released when memory runs short.
  SetMemoryFlushProc(ResetTextStateCaches);
  PortRecord* port = CurrentPort();
  int16_t font = port ? port->txFont : 0;
  int16_t size = port ? SaturateInt16(port->txSize) : 12;
  if (size == 0) size = 12;
  if (SameKey(gCurrent.key, size, font) && MakeCurrent(gCurrent)) return true;
  if (SameKey(gSystem.key, size, font) && MakeCurrent(gSystem)) return true;
  for (const FontSlot& s : gRecent)
    if (SameKey(s.key, size, font) && MakeCurrent(s)) return true;

  ResType type = FourCC("FONT");
  Handle data = nullptr;
  int16_t id = 0;
  if (size < 128 && size > 0) {
    id = static_cast<int16_t>(font * 128 + size);
    SetResLoad(true);
    data = GetResource(type, id);
  }
  if (data == nullptr) data = BestStrike(font, size, &id);
  FontSlot slot;
  slot.key = FontKey{size, font, id, static_cast<int16_t>(id & 0x7F)};
  slot.data = data;
  if (data == nullptr) {
    gCurrent = FontSlot{};
    return false;
  }
  HLock(data);
  bool ok = MakeCurrent(slot);
  HUnlock(data);
  if (!ok) {
    gCurrent = FontSlot{};
    return false;
  }
  if (font == 0 && size == 12) {
    gSystem = slot;
  } else {
    gRecent[gNextRecent] = slot;
    gNextRecent = (gNextRecent + 1) % 3;
  }
  return true;
}

const BitmapFontHeader* CurrentBitmapFont() { return gCurrent.key.resId >= 0 ? &gHeader : nullptr; }

void ResetBitmapFontCache() {
  ForgetStrikes();
  InitGlyphCache();
}

// No strike and no glyph cache: the next glyph makes the cache again.
void ResetBitmapFontState() {
  ForgetStrikes();
  if (gCache != nullptr) {
    GlyphCacheEntry* e = Entries();
    for (int32_t i = 0; i < gCacheCount; i++) IxelDisposeHandle(e[i].image);
    gCache = IxelDisposeHandle(gCache);
  }
  gCacheCount = gCacheBytes = gCacheMaxCount = gCacheMaxBytes = 0;
}

void ReleaseBitmapFonts() {
  ReleaseResourcesOfType(FourCC("FONT"));
  ForgetStrikes();
}

// ---- Glyph cache -------------------------------------------------------------------

void InitGlyphCache() {
  if (gCache != nullptr) {
    GlyphCacheEntry* e = Entries();
    for (int32_t i = 0; i < gCacheCount; i++) IxelDisposeHandle(e[i].image);
    IxelDisposeHandle(gCache);
  }
  gCache = IxelNewHandleClear(static_cast<int32_t>(sizeof(GlyphCacheEntry)) * kCacheEntries, FourCC("Afc2"));
  gCacheCount = gCacheBytes = gCacheMaxCount = gCacheMaxBytes = 0;
  gLastSweep = TickCount();
}

void GetGlyphCacheStats(GlyphCacheStats* out) {
  *out = GlyphCacheStats{gCacheCount, gCacheBytes, gCacheMaxCount, gCacheMaxBytes};
}

void GetCachedGlyph(const Rect* srcRect, int16_t width, int16_t height, uint8_t* buffer, uint8_t ch) {
  if (buffer == nullptr || width <= 0 || height <= 0) return;
  if (gCache == nullptr) InitGlyphCache();
  int16_t size = gCurrent.key.size;
  int32_t key = static_cast<int32_t>(
      (static_cast<uint32_t>((gCurrent.key.resId & ~0x7F) + size) << 16) + ch);
  int32_t bytes = width * height;
  uint32_t now = TickCount();
  int32_t at = size <= 127 && gCache ? FindKey(key) : -1;
  if (at >= 0 && IxelGetHandleSize(Entries()[at].image) == bytes) {
    std::memcpy(buffer, *Entries()[at].image, static_cast<size_t>(bytes));
    Entries()[at].lastUse = now;
  } else {
    SetBitmapBitSource(gHeader.bits, gHeader.rowWords * 2, 0);
    FABRIQUE_MOB(srcRect, width, height, BitmapBitSource, buffer, true);
    if (size <= 127 && bytes <= kCacheImageMax && gCache) Insert(key, buffer, bytes, now);
  }
  PortRecord* port = CurrentPort();
  if (port != nullptr && port->foreIndex != 0) {
    for (int32_t i = 0; i < bytes; i++)
      if (buffer[i] == 0) buffer[i] = static_cast<uint8_t>(port->foreIndex);
  }
  if (gCache) Sweep(now);
}

// ---- Glyph images ------------------------------------------------------------------

int16_t StyleExtraWidth(uint8_t face) {
  int16_t extra = 0;
  if (face & kFaceBold) extra++;
  if (face & kFaceOutline) extra++;
  if (face & kFaceShadow) extra = static_cast<int16_t>(extra + 2);
  if (face & kFaceCondense) extra--;
  if (face & kFaceExtend) extra++;
  return extra;
}

uint8_t* BitmapGlyphImage(uint8_t ch, int16_t font, int16_t size, uint8_t face, int16_t* width,
                          int16_t* height, int16_t* leftOffset, int16_t* topOffset, int16_t* advance) {
  PortRecord* port = CurrentPort();
  if (port == nullptr) return nullptr;
  int16_t savedFont = port->txFont;
  float savedSize = port->txSize;
  uint8_t savedFace = port->txFace;
  port->txFont = font;
  port->txSize = size;
  port->txFace = face;
  uint8_t* result = nullptr;
  *width = *height = *leftOffset = *topOffset = *advance = 0;
  if (LoadBitmapFont()) {
    const BitmapFontHeader& f = gHeader;
    int32_t requested = gCurrent.key.size, strike = gCurrent.key.strike;
    if (strike <= 0) strike = requested;
    int32_t g = ch;
    if (ch < f.firstChar || ch > f.lastChar + 1 || f.widths[2 * (ch - f.firstChar)] == 0xFF)
      g = f.lastChar + 1;
    int32_t i = g - f.firstChar;
    // A glyph is no wider than the strike and no side beyond the glyph maximum, so that
    // its styled sizes stay within int16.
    int32_t w = f.locations[i + 1] - f.locations[i];
    if (w < 0) w = 0;
    if (w > f.rowWords * 16) w = f.rowWords > 0 ? f.rowWords * 16 : 0;
    if (w > kMaxGlyphSide) w = kMaxGlyphSide;
    int32_t h = f.ascent + f.descent;
    if (h > kMaxGlyphSide) h = kMaxGlyphSide;
    int32_t left = -(f.kernMax + f.widths[2 * i]);
    int32_t top = -f.ascent;
    int32_t adv = f.widths[2 * i + 1];
    // Rows beyond the strike's rectangle read as clear.
    Rect src{0, static_cast<int16_t>(f.locations[i]), static_cast<int16_t>(h < f.fRectHeight ? h : f.fRectHeight),
             static_cast<int16_t>(f.locations[i + 1])};
    int32_t iw = w, ih = h;
    if (requested != strike) {
      left = (left * requested + strike / 2) / strike;
      top = (strike / 2 - requested * f.ascent) / strike - 2;
      adv = (strike / 2 + requested * adv) / strike;
      iw = std::min<int32_t>(requested * w / strike + 1, kMaxGlyphSide);
      ih = std::min<int32_t>(requested * h / strike + 1, kMaxGlyphSide);
    }
    if (ch == ' ') {
      uint32_t extra = static_cast<uint32_t>(port->spExtra);
      uint32_t sum = gSpaceFraction + (extra & 0xFFFF);
      adv += static_cast<int32_t>(extra) >> 16;
      if (sum > 0xFFFF) adv++;
      gSpaceFraction = sum & 0xFFFF;
    } else {
      adv += StyleExtraWidth(face);
    }
    int16_t outW = static_cast<int16_t>(iw), outH = static_cast<int16_t>(ih);
    int16_t outLeft = static_cast<int16_t>(left), outTop = static_cast<int16_t>(top);
    bool styled = (face & (kFaceBold | kFaceItalic | kFaceUnderline | kFaceOutline | kFaceShadow)) != 0;
    if (w > 0) {
      uint8_t* buffer = GlyphBuffer(iw * ih);
      if (buffer != nullptr) {
        GetCachedGlyph(&src, outW, outH, buffer, ch);
        result = buffer;
        if (styled) {
          uint8_t* b = StyledGlyph(buffer, &outW, &outH, &outTop, &outLeft, static_cast<int16_t>(adv));
          if (b != nullptr) result = b;
        }
      }
    } else if ((face & kFaceUnderline) && adv > 0 && ih > 0) {
      outW = static_cast<int16_t>(adv);
      uint8_t* buffer = GlyphBuffer(outW * ih);
      if (buffer != nullptr) {
        std::memset(buffer, kMobTransparent, static_cast<size_t>(outW * ih));
        result = StyledGlyph(buffer, &outW, &outH, &outTop, &outLeft, static_cast<int16_t>(adv));
      }
    }
    *width = result ? outW : 0;
    *height = result ? outH : 0;
    *leftOffset = outLeft;
    *topOffset = outTop;
    *advance = static_cast<int16_t>(adv);
  }
  port->txFont = savedFont;
  port->txSize = savedSize;
  port->txFace = savedFace;
  return result;
}

uint8_t* ApplyGlyphStyle(const uint8_t* image, int16_t* width, int16_t* height, int16_t* topOffset,
                         int16_t* leftOffset, int16_t advance) {
  PortRecord* port = CurrentPort();
  if (image == nullptr || port == nullptr || *width <= 0 || *height <= 0) return nullptr;
  uint8_t face = port->txFace;
  int32_t w = *width, h = *height, top = *topOffset;
  bool outline = face & kFaceOutline, shadow = face & kFaceShadow;
  int32_t leftGrow = 0, rightGrow = 0, topGrow = 0, bottomGrow = 0, left = *leftOffset;
  if (face & kFaceBold) rightGrow += 1;
  if (face & kFaceItalic) {
    rightGrow += (-top) / 2 + 1;
    leftGrow += (top + h) / 2 + 1;
  }
  if (outline) {
    leftGrow += 1;
    topGrow += 1;
  }
  if (shadow) {
    leftGrow += 1;
    rightGrow += 2;
    topGrow += 1;
    bottomGrow += 2;
  }
  int32_t nw = w + leftGrow + rightGrow, nh = h + topGrow + bottomGrow;
  if (face & kFaceUnderline) {
    int32_t wanted = advance + (outline ? 1 : 0) + leftGrow;
    if (nw < wanted) nw = wanted;
    left -= 1;
  }
  if (nw > INT16_MAX || nh > INT16_MAX) return nullptr;  // the sizes go back as int16
  std::vector<uint8_t> work(static_cast<size_t>(nw) * static_cast<size_t>(nh), kEmpty);
  auto at = [&](int32_t x, int32_t y) -> uint8_t& { return work[static_cast<size_t>(y * nw + x)]; };
  auto inside = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < nw && y < nh; };
  int32_t t = topGrow - top;  // the baseline row
  for (int32_t y = 0; y < h; y++) {
    int32_t row = y + topGrow;
    int32_t shift = (face & kFaceItalic) ? (t - row) / 2 : 0;
    for (int32_t x = 0; x < w; x++) {
      if (image[y * w + x] == kMobTransparent) continue;
      int32_t nx = x + leftGrow + shift;
      if (inside(nx, row)) at(nx, row) = kInk;
    }
  }
  if (face & kFaceBold) {
    for (int32_t y = 0; y < nh; y++)
      for (int32_t x = nw - 1; x > 0; x--)
        if (at(x, y) == kEmpty && at(x - 1, y) == kInk) at(x, y) = kInk;
  }
  if (face & kFaceUnderline) {
    int32_t u = t + 1 < nh - 2 ? t + 1 : nh - 2;
    if (u >= 0) {
      auto empty = [&](int32_t x, int32_t y) { return !inside(x, y) || at(x, y) == kEmpty; };
      auto ink = [&](int32_t x, int32_t y) { return inside(x, y) && at(x, y) == kInk; };
      std::vector<uint8_t> mark(static_cast<size_t>(nw), 0);
      for (int32_t x = 0; x < nw; x++) {
        bool clear = true;
        for (int32_t dx = -1; dx <= 1 && clear; dx++)
          clear = empty(x + dx, u - 1) && empty(x + dx, u + 1);
        if (clear && empty(x, u) && !ink(x - 1, u) && !ink(x + 1, u)) mark[static_cast<size_t>(x)] = 1;
      }
      if (at(0, u) == kEmpty) mark[0] = 1;
      if (nw > 1 && !ink(nw - 2, u) && at(nw - 1, u) == kEmpty) mark[static_cast<size_t>(nw - 1)] = 1;
      for (int32_t x = 0; x < nw; x++)
        if (mark[static_cast<size_t>(x)]) at(x, u) = kUnderlinePixel;
    }
  }
  auto isInk = [](uint8_t v) { return v == kInk || v == kUnderlinePixel; };
  if (outline) {
    std::vector<uint8_t> before = work;
    for (int32_t y = 0; y < nh; y++)
      for (int32_t x = 0; x < nw; x++) {
        if (!isInk(before[static_cast<size_t>(y * nw + x)])) continue;
        for (int32_t dy = -1; dy <= 1; dy++)
          for (int32_t dx = -1; dx <= 1; dx++)
            if (inside(x + dx, y + dy) && at(x + dx, y + dy) == kEmpty) at(x + dx, y + dy) = kOutlinePixel;
      }
  }
  if (shadow) {
    std::vector<uint8_t> before = work;
    for (int32_t y = 0; y < nh; y++)
      for (int32_t x = 0; x < nw; x++) {
        uint8_t v = before[static_cast<size_t>(y * nw + x)];
        if (!isInk(v) && v != kOutlinePixel) continue;
        for (int32_t c = 0; c < 2; c++) {
          int32_t cx = x + c, cy = y + c;
          for (int32_t dy = -1; dy <= 1; dy++)
            for (int32_t dx = -1; dx <= 1; dx++)
              if (inside(cx + dx, cy + dy) && at(cx + dx, cy + dy) == kEmpty)
                at(cx + dx, cy + dy) = kShadowPixel;
        }
      }
  }
  uint8_t* out = reinterpret_cast<uint8_t*>(IxelNewPtr(nw * nh, FourCC("agr6")));
  if (out == nullptr) return nullptr;
  uint8_t fore = static_cast<uint8_t>(port->foreIndex), back = static_cast<uint8_t>(port->backIndex);
  for (int32_t i = 0; i < nw * nh; i++) {
    uint8_t v = work[static_cast<size_t>(i)];
    if (outline || shadow)
      out[i] = isInk(v) ? back : (v == kOutlinePixel || v == kShadowPixel ? fore : kMobTransparent);
    else
      out[i] = isInk(v) ? fore : kMobTransparent;
  }
  *width = static_cast<int16_t>(nw);
  *height = static_cast<int16_t>(nh);
  *topOffset = static_cast<int16_t>(-t);
  *leftOffset = static_cast<int16_t>(left - leftGrow);
  return out;
}

// ---- Image building and painting ----------------------------------------------------

uint8_t* FABRIQUE_MOB(const Rect* srcRect, int16_t width, int16_t height, MobPixelSource source,
                      uint8_t* buffer, Boolean smooth) {
  if (srcRect == nullptr || source == nullptr || width <= 0 || height <= 0) return nullptr;
  int32_t bytes = width * height;
  if (buffer == nullptr) {
    buffer = reinterpret_cast<uint8_t*>(IxelNewPtr(bytes, FourCC("agr1")));
    if (buffer == nullptr) {
      IxelErreur("Pas de place pour FABRIQUE_MOB Taille : %d (%dx%d)", bytes, width, height);
      return nullptr;
    }
  }
  int32_t left = srcRect->left, top = srcRect->top;
  int32_t sw = srcRect->right - srcRect->left, sh = srcRect->bottom - srcRect->top;
  if (sw <= 0 || sh <= 0) {
    std::memset(buffer, kMobTransparent, static_cast<size_t>(bytes));
    return buffer;
  }
  uint32_t stepX = static_cast<uint32_t>(sw) * 65536u / static_cast<uint32_t>(width);
  uint32_t stepY = static_cast<uint32_t>(sh) * 65536u / static_cast<uint32_t>(height);
  bool bitSource = source == BitmapBitSource;
  bool indexSource = source == SourcePixelIndex && gSource != nullptr;
  bool oneBit = bitSource || (indexSource && gSource->depth == 1);
  auto put = [&](int32_t x, int32_t y, int16_t v) { buffer[y * width + x] = static_cast<uint8_t>(v); };

  if (indexSource && !GetPictureDrawingFlag() && gSource->depth == 8 && IdentityMap(gSource)) {
    for (int32_t y = 0; y < height; y++) {
      const uint8_t* row = gSource->base + static_cast<int64_t>(top + ((y * stepY) >> 16)) * gSource->rowBytes;
      for (int32_t x = 0; x < width; x++) put(x, y, row[left + ((x * stepX) >> 16)]);
    }
    return buffer;
  }
  if (sw == width && sh == height) {
    PortRecord* port = CurrentPort();
    if (indexSource && gSource->depth == 1 && gSource->map[0] == 0 && port != nullptr) {
      for (int32_t y = 0; y < height; y++) {
        const uint8_t* row = gSource->base + static_cast<int64_t>(top + y) * gSource->rowBytes;
        for (int32_t x = 0; x < width; x++)
          put(x, y, static_cast<int16_t>(RawValue(gSource, row, static_cast<int16_t>(left + x)) ? port->foreIndex
                                                                                                 : port->backIndex));
      }
    } else {
      for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
          put(x, y, source(static_cast<int16_t>(left + x), static_cast<int16_t>(top + y)));
    }
    return buffer;
  }
  bool enlarging = sw < width || sh < height;
  if (smooth && enlarging && bitSource) {
    auto set = [&](int32_t x, int32_t y) {
      if (x < left || y < top || x >= left + sw || y >= top + sh) return false;
      return BitmapBitSource(static_cast<int16_t>(x), static_cast<int16_t>(y)) == 0;
    };
    for (int32_t y = 0; y < height; y++) {
      uint32_t fy16 = y * stepY;
      int32_t y0 = top + static_cast<int32_t>(fy16 >> 16);
      uint32_t fy = fy16 & 0xFFFF;
      int32_t m = fy < 0x8000 ? -1 : 1;
      uint32_t n = m < 0 ? fy : 0xFFFF - fy;
      for (int32_t x = 0; x < width; x++) {
        uint32_t fx16 = x * stepX;
        int32_t x0 = left + static_cast<int32_t>(fx16 >> 16);
        uint32_t fx = fx16 & 0xFFFF;
        int32_t l = fx < 0x8000 ? -1 : 1;
        uint32_t k = l < 0 ? fx : 0xFFFF - fx;
        int mask = (set(x0, y0) ? 1 : 0) | (set(x0, y0 + m) ? 2 : 0) | (set(x0 + l, y0) ? 4 : 0) |
                   (set(x0 + l, y0 + m) ? 8 : 0);
        bool inkPixel;
        if (mask == 1)
          inkPixel = k + n >= 0x8000;
        else if (mask & 1)
          inkPixel = true;
        else if ((mask & 6) == 6)
          inkPixel = k + n < 0x8000;
        else
          inkPixel = false;
        put(x, y, inkPixel ? 0 : kMobTransparent);
      }
    }
    return buffer;
  }
  if (smooth && !enlarging && oneBit) {
    uint8_t first = bitSource ? kMobTransparent : gSource->map[0];
    uint8_t second = bitSource ? 0 : gSource->map[1];
    std::memset(buffer, kMobTransparent, static_cast<size_t>(bytes));
    for (int32_t sy = 0; sy < sh; sy++)
      for (int32_t sx = 0; sx < sw; sx++) {
        int16_t v = source(static_cast<int16_t>(left + sx), static_cast<int16_t>(top + sy));
        uint8_t& d = buffer[(sy * height / sh) * width + sx * width / sw];
        if (d == kMobTransparent || (d == first && v == second)) d = static_cast<uint8_t>(v);
      }
    return buffer;
  }
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++)
      put(x, y, source(static_cast<int16_t>(left + ((x * stepX) >> 16)), static_cast<int16_t>(top + ((y * stepY) >> 16))));
  return buffer;
}

// Least form: the runs are emitted without `KelvoBeginDrawing` and `KelvoEndDrawing` (not in
//   toolkit/platform/ yet); nothing turns colour cursors into images through `SourcePixelIndex`
//   yet.
void DessineMob(const uint8_t* image, int16_t width, int16_t height, uint8_t transparent, int16_t h,
                int16_t v) {
  PortRecord* port = CurrentPort();
  if (image == nullptr || port == nullptr || width <= 0 || height <= 0) return;
  DrawingState saved;
  SaveDrawingState(&saved);
  SetupFillPen(2);
  CTabHandle table = GetColorTableOfKind(port->portKind);
  int16_t originH = static_cast<int16_t>(h - port->bounds.left);
  int16_t originV = static_cast<int16_t>(v - port->bounds.top);
  for (int16_t y = 0; y < height; y++) {
    const uint8_t* row = image + y * width;
    for (int16_t x = 0; x < width;) {
      int16_t end = x;
      while (end + 1 < width && row[end + 1] == row[x]) end++;
      if (row[x] != transparent) {
        port->foreIndex = row[x];
        GetColorTableEntry(table, row[x], &port->foreColor);
        ClipAndEmitRect(static_cast<int16_t>(originH + x), static_cast<int16_t>(originV + y),
                        static_cast<int16_t>(originH + end), static_cast<int16_t>(originV + y));
      }
      x = static_cast<int16_t>(end + 1);
    }
  }
  RestoreDrawingState(&saved);
}

// ---- Pixel source ------------------------------------------------------------------

void SetPixelSource(PixelSource* source) { gSource = source; }

int16_t SourcePixelIndex(int16_t x, int16_t y) {
  PixelSource* s = gSource;
  if (s == nullptr || s->base == nullptr || x < 0 || y < 0) return 0;
  bool diffuse = GetPictureDrawingFlag();
  if (y != s->lastRow) {
    if (diffuse && y != s->lastRow + 1) std::memset(s->errors, 0, sizeof s->errors);
    s->rowAddress = s->base + static_cast<int64_t>(y) * s->rowBytes;
    s->lastRow = y;
  }
  int32_t value = RawValue(s, s->rowAddress, x);
  // A bit gives its map entry at once, diffusion or not.
  if (s->depth == 1) return s->map[value];
  if (!diffuse || s->palette == nullptr || value >= s->paletteCount || x >= 2000) return s->map[value];
  int32_t rgb[3] = {s->palette[3 * value], s->palette[3 * value + 1], s->palette[3 * value + 2]};
  bool white = rgb[0] > 0xFDFF && rgb[1] > 0xFDFF && rgb[2] > 0xFDFF;
  bool black = rgb[0] <= 0x200 && rgb[1] <= 0x200 && rgb[2] <= 0x200;
  if (!white && !black) {
    for (int c = 0; c < 3; c++) {
      rgb[c] += s->errors[x][c] / 2;
      if (x > 0 && x == s->lastColumn + 1) rgb[c] += s->errors[x - 1][c] / 2;
      rgb[c] = Clamp16(rgb[c]);
    }
  }
  RGBColor want{static_cast<uint16_t>(rgb[0]), static_cast<uint16_t>(rgb[1]), static_cast<uint16_t>(rgb[2])};
  int32_t index = Color2Index(&want);
  RGBColor got{};
  Index2Color(index, &got);
  s->errors[x][0] = rgb[0] - got.red;
  s->errors[x][1] = rgb[1] - got.green;
  s->errors[x][2] = rgb[2] - got.blue;
  s->lastColumn = x;
  return static_cast<int16_t>(index & 0xFF);
}

// ---- Direct pixels -------------------------------------------------------------------

const uint8_t* DrawPackedDirectPixels(const uint8_t* data, int32_t size, const PixMap* header,
                                      const Rect* dstRect, int16_t mode) {
  if (data == nullptr || header == nullptr || dstRect == nullptr || size < 0) return nullptr;
  int32_t w = header->bounds.right - header->bounds.left;
  int32_t h = header->bounds.bottom - header->bounds.top;
  int32_t rowBytes = header->rowBytes;
  if (w <= 0 || h <= 0 || rowBytes <= 0 || w > 32767 || h > 32767) return nullptr;
  int16_t pixelSize = header->pixelSize;
  int16_t components = header->cmpCount;
  // Row bytes must hold the row's pixels.
  int64_t needed = pixelSize == 16 ? 2LL * w : static_cast<int64_t>(components) * w;
  if ((pixelSize != 16 && pixelSize != 32) || (pixelSize == 32 && components != 3 && components != 4) ||
      rowBytes < needed)
    return nullptr;
  std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * static_cast<size_t>(h));
  PictCursor c{data, static_cast<size_t>(size), 0, false};
  if (header->packType == 3 || header->packType == 4) {
    if (!UnpackBitsRows(c, rowBytes, h, header->packType == 3 ? 2 : 1, rows.data())) return nullptr;
  } else {
    if (!c.Need(rows.size())) return nullptr;
    std::memcpy(rows.data(), data, rows.size());
    c.pos += rows.size();
  }
  PortRecord* off = NewOffscreenPort(static_cast<int16_t>(w), static_cast<int16_t>(h), 32, 1);
  if (off == nullptr) return data + c.pos;
  if (pixelSize == 32 && components == 4) EnableAlphaChannel(off);
  for (int32_t y = 0; y < h; y++) {
    const uint8_t* row = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
    uint8_t* out = reinterpret_cast<uint8_t*>(off->drawBase) + static_cast<int64_t>(y) * off->rowBytes;
    for (int32_t x = 0; x < w; x++) {
      uint8_t r, g, b, a = 255;
      if (pixelSize == 16) {
        uint16_t p = static_cast<uint16_t>((row[2 * x] << 8) | row[2 * x + 1]);
        auto expand = [](int v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); };
        r = expand((p >> 10) & 31);
        g = expand((p >> 5) & 31);
        b = expand(p & 31);
      } else if (components == 3) {
        r = row[x];
        g = row[w + x];
        b = row[2 * w + x];
      } else {
        a = row[x];
        r = row[w + x];
        g = row[2 * w + x];
        b = row[3 * w + x];
      }
      out[4 * x] = b;
      out[4 * x + 1] = g;
      out[4 * x + 2] = r;
      out[4 * x + 3] = a;
    }
  }
  Rect src{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  PortRecord* port = CurrentPort();
  if (port != nullptr)
    CopyBits(GetPortBitMapForCopyBits(off), GetPortBitMapForCopyBits(port), &src, dstRect, mode, nullptr);
  DisposePort(off);
  return data + c.pos;
}
