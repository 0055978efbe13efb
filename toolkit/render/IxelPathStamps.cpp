// The small-path cache and the stamps of drawings: a small opaque path's writes kept and
// replayed at whole-pixel offsets, and a drawing's writes kept and written again where the
// same drawing recurs.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>
#define IXEL_PATH_SSE2 1
#endif

#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/render/IxelPathFill.h"
#include "toolkit/render/PathFillInternal.h"
#include "toolkit/render/RenderInternal.h"
#include "toolkit/windows/IxelPortAccessors.h"

namespace {
// Small opaque paths (a mark's dot, an accent's strokes) recur at whole-pixel offsets. Their
// pixels are computed from differences of coordinates, so the same shape at the same
// fractions, with every coordinate in the same power-of-two range (the same float rounding),
// writes the same blends moved by the offset: the first drawing's writes are kept and replayed.
// One that crosses a power of two is replayed where it was drawn only (a redraw).
constexpr int32_t kSmallPathPoints = 8;
constexpr float kSmallPathExtent = 48;
constexpr int32_t kSmallPathSlots = 4096;
constexpr size_t kSmallPathOps = size_t{1} << 20;

struct SmallPathKey {
  int16_t kind, cap, scale, count;
  uint32_t rangeH, rangeV;  // the coordinates' float exponents
  float width;
  float coords[kSmallPathPoints * 6];
};

struct SmallPathEntry {
  SmallPathKey key;
  uint32_t hash;
  int32_t first, count;
  int16_t left, top, right, bottom;  // the pixels its writes reach, from the origin
  bool used;
};

struct SmallPathCache {
  std::vector<SmallPathEntry> slots;
  std::vector<pathfill::PathOp> ops;
  int32_t used = 0;
};
thread_local SmallPathCache gSmallPaths;

void ResetSmallPathCache() {
  gSmallPaths.slots.clear();
  gSmallPaths.slots.shrink_to_fit();
  gSmallPaths.ops.clear();
  gSmallPaths.ops.shrink_to_fit();
  gSmallPaths.used = 0;
}
[[maybe_unused]] const bool kSmallPathCacheReset = RegisterStateReset(StateLayer::kToolkit, ResetSmallPathCache);

uint32_t FloatExponent(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits >> 23) & 0xFF;
}

// The key of the path as RenderPathPixels places it, relative to its whole-pixel origin;
// false when the path is not small or not well inside the pixels.
bool SmallPathKeyOf(const CurvePointF* points, int32_t count, int32_t offH, int32_t offV, int32_t scale, float width,
                    int16_t kind, int16_t cap, SmallPathKey* key, int32_t* originX, int32_t* originY) {
  if (count < 2 || count > kSmallPathPoints) return false;
  const float sc = static_cast<float>(scale), oh = static_cast<float>(offH), ov = static_cast<float>(offV);
  float xs[kSmallPathPoints * 3], ys[kSmallPathPoints * 3];
  for (int32_t k = 0; k < count; ++k) {
    const PointF* q[3] = {&points[k].anchor, &points[k].in, &points[k].out};
    for (int i = 0; i < 3; ++i) {
      xs[k * 3 + i] = (q[i]->h + oh) * sc;
      ys[k * 3 + i] = (q[i]->v + ov) * sc;
    }
  }
  const int32_t n = count * 3;
  float minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
  // A NaN anywhere makes the sum one (an infinity fails the range test below).
  float sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += xs[i] + ys[i];
  const bool number = sum == sum;
  for (int32_t i = 0; i < n; ++i) {
    minX = xs[i] < minX ? xs[i] : minX;
    maxX = xs[i] > maxX ? xs[i] : maxX;
    minY = ys[i] < minY ? ys[i] : minY;
    maxY = ys[i] > maxY ? ys[i] : maxY;
  }
  if (!number || !(minX >= 1 && maxX < 16384 && minY >= 1 && maxY < 16384)) return false;
  const float pen = width * sc;
  if (!(pen >= 0 && pen < kSmallPathExtent) || maxX - minX + pen > kSmallPathExtent ||
      maxY - minY + pen > kSmallPathExtent || minX < pen + 4 || minY < pen + 4)
    return false;
  *originX = static_cast<int32_t>(minX);
  *originY = static_cast<int32_t>(minY);
  // A path across a power of two rounds as it does only where it is: its key holds its
  // origin on that axis, so it is replayed in that place only.
  uint32_t rangeH = FloatExponent(minX), rangeV = FloatExponent(minY);
  if (FloatExponent(maxX) != rangeH) rangeH = 0x80000000u | static_cast<uint32_t>(*originX);
  if (FloatExponent(maxY) != rangeV) rangeV = 0x80000000u | static_cast<uint32_t>(*originY);
  // Only the header and the coordinates in use are compared and hashed.
  key->kind = kind;
  key->cap = cap;
  key->scale = static_cast<int16_t>(scale);
  key->count = static_cast<int16_t>(count);
  key->rangeH = rangeH;
  key->rangeV = rangeV;
  key->width = width;
  for (int32_t i = 0; i < n; ++i) {
    key->coords[i * 2] = xs[i] - static_cast<float>(*originX);
    key->coords[i * 2 + 1] = ys[i] - static_cast<float>(*originY);
  }
  return true;
}

size_t SmallPathKeyBytes(const SmallPathKey& key) {
  return offsetof(SmallPathKey, coords) + static_cast<size_t>(key.count) * 6 * sizeof(float);
}

uint32_t HashSmallPath(const SmallPathKey& key) {
  // Eight bytes a step, then the last four (the key's size is a multiple of four).
  const size_t bytes = SmallPathKeyBytes(key), n = bytes / sizeof(uint64_t);
  const auto* o = reinterpret_cast<const uint8_t*>(&key);
  uint64_t h = 0x9E3779B97F4A7C15u;
  for (size_t i = 0; i < n; ++i) {
    uint64_t w;
    std::memcpy(&w, o + i * sizeof w, sizeof w);
    h = (h ^ w) * 0xFF51AFD7ED558CCDu;
    h ^= h >> 29;
  }
  if (bytes % sizeof(uint64_t) != 0) {
    uint32_t w;
    std::memcpy(&w, o + n * sizeof(uint64_t), sizeof w);
    h = (h ^ w) * 0xFF51AFD7ED558CCDu;
    h ^= h >> 29;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// Writes wholly inside 32-bit pixels need no test each.
bool ReachInside(const PathPixelBuffer* store, int32_t originX, int32_t originY, int32_t left, int32_t top,
                 int32_t right, int32_t bottom) {
  return store->bytesPerPixel == 4 && originX + left >= 0 && originY + top >= 0 &&
         originX + right < pathfill::PixelWidth(store) && originY + bottom < pathfill::PixelHeight(store);
}

#ifdef IXEL_PATH_SSE2
// One 32-bit pixel blended toward the colour: pathfill::BlendPixelBytes' products and sums, lane by lane
// in the same order and rounding.
inline void BlendPixel32(uint8_t* px, const PathColour* colour, float t, __m128 target, __m128i zero) {
  const float tp = static_cast<float>((static_cast<double>(t) - 1) * colour->opacityFactor + 1);
  const float u = 1 - tp;
  uint32_t word;
  std::memcpy(&word, px, sizeof word);
  const __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(word)), zero), zero);
  const __m128 mixed = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(tp)), _mm_mul_ps(target, _mm_set1_ps(u)));
  __m128i packed = _mm_cvttps_epi32(mixed);
  packed = _mm_packus_epi16(_mm_packs_epi32(packed, packed), packed);
  word = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
  std::memcpy(px, &word, sizeof word);
}
#endif

void ReplayPathOps(const PathPixelBuffer* store, const pathfill::PathOp* ops, int32_t n, int32_t originX,
                   int32_t originY, const PathColour* colour, bool inside) {
  if (inside) {
#ifdef IXEL_PATH_SSE2
    const __m128 target = _mm_set_ps(255.0f, static_cast<float>(colour->red), static_cast<float>(colour->green),
                                     static_cast<float>(colour->blue));
    const __m128i zero = _mm_setzero_si128();
#endif
    for (int32_t i = 0; i < n; ++i) {
      const pathfill::PathOp& op = ops[i];
      const int32_t x = op.x + originX, y = op.y + originY;
      if (op.run != 0) {
        pathfill::CoverRun(store, op.run == 1 ? x : y, op.to + (op.run == 1 ? originX : originY), op.run == 1 ? y : x,
                 op.run == 1, colour);
        continue;
      }
      uint8_t* px = store->data + static_cast<int64_t>(y) * store->rowBytes + static_cast<int64_t>(x) * 4;
#ifdef IXEL_PATH_SSE2
      BlendPixel32(px, colour, op.t, target, zero);
#else
      pathfill::BlendPixelBytes(px, 4, colour, op.t);
#endif
    }
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const pathfill::PathOp& op = ops[i];
    const int32_t x = op.x + originX, y = op.y + originY;
    if (op.run == 1) {
      pathfill::CoverRun(store, x, op.to + originX, y, true, colour);
    } else if (op.run == 2) {
      pathfill::CoverRun(store, y, op.to + originY, x, false, colour);
    } else if (x >= 0 && y >= 0 && x <= 32767 && y <= 32767) {
      BlendPixel(store, static_cast<int16_t>(x), static_cast<int16_t>(y), colour, op.t);
    }
  }
}

// A stamp's write, with what it leaves on an opaque white pixel.
struct StampedOp {
  pathfill::PathOp op;
  uint32_t onWhite;
};
constexpr uint32_t kWhite32 = 0xFFFFFFFFu;

// The word a blend of the colour at `t` leaves on `word`, as ReplayStampOps blends it.
uint32_t BlendedWord(uint32_t word, const PathColour* colour, float t) {
  uint8_t px[4];
  std::memcpy(px, &word, sizeof px);
#ifdef IXEL_PATH_SSE2
  const __m128 target = _mm_set_ps(255.0f, static_cast<float>(colour->red), static_cast<float>(colour->green),
                                   static_cast<float>(colour->blue));
  BlendPixel32(px, colour, t, target, _mm_setzero_si128());
#else
  pathfill::BlendPixelBytes(px, 4, colour, t);
#endif
  std::memcpy(&word, px, sizeof word);
  return word;
}

// A glyph's blend of coverage v on the first three bytes, as the text renderer blends it.
inline void BlendGlyphPixel(uint8_t* d, const PathColour* colour, int32_t v) {
  d[0] = static_cast<uint8_t>((colour->blue * v + d[0] * (255 - v)) / 255);
  d[1] = static_cast<uint8_t>((colour->green * v + d[1] * (255 - v)) / 255);
  d[2] = static_cast<uint8_t>((colour->red * v + d[2] * (255 - v)) / 255);
}

// The writes of a stamp, wholly inside 32-bit pixels at full opacity: ReplayPathOps' blends,
// with the runs written in place and a blend onto opaque white written as its known result.
// A write of kind 3 is a glyph's blend of coverage t.
void ReplayStampOps(const PathPixelBuffer* store, const StampedOp* ops, int32_t n, int32_t originX, int32_t originY,
                    const PathColour* colour) {
  uint8_t* const base =
      store->data + static_cast<int64_t>(originY) * store->rowBytes + static_cast<int64_t>(originX) * 4;
  const int64_t rowBytes = store->rowBytes;
  const uint8_t bytes4[4] = {static_cast<uint8_t>(colour->blue), static_cast<uint8_t>(colour->green),
                             static_cast<uint8_t>(colour->red), 255};
  uint32_t solid;
  std::memcpy(&solid, bytes4, sizeof solid);
#ifdef IXEL_PATH_SSE2
  const __m128 target = _mm_set_ps(255.0f, static_cast<float>(colour->red), static_cast<float>(colour->green),
                                   static_cast<float>(colour->blue));
  const __m128i zero = _mm_setzero_si128();
#endif
  for (int32_t i = 0; i < n; ++i) {
    const pathfill::PathOp& op = ops[i].op;
    uint8_t* px = base + op.y * rowBytes + static_cast<int64_t>(op.x) * 4;
    if (op.run != 0) {
      if (op.run == 3) {
        uint32_t word;
        std::memcpy(&word, px, sizeof word);
        if (word == kWhite32) std::memcpy(px, &ops[i].onWhite, sizeof word);
        else BlendGlyphPixel(px, colour, static_cast<int32_t>(op.t));
        continue;
      }
      const int64_t step = op.run == 1 ? 4 : rowBytes;
      const int32_t count = op.to - (op.run == 1 ? op.x : op.y);
      for (int32_t k = 0; k < count; ++k, px += step) std::memcpy(px, &solid, 4);
      continue;
    }
    uint32_t word;
    std::memcpy(&word, px, sizeof word);
    if (word == kWhite32) {
      std::memcpy(px, &ops[i].onWhite, sizeof word);
      continue;
    }
#ifdef IXEL_PATH_SSE2
    BlendPixel32(px, colour, op.t, target, zero);
#else
    pathfill::BlendPixelBytes(px, 4, colour, op.t);
#endif
  }
}

// Every store line a stamp's rectangle (store pixels from its origin) covers is asked for
// first, so that their misses overlap: its rows lie a store row apart and seldom in the cache.
// A rectangle holding many more lines than the stamp has writes is left alone.
void PrefetchStampLines(const PathPixelBuffer* store, int32_t originX, int32_t originY, int32_t left, int32_t top,
                        int32_t right, int32_t bottom, int32_t writes) {
  if (static_cast<int64_t>(bottom - top + 1) * ((right - left) / 16 + 2) > 2 * static_cast<int64_t>(writes)) return;
  const uint8_t* const base =
      store->data + static_cast<int64_t>(originY) * store->rowBytes + static_cast<int64_t>(originX) * 4;
  for (int32_t y = top; y <= bottom; ++y) {
    const uint8_t* row = base + static_cast<int64_t>(y) * store->rowBytes;
    const uintptr_t last = reinterpret_cast<uintptr_t>(row + static_cast<int64_t>(right) * 4) >> 6;
    for (const uint8_t* px = row + static_cast<int64_t>(left) * 4;; px += 64) {
      __builtin_prefetch(px, 1);
      if ((reinterpret_cast<uintptr_t>(px) >> 6) >= last) break;
    }
  }
}

// ---- Stamps ---------------------------------------------------------------------------------
// A stamp's writes are kept in store pixels from its origin (the anchor's whole unit in the
// store), in runs of one colour; its invalidated and clip-bound rectangles from the anchor's
// whole unit in bounds-relative local coordinates. A stamped drawing depends on its
// coordinates only through their differences while each stays in one power-of-two range, so the
// key holds the anchor's fractions and ranges, and a stamp is kept and used only where its whole
// extent, with a margin, stays in the anchor's ranges.
constexpr int32_t kStampSlots = 2048;
constexpr size_t kStampOps = size_t{1} << 19;
constexpr int32_t kStampMargin = 8;

struct StampRun {
  PathColour colour;
  int32_t first, count;
};

// What a write reads comes first, in the line the key starts in.
struct StampEntry {
  int32_t keyBytes;
  uint32_t hash;
  int32_t firstRun, runs;
  int16_t left, top, right, bottom;      // store pixels reached, from the origin
  int16_t text;                           // 1: glyphs among its writes
  Rect inval, clip;                       // bounds-relative units, from the anchor's whole unit
  uint8_t key[kStampKeyBytes + 144];  // the caller's bytes, the port's, the text's, the place's; 8 zeros
};

// A slot of the table: its key's hash and its stamp's entry, or -1 when free. The slots are
// small and the entries dense, so that a look-up reads little beside the stamp it finds.
struct StampSlot {
  uint32_t hash;
  int32_t entry;
};

struct StampCache {
  std::vector<StampSlot> slots;
  std::vector<StampEntry> entries;
  std::vector<StampedOp> ops;
  std::vector<StampRun> runs;
  int32_t used = 0;
  int32_t written = 0;
  bool disabled = false;
};
thread_local StampCache gStamps;

// The drawing being recorded.
struct StampCapture {
  bool on = false, failed = false, pending = false;
  PortRecord* port = nullptr;
  int32_t originX = 0, originY = 0;      // store pixels
  int32_t anchorH = 0, anchorV = 0;      // the anchor's whole unit, bounds-relative
  int32_t firstOp = 0, firstRun = 0;
  int32_t left = 0, top = 0, right = -1, bottom = -1;
  Rect inval{}, clip{};
  bool anyInval = false, anyClip = false;
  StampEntry entry{};  // the key for every place of the same fractions and ranges
  float h = 0, v = 0;
  int32_t offH = 0, offV = 0, scale = 1;
  bool text = false, inText = false;     // glyphs allowed; a text run being drawn
  int32_t viewH = 0, viewV = 0, cutH = 0, cutV = 0;
  const uint8_t* base = nullptr;         // the store's first pixel
  int64_t rowBytes = 0;
};
thread_local StampCapture gCapture;

void ResetStamps() {
  gStamps.slots.clear();
  gStamps.slots.shrink_to_fit();
  gStamps.entries.clear();
  gStamps.entries.shrink_to_fit();
  gStamps.ops.clear();
  gStamps.ops.shrink_to_fit();
  gStamps.runs.clear();
  gStamps.runs.shrink_to_fit();
  gStamps.used = 0;
  gStamps.written = 0;
  gStamps.disabled = false;
  gCapture = StampCapture{};
}
[[maybe_unused]] const bool kStampsReset = RegisterStateReset(StateLayer::kToolkit, ResetStamps);

void IxelStampFail() { gCapture.failed = true; }

void UnionRect16(Rect* into, bool* any, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto c = [](int32_t v) { return static_cast<int16_t>(v < -32767 ? -32767 : v > 32767 ? 32767 : v); };
  if (!*any) {
    *into = Rect{c(top), c(left), c(bottom), c(right)};
    *any = true;
    return;
  }
  into->left = std::min<int16_t>(into->left, c(left));
  into->top = std::min<int16_t>(into->top, c(top));
  into->right = std::max<int16_t>(into->right, c(right));
  into->bottom = std::max<int16_t>(into->bottom, c(bottom));
}

// One write of the drawing recorded: its invalidation comes before the next write.
bool StampWrite() {
  if (gCapture.pending) gCapture.failed = true;
  gCapture.pending = true;
  return !gCapture.failed && gStamps.ops.size() < kStampOps;
}

void StampRunOf(const PathColour* c) {
  std::vector<StampRun>& runs = gStamps.runs;
  const bool same = static_cast<int32_t>(runs.size()) > gCapture.firstRun && runs.back().colour.red == c->red &&
                    runs.back().colour.green == c->green && runs.back().colour.blue == c->blue &&
                    runs.back().colour.opacityFactor == c->opacityFactor;
  if (!same) runs.push_back(StampRun{*c, static_cast<int32_t>(gStamps.ops.size()), 0});
}

void StampOp(const pathfill::PathOp& op) {
  // A blend keeping all of the old value writes the same bytes: px x 1 + colour x 0.
  if (op.run == 0 && op.t == 1.0f) return;
  uint32_t onWhite = 0;
  if (op.run == 0) {
    onWhite = BlendedWord(kWhite32, &gStamps.runs.back().colour, op.t);
  } else if (op.run == 3) {
    onWhite = kWhite32;
    BlendGlyphPixel(reinterpret_cast<uint8_t*>(&onWhite), &gStamps.runs.back().colour, static_cast<int32_t>(op.t));
  }
  gStamps.ops.push_back(StampedOp{op, onWhite});
  ++gStamps.runs.back().count;
  const int32_t right = op.run == 1 ? op.to - 1 : op.x, bottom = op.run == 2 ? op.to - 1 : op.y;
  gCapture.left = std::min<int32_t>(gCapture.left, op.x);
  gCapture.top = std::min<int32_t>(gCapture.top, op.y);
  gCapture.right = std::max<int32_t>(gCapture.right, right);
  gCapture.bottom = std::max<int32_t>(gCapture.bottom, bottom);
}

// The writes of a small path at its origin, moved to the stamp's.
void StampPathOps(const pathfill::PathOp* ops, int32_t n, int32_t originX, int32_t originY, const PathColour* colour) {
  if (!StampWrite()) return;
  if (colour->opacityFactor != 1.0f) {
    gCapture.failed = true;
    return;
  }
  const int32_t dx = originX - gCapture.originX, dy = originY - gCapture.originY;
  if (std::abs(dx) > 8192 || std::abs(dy) > 8192) {
    gCapture.failed = true;
    return;
  }
  StampRunOf(colour);
  for (int32_t i = 0; i < n; ++i) {
    pathfill::PathOp op = ops[i];
    op.x = static_cast<int16_t>(op.x + dx);
    op.y = static_cast<int16_t>(op.y + dy);
    if (op.run == 1) op.to = static_cast<int16_t>(op.to + dx);
    else if (op.run == 2) op.to = static_cast<int16_t>(op.to + dy);
    StampOp(op);
  }
}

// Eight bytes a step: the eight bytes past the key's length are zero.
uint32_t StampHash(const uint8_t* key, int32_t bytes) {
  uint64_t h = 0x9E3779B97F4A7C15u;
  for (int32_t i = 0; i < bytes; i += 8) {
    uint64_t w;
    std::memcpy(&w, key + i, sizeof w);
    h = (h ^ w) * 0xFF51AFD7ED558CCDu;
    h ^= h >> 29;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// The slot holding the key, or the free slot where it would go.
uint32_t FindStamp(const StampEntry& e) {
  const std::vector<StampSlot>& slots = gStamps.slots;
  uint32_t slot = e.hash & (kStampSlots - 1);
  while (slots[slot].entry >= 0) {
    if (slots[slot].hash == e.hash) {
      const StampEntry& o = gStamps.entries[static_cast<size_t>(slots[slot].entry)];
      if (o.keyBytes == e.keyBytes && std::memcmp(o.key, e.key, static_cast<size_t>(e.keyBytes)) == 0) break;
    }
    slot = (slot + 1) & (kStampSlots - 1);
  }
  return slot;
}

// The stamp of a slot FindStamp gave, or null when the slot is free.
const StampEntry* StampOfSlot(uint32_t slot) {
  const int32_t i = gStamps.slots[slot].entry;
  return i >= 0 ? &gStamps.entries[static_cast<size_t>(i)] : nullptr;
}

// The key made for one place only: the anchor's whole units and the port's offsets added, and
// for a drawing with glyphs the text view's origin and cut (`text`, four values, or null).
void PlaceStampKey(StampEntry* e, int32_t wholeH, int32_t wholeV, int32_t offH, int32_t offV,
                   const int32_t* text = nullptr) {
  const int32_t place[4] = {wholeH, wholeV, offH, offV};
  std::memcpy(e->key + e->keyBytes, place, sizeof place);
  e->keyBytes += static_cast<int32_t>(sizeof place);
  if (text) {
    std::memcpy(e->key + e->keyBytes, text, 4 * sizeof(int32_t));
    e->keyBytes += static_cast<int32_t>(4 * sizeof(int32_t));
  }
  std::memset(e->key + e->keyBytes, 0, 8);
  e->hash = StampHash(e->key, e->keyBytes);
}

uint32_t FloatRange(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits >> 23;  // sign and exponent
}

// True when every value from whole + low - margin to whole + high + margin (units), in local
// and in store coordinates, has the range of the anchor a.
bool InRanges(float a, int32_t whole, int32_t low, int32_t high, int32_t off, int32_t scale) {
  const float lo = static_cast<float>(whole + low - kStampMargin), hi = static_cast<float>(whole + high + kStampMargin);
  const uint32_t r = FloatRange(a);
  if (FloatRange(lo) != r || FloatRange(hi) != r) return false;
  const float sc = static_cast<float>(scale), o = static_cast<float>(off);
  const uint32_t s = FloatRange((a + o) * sc);
  return FloatRange((lo + o) * sc) == s && FloatRange((hi + o) * sc) == s;
}

// The text renderer's view of a port: its origin (the port's top-left corner) and how far the
// clip's box cuts into it, as the text run finds them.
void TextViewOf(const PortRecord* p, int32_t* h, int32_t* v, int32_t* cutH, int32_t* cutV) {
  *h = p->portRect.left;
  *v = p->portRect.top;
  *cutH = *cutV = 0;
  if (!p->clipRgn || !*p->clipRgn || p->clipAngle != 0) return;
  const Rect box = (*p->clipRgn)->rgnBBox;
  *cutH = std::max<int32_t>(box.left - p->portRect.left, 0);
  *cutV = std::max<int32_t>(box.top - p->portRect.top, 0);
}

// The ranges of a coordinate in the text view: from the port's corner, then from the clip's
// cut, then in device pixels.
void TextRanges(float a, int32_t origin, int32_t cut, int32_t scale, uint32_t out[3]) {
  const float fromCorner = a - static_cast<float>(origin), fromCut = fromCorner - static_cast<float>(cut);
  out[0] = FloatRange(fromCorner);
  out[1] = FloatRange(fromCut);
  out[2] = FloatRange(fromCut * static_cast<float>(scale));
}

// InRanges for the text view's coordinates.
bool InTextRanges(float a, int32_t whole, int32_t low, int32_t high, int32_t origin, int32_t cut, int32_t scale) {
  uint32_t at[3], lo[3], hi[3];
  TextRanges(a, origin, cut, scale, at);
  TextRanges(static_cast<float>(whole + low - kStampMargin), origin, cut, scale, lo);
  TextRanges(static_cast<float>(whole + high + kStampMargin), origin, cut, scale, hi);
  return std::memcmp(at, lo, sizeof at) == 0 && std::memcmp(at, hi, sizeof at) == 0;
}

Rect MovedRect(const Rect& r, int32_t h, int32_t v) {
  auto c = [](int32_t x) { return static_cast<int16_t>(x < -32767 ? -32767 : x > 32767 ? 32767 : x); };
  return Rect{c(r.top + v), c(r.left + h), c(r.bottom + v), c(r.right + h)};
}
}  // namespace

bool pathfill::DrawSmallPathFromCache(const PathPixelBuffer* store, int32_t offH, int32_t offV,
                                      const CurvePointF* points, int32_t count, uint16_t red, uint16_t green,
                                      uint16_t blue, int32_t scale, float width, int16_t kind, int16_t cap) {
  if (scale < 1 || scale > 4 || pathfill::PathRecording()) return false;
  SmallPathKey key;
  int32_t originX, originY;
  if (!SmallPathKeyOf(points, count, offH, offV, scale, width, kind, cap, &key, &originX, &originY)) return false;
  SmallPathCache& cache = gSmallPaths;
  if (cache.slots.empty()) cache.slots.resize(kSmallPathSlots);
  const uint32_t hash = HashSmallPath(key);
  const size_t keyBytes = SmallPathKeyBytes(key);
  uint32_t slot = hash & (kSmallPathSlots - 1);
  while (cache.slots[slot].used) {
    const SmallPathEntry& e = cache.slots[slot];
    if (e.hash == hash && std::memcmp(&e.key, &key, keyBytes) == 0) break;
    slot = (slot + 1) & (kSmallPathSlots - 1);
  }
  const PathColour colour{0, static_cast<uint16_t>(red >> 8), static_cast<uint16_t>(green >> 8),
                          static_cast<uint16_t>(blue >> 8), width * static_cast<float>(scale), 1.0f};
  if (cache.slots[slot].used) {
    const SmallPathEntry& e = cache.slots[slot];
    ReplayPathOps(store, cache.ops.data() + e.first, e.count, originX, originY, &colour,
                  ReachInside(store, originX, originY, e.left, e.top, e.right, e.bottom));
    if (IxelStampRecording()) StampPathOps(cache.ops.data() + e.first, e.count, originX, originY, &colour);
    return true;
  }
  if (cache.used >= kSmallPathSlots * 3 / 4 || cache.ops.size() > kSmallPathOps) {
    for (SmallPathEntry& e : cache.slots) e.used = false;
    cache.used = 0;
    cache.ops.clear();
    slot = hash & (kSmallPathSlots - 1);
  }
  // Recorded into an unbounded buffer: the store's own bounds apply at the replay.
  const PathPixelBuffer unbounded{32768 / scale, 32768 / scale, store->bytesPerPixel, 0, store->data, scale};
  const size_t first = cache.ops.size();
  pathfill::BeginPathRecording(&unbounded, &cache.ops, originX, originY);
  const bool ok = RenderPathPixels(&unbounded, static_cast<float>(offH), static_cast<float>(offV), points,
                                   static_cast<int16_t>(count), red, static_cast<float>(scale), width, green, blue,
                                   kind, cap);
  pathfill::EndPathRecording();
  const int32_t n = static_cast<int32_t>(cache.ops.size() - first);
  ReplayPathOps(store, cache.ops.data() + first, n, originX, originY, &colour, false);
  if (IxelStampRecording()) {
    if (ok) StampPathOps(cache.ops.data() + first, n, originX, originY, &colour);
    else IxelStampFail();
  }
  if (ok) {
    SmallPathEntry e{};
    std::memcpy(&e.key, &key, keyBytes);
    e.hash = hash;
    e.first = static_cast<int32_t>(first);
    e.count = n;
    e.used = true;
    for (int32_t i = 0; i < n; ++i) {
      const pathfill::PathOp& op = cache.ops[first + static_cast<size_t>(i)];
      const int32_t right = op.run == 1 ? op.to - 1 : op.x, bottom = op.run == 2 ? op.to - 1 : op.y;
      e.left = static_cast<int16_t>(std::min<int32_t>(e.left, op.x));
      e.top = static_cast<int16_t>(std::min<int32_t>(e.top, op.y));
      e.right = static_cast<int16_t>(std::max<int32_t>(e.right, right));
      e.bottom = static_cast<int16_t>(std::max<int32_t>(e.bottom, bottom));
    }
    cache.slots[slot] = e;
    ++cache.used;
  } else {
    cache.ops.resize(first);
  }
  return true;
}

// ---- Stamps ---------------------------------------------------------------------------------

void IxelPrefetchArea(float left, float top, float right, float bottom) {
  PortRecord* p = CurrentPort();
  if (!p || !(left <= right && top <= bottom && left > -16384 && right < 16384 && top > -16384 && bottom < 16384))
    return;
  PathPixelBuffer store;
  if (!PortStoreBuffer(p, &store) || store.bytesPerPixel != 4) return;
  int32_t offH, offV;
  LocalToStoreOffset(p, &offH, &offV);
  const int32_t scale = GetWindowScale(p);
  // Cut toward zero, one unit wider on each side.
  const int32_t x0 = std::max(0, (static_cast<int32_t>(left) + offH - 1) * scale);
  const int32_t x1 = std::min(pathfill::PixelWidth(&store) - 1, (static_cast<int32_t>(right) + offH + 2) * scale - 1);
  const int32_t y0 = std::max(0, (static_cast<int32_t>(top) + offV - 1) * scale);
  const int32_t y1 =
      std::min({pathfill::PixelHeight(&store) - 1, (static_cast<int32_t>(bottom) + offV + 2) * scale - 1, y0 + 63});
  if (x0 > x1) return;
  for (int32_t y = y0; y <= y1; ++y) {
    const uint8_t* row = store.data + static_cast<int64_t>(y) * store.rowBytes;
    for (int32_t x = x0 & ~15; x <= x1; x += 16) __builtin_prefetch(row + static_cast<int64_t>(x) * 4, 1);
  }
}

bool IxelDrawClipBox(RectF* box) {
  PortRecord* p = CurrentPort();
  if (!box || !p || p->pnVis < 0 || p->picSave || p->rgnSave || pathfill::PathRecording() ||
      IxelIsPortPictureBeingDefined(p) || DrawLogTraceOn() || DrawLogHasRecorder())
    return false;
  ValidateDrawClip();
  RgnHandle clip = GetDrawClipRgn();
  if (!clip || !*clip) return false;
  // The drawing clip counts from the port's bounds.
  const Rect& r = (*clip)->rgnBBox;
  const float h = static_cast<float>(p->bounds.left), v = static_cast<float>(p->bounds.top);
  *box = RectF{r.left + h, r.top + v, r.right + h, r.bottom + v};
  return true;
}

bool IxelRectOutsideDrawClip(float left, float top, float right, float bottom) {
  RectF box;
  return left <= right && top <= bottom && IxelDrawClipBox(&box) &&
         IxelRectOutsideClipBox(box, left, top, right, bottom);
}

void SetStampsEnabled(bool on) { gStamps.disabled = !on; }

int32_t IxelStampsWritten() { return gStamps.written; }

bool IxelStampRecording() { return gCapture.on; }

void IxelStampInvalidated(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!gCapture.on) return;
  if (!gCapture.pending || CurrentPort() != gCapture.port) gCapture.failed = true;
  gCapture.pending = false;
  gCapture.inText = false;
  UnionRect16(&gCapture.inval, &gCapture.anyInval, left - gCapture.anchorH, top - gCapture.anchorV,
              right - gCapture.anchorH, bottom - gCapture.anchorV);
}

void IxelStampNeedsClip(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!gCapture.on) return;
  const Rect r{top, left, bottom, right};
  RgnHandle clip = GetDrawClipRgn();
  if (!clip || !RectInsideRgn(&r, clip)) gCapture.failed = true;
  UnionRect16(&gCapture.clip, &gCapture.anyClip, left - gCapture.anchorH, top - gCapture.anchorV,
              right - gCapture.anchorH, bottom - gCapture.anchorV);
}

void IxelStampSpan(const PortRecord* port, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool whole) {
  if (!gCapture.on || !StampWrite()) return;
  if (!whole || port != gCapture.port || !port->drawBase || !port->pixelBuffer || port->rowBytes <= 0 || x1 < x0 ||
      y1 < y0) {
    gCapture.failed = true;
    return;
  }
  const int64_t offset = port->drawBase - port->pixelBuffer;
  const int32_t dx = static_cast<int32_t>((offset % port->rowBytes) / 4) - gCapture.originX;
  const int32_t dy = static_cast<int32_t>(offset / port->rowBytes) - gCapture.originY;
  if (std::abs(x0 + dx) > 8192 || std::abs(x1 + dx) > 8192 || std::abs(y0 + dy) > 8192 || std::abs(y1 + dy) > 8192) {
    gCapture.failed = true;
    return;
  }
  const PathColour c{0,
                     static_cast<uint16_t>(port->foreColor.red >> 8),
                     static_cast<uint16_t>(port->foreColor.green >> 8),
                     static_cast<uint16_t>(port->foreColor.blue >> 8),
                     0.0f,
                     1.0f};
  StampRunOf(&c);
  for (int32_t y = y0; y <= y1; ++y)
    StampOp(pathfill::PathOp{static_cast<int16_t>(x0 + dx), static_cast<int16_t>(y + dy),
                             static_cast<int16_t>(x1 + 1 + dx), 1, 0});
}

void IxelStampTextRun(const PortRecord* port, bool plain) {
  if (!gCapture.on || !StampWrite()) return;
  PathPixelBuffer store;
  if (!gCapture.text || !plain || port != gCapture.port || !PortStoreBuffer(gCapture.port, &store) ||
      store.bytesPerPixel != 4) {
    gCapture.failed = true;
    return;
  }
  gCapture.inText = true;
  gCapture.base = store.data;
  gCapture.rowBytes = store.rowBytes;
}

void IxelStampGlyphBox(const uint8_t* first, int32_t columns, int32_t rows, int32_t bytesPerPixel, bool whole) {
  if (!gCapture.on || gCapture.failed) return;
  StampCapture& c = gCapture;
  if (!c.inText || !whole || bytesPerPixel != 4 || CurrentPort() != c.port || first < c.base || columns <= 0 ||
      rows <= 0) {
    c.failed = true;
    return;
  }
  const int64_t offset = first - c.base;
  const int32_t x0 = static_cast<int32_t>((offset % c.rowBytes) / 4), y0 = static_cast<int32_t>(offset / c.rowBytes);
  const int32_t s = c.scale;
  const PortRecord* p = c.port;
  // Whole units from the glyph's pixels, a unit wider on each side, bounds-relative.
  const int32_t left = x0 / s - c.offH - p->bounds.left - 1, top = y0 / s - c.offV - p->bounds.top - 1;
  const int32_t right = (x0 + columns + s - 1) / s - c.offH - p->bounds.left + 1;
  const int32_t bottom = (y0 + rows + s - 1) / s - c.offV - p->bounds.top + 1;
  if (left < -32767 || top < -32767 || right > 32767 || bottom > 32767) {
    c.failed = true;
    return;
  }
  // Nothing before the glyphs made the drawing clip right for this port.
  ValidateDrawClip();
  IxelStampNeedsClip(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                     static_cast<int16_t>(bottom));
}

void IxelStampGlyphPixel(const uint8_t* pixel, uint8_t red, uint8_t green, uint8_t blue, int32_t v) {
  if (!gCapture.on || gCapture.failed) return;
  StampCapture& c = gCapture;
  if (!c.inText || pixel < c.base || v < 1 || v > 255 || gStamps.ops.size() >= kStampOps) {
    c.failed = true;
    return;
  }
  const int64_t offset = pixel - c.base;
  const int32_t x = static_cast<int32_t>((offset % c.rowBytes) / 4) - c.originX;
  const int32_t y = static_cast<int32_t>(offset / c.rowBytes) - c.originY;
  if (std::abs(x) > 8192 || std::abs(y) > 8192) {
    c.failed = true;
    return;
  }
  const PathColour colour{0, red, green, blue, 0.0f, 1.0f};
  StampRunOf(&colour);
  StampOp(pathfill::PathOp{static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 3, static_cast<float>(v)});
}

namespace {
int16_t BeginStamp(IxelStamp* stamp, const void* key, int32_t keyBytes, float h, float v, bool text) {
  if (!stamp) return kStampDraw;
  *stamp = IxelStamp{};
  PortRecord* p = CurrentPort();
  if (!p) return kStampDraw;
  stamp->port = p;
  stamp->penLoc[0] = p->penLocF[0];
  stamp->penLoc[1] = p->penLocF[1];
  stamp->penSize[0] = p->penSizeF[0];
  stamp->penSize[1] = p->penSizeF[1];
  stamp->pnLoc = p->pnLoc;
  stamp->pnSize = p->pnSize;
  const int32_t scale = GetWindowScale(p);
  if (gStamps.disabled || gCapture.on || pathfill::PathRecording() || !key || keyBytes < 0 ||
      keyBytes > kStampKeyBytes || p->classicDrawing || p->pnVis < 0 || p->penPixPat ||
      IxelIsPortPictureBeingDefined(p) || DrawLogTraceOn() || DrawLogHasRecorder() || scale < 1 || scale > 4 ||
      !(h > -16384 && h < 16384 && v > -16384 && v < 16384))
    return kStampDraw;
  PathPixelBuffer store;
  if (!PortStoreBuffer(p, &store) || store.bytesPerPixel != 4) return kStampDraw;
  const int32_t wholeH = static_cast<int32_t>(std::floor(h)), wholeV = static_cast<int32_t>(std::floor(v));
  int32_t offH, offV;
  LocalToStoreOffset(p, &offH, &offV);
  // The caller's bytes, then the port's pen, colour, scale and the anchor's fractions and ranges.
  StampEntry e;
  std::memcpy(e.key, key, static_cast<size_t>(keyBytes));
  int32_t n = keyBytes;
  auto put = [&](const void* bytes, size_t size) {
    std::memcpy(e.key + n, bytes, size);
    n += static_cast<int32_t>(size);
  };
  const uint16_t colour[3] = {p->foreColor.red, p->foreColor.green, p->foreColor.blue};
  put(colour, sizeof colour);
  put(&p->foreAlpha, sizeof p->foreAlpha);
  put(&p->pnMode, sizeof p->pnMode);
  put(p->pnPat, sizeof p->pnPat);
  put(p->penSizeF, sizeof p->penSizeF);
  const int16_t cap = static_cast<int16_t>(p->lineCap), sc = static_cast<int16_t>(scale);
  put(&cap, sizeof cap);
  put(&sc, sizeof sc);
  const float frac[2] = {h - static_cast<float>(wholeH), v - static_cast<float>(wholeV)};
  put(frac, sizeof frac);
  const float fs = static_cast<float>(scale);
  const uint32_t ranges[4] = {FloatRange(h), FloatRange(v), FloatRange((h + static_cast<float>(offH)) * fs),
                              FloatRange((v + static_cast<float>(offV)) * fs)};
  put(ranges, sizeof ranges);
  // A drawing with glyphs: the text view's ranges and the settings the glyphs follow.
  int32_t viewH = 0, viewV = 0, cutH = 0, cutV = 0;
  if (text) {
    TextViewOf(p, &viewH, &viewV, &cutH, &cutV);
    uint32_t textRanges[6];
    TextRanges(h, viewH, cutH, scale, textRanges);
    TextRanges(v, viewV, cutV, scale, textRanges + 3);
    put(textRanges, sizeof textRanges);
    const float hScale = GetTextHScale();
    const int16_t settings[3] = {GetEffectiveTextRenderMode(), static_cast<int16_t>(GetPortPreciseWidths(p) ? 1 : 0),
                                 static_cast<int16_t>(IsUnicodeTextMode() ? 1 : 0)};
    put(&hScale, sizeof hScale);
    put(settings, sizeof settings);
    put(&p->spExtra, sizeof p->spExtra);
    put(&p->txAngle, sizeof p->txAngle);
    put(&p->txFace, sizeof p->txFace);
  }
  std::memset(e.key + n, 0, 8);
  e.keyBytes = n;
  e.hash = StampHash(e.key, n);
  StampCache& cache = gStamps;
  if (cache.slots.empty()) cache.slots.assign(kStampSlots, StampSlot{0, -1});
  const int32_t originX = (wholeH + offH) * scale, originY = (wholeV + offV) * scale;
  const int32_t anchorH = wholeH - p->bounds.left, anchorV = wholeV - p->bounds.top;
  auto units = [&](int32_t px) { return px >= 0 ? px / scale : -((-px + scale - 1) / scale); };
  // The extent of a stamp in the ranges of its anchor, in the text view too when it holds glyphs.
  auto inRanges = [&](const StampEntry& o) {
    return InRanges(h, wholeH, units(o.left), units(o.right) + 1, offH, scale) &&
           InRanges(v, wholeV, units(o.top), units(o.bottom) + 1, offV, scale) &&
           (o.text == 0 || (InTextRanges(h, wholeH, units(o.left), units(o.right) + 1, viewH, cutH, scale) &&
                            InTextRanges(v, wholeV, units(o.top), units(o.bottom) + 1, viewV, cutV, scale)));
  };
  // Written from the stamp when its writes stay in the store and its rectangles in the clip.
  auto write = [&](const StampEntry& o) {
    ValidateDrawClip();
    RgnHandle clip = GetDrawClipRgn();
    const Rect need = MovedRect(o.clip, anchorH, anchorV);
    if (!ReachInside(&store, originX, originY, o.left, o.top, o.right, o.bottom) || !clip ||
        !RectInsideRgn(&need, clip))
      return false;
    int32_t writes = 0;
    for (int32_t i = 0; i < o.runs; ++i) writes += cache.runs[static_cast<size_t>(o.firstRun + i)].count;
    PrefetchStampLines(&store, originX, originY, o.left, o.top, o.right, o.bottom, writes);
    for (int32_t i = 0; i < o.runs; ++i) {
      const StampRun& run = cache.runs[static_cast<size_t>(o.firstRun + i)];
      ReplayStampOps(&store, cache.ops.data() + run.first, run.count, originX, originY, &run.colour);
    }
    const Rect in = MovedRect(o.inval, anchorH, anchorV);
    InvalRectCoords(in.left, in.top, in.right, in.bottom);
    stamp->state = 2;
    ++cache.written;
    return true;
  };
  if (const StampEntry* found = StampOfSlot(FindStamp(e))) {
    if (inRanges(*found)) return write(*found) ? kStampWritten : kStampDraw;
  }
  // Across a power of two the drawing is written from a stamp of this place only.
  StampEntry placed = e;
  const int32_t textPlace[4] = {viewH, viewV, cutH, cutV};
  PlaceStampKey(&placed, wholeH, wholeV, offH, offV, text ? textPlace : nullptr);
  const uint32_t here = FindStamp(placed);
  if (const StampEntry* found = StampOfSlot(here)) return write(*found) ? kStampWritten : kStampDraw;
  if (cache.used >= kStampSlots * 3 / 4 || cache.ops.size() > kStampOps) {
    cache.slots.assign(kStampSlots, StampSlot{0, -1});
    cache.entries.clear();
    cache.used = 0;
    cache.ops.clear();
    cache.runs.clear();
  }
  gCapture = StampCapture{};
  gCapture.on = true;
  gCapture.port = p;
  gCapture.originX = originX;
  gCapture.originY = originY;
  gCapture.anchorH = anchorH;
  gCapture.anchorV = anchorV;
  gCapture.firstOp = static_cast<int32_t>(cache.ops.size());
  gCapture.firstRun = static_cast<int32_t>(cache.runs.size());
  gCapture.left = gCapture.top = INT32_MAX;
  gCapture.right = gCapture.bottom = INT32_MIN;
  gCapture.entry = e;
  gCapture.h = h;
  gCapture.v = v;
  gCapture.offH = offH;
  gCapture.offV = offV;
  gCapture.scale = scale;
  gCapture.text = text;
  gCapture.viewH = viewH;
  gCapture.viewV = viewV;
  gCapture.cutH = cutH;
  gCapture.cutV = cutV;
  stamp->state = 1;
  return kStampDraw;
}
}  // namespace

int16_t IxelBeginStamp(IxelStamp* stamp, const void* key, int32_t keyBytes, float h, float v) {
  return BeginStamp(stamp, key, keyBytes, h, v, false);
}

int16_t IxelBeginTextStamp(IxelStamp* stamp, const void* key, int32_t keyBytes, float h, float v) {
  return BeginStamp(stamp, key, keyBytes, h, v, true);
}

void IxelEndStamp(IxelStamp* stamp) {
  if (!stamp) return;
  PortRecord* p = stamp->port;
  if (stamp->state == 1 && gCapture.on) {
    StampCapture& c = gCapture;
    c.on = false;
    StampCache& cache = gStamps;
    const int32_t runs = static_cast<int32_t>(cache.runs.size()) - c.firstRun;
    const bool whole = !c.failed && !c.pending && CurrentPort() == p && runs > 0 && c.anyInval && c.anyClip &&
                       c.left <= c.right && c.top <= c.bottom && c.right - c.left < 512 && c.bottom - c.top < 512;
    bool kept = false;
    if (whole) {
      const int32_t scale = c.scale;
      auto units = [&](int32_t px) { return px >= 0 ? px / scale : -((-px + scale - 1) / scale); };
      const int32_t wholeH = c.anchorH + p->bounds.left, wholeV = c.anchorV + p->bounds.top;
      StampEntry e = c.entry;
      if (!InRanges(c.h, wholeH, units(c.left), units(c.right) + 1, c.offH, scale) ||
          !InRanges(c.v, wholeV, units(c.top), units(c.bottom) + 1, c.offV, scale) ||
          (c.text && (!InTextRanges(c.h, wholeH, units(c.left), units(c.right) + 1, c.viewH, c.cutH, scale) ||
                      !InTextRanges(c.v, wholeV, units(c.top), units(c.bottom) + 1, c.viewV, c.cutV, scale)))) {
        const int32_t textPlace[4] = {c.viewH, c.viewV, c.cutH, c.cutV};
        PlaceStampKey(&e, wholeH, wholeV, c.offH, c.offV, c.text ? textPlace : nullptr);
      }
      const uint32_t slot = FindStamp(e);
      if (cache.slots[slot].entry < 0) {
        e.firstRun = c.firstRun;
        e.runs = runs;
        e.left = static_cast<int16_t>(c.left);
        e.top = static_cast<int16_t>(c.top);
        e.right = static_cast<int16_t>(c.right);
        e.bottom = static_cast<int16_t>(c.bottom);
        e.text = c.text ? 1 : 0;
        e.inval = c.inval;
        e.clip = c.clip;
        cache.slots[slot] = StampSlot{e.hash, static_cast<int32_t>(cache.entries.size())};
        cache.entries.push_back(e);
        ++cache.used;
        kept = true;
      }
    }
    if (!kept) {
      cache.ops.resize(static_cast<size_t>(c.firstOp));
      cache.runs.resize(static_cast<size_t>(c.firstRun));
    }
    c = StampCapture{};
  }
  if (p) {
    p->penLocF[0] = stamp->penLoc[0];
    p->penLocF[1] = stamp->penLoc[1];
    p->penSizeF[0] = stamp->penSize[0];
    p->penSizeF[1] = stamp->penSize[1];
    p->pnLoc = stamp->pnLoc;
    p->pnSize = stamp->pnSize;
  }
  stamp->state = 0;
}
