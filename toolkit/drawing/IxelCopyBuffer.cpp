#include "toolkit/drawing/IxelCopyBuffer.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/digest/IxelDigest.h"
#include "toolkit/drawing/CopyBitsInternal.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
BlockCache* gCache = nullptr;
// The last image given back, kept for the next one of at most its size: a page-sized image
// is not mapped and faulted in again for every copy.
struct Reserve {
  std::mutex lock;
  Ptr block = nullptr;
  int64_t bytes = 0;
};
constexpr int64_t kReserveMax = 64 << 20;
Reserve& Gardee() {
  // Stays across resets: a reserve that each copy reuses.
  static Reserve r;
  return r;
}

constexpr uint32_t kWhite = 0xFFFFFFFFu;
const char kDepthMessage[] = "Profondeur non geree en CopyBits ";

#pragma pack(push, 1)
struct CopyCacheKey {
  int32_t reserved;
  uint32_t digest[4];  // the two 64-bit words of the digest
  Rect sourceRect;
  int16_t targetWidth;
  int16_t targetHeight;
  int32_t targetScale;
  uint8_t side;
  uint8_t zero[3];
  int32_t imageSize;
};
#pragma pack(pop)
static_assert(sizeof(CopyCacheKey) == 44, "cache key is 44 bytes");

bool SupportedDepth(int32_t d) {
  return d == 1 || d == 2 || d == 4 || d == 8 || d == 16 || d == 24 || d == 32;
}

int32_t HighestIndex(CTabHandle table) { return table && *table ? (*table)->ctSize - 1 : -1; }

void Entry(CTabHandle table, int32_t index, uint8_t* r, uint8_t* g, uint8_t* b) {
  if (index > HighestIndex(table)) {
    *r = *g = *b = 0;
    return;
  }
  const RGBColor& c = (*table)->ctTable[index].rgb;
  // Stays across resets: a reserve that each copy reuses.
  *r = static_cast<uint8_t>(c.red >> 8);
  *g = static_cast<uint8_t>(c.green >> 8);
  *b = static_cast<uint8_t>(c.blue >> 8);
}

// The colour of an in-box pixel, before colouring.
inline void ReadRaw(const uint8_t* pixels, int32_t rowBytes, int32_t depth, CTabHandle table, int32_t x,
                    int32_t y, uint8_t* r, uint8_t* g, uint8_t* b) {
  const uint8_t* row = pixels + static_cast<int64_t>(y) * rowBytes;
  switch (depth) {
    case 24:
    case 32: {
      const uint8_t* p = row + static_cast<int64_t>(x) * 4;
      *b = p[0];
      *g = p[1];
      *r = p[2];
      return;
    }
    case 1: {
      bool set = (row[x >> 3] & (0x80 >> (x & 7))) != 0;
      if (!set) {
        if (table) Entry(table, 0, r, g, b);
        else *r = *g = *b = 255;
      } else if (table && HighestIndex(table) != 0) {
        Entry(table, 1, r, g, b);
      } else {
        *r = *g = *b = 0;
      }
      return;
    }
    case 2:
      Entry(table, (row[x >> 2] >> (6 - 2 * (x & 3))) & 3, r, g, b);
      return;
    case 4:
      Entry(table, (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4, r, g, b);
      return;
    case 8:
      Entry(table, row[x], r, g, b);
      return;
    case 16: {
      uint16_t v;
      std::memcpy(&v, row + static_cast<int64_t>(x) * 2, 2);
      auto widen = [](uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
      *r = widen((v >> 10) & 31);
      *g = widen((v >> 5) & 31);
      *b = widen(v & 31);
      return;
    }
    default:
      return;
  }
}

// Reading a source with the colouring of the current port.
struct Reader {
  const CopySource* src;
  uint8_t fore[3];  // r, g, b
  uint8_t back[3];
  bool colouring;   // false: the port colours are black on white (or the map is a destination)
  bool direct32;

  Reader(const CopySource* s, bool colour) : src(s) {
    PortRecord* p = CurrentPort();
    RGBColor f = p ? p->foreColor : RGBColor{0, 0, 0};
    RGBColor k = p ? p->backColor : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    fore[0] = static_cast<uint8_t>(f.red >> 8), fore[1] = static_cast<uint8_t>(f.green >> 8),
    fore[2] = static_cast<uint8_t>(f.blue >> 8);
    back[0] = static_cast<uint8_t>(k.red >> 8), back[1] = static_cast<uint8_t>(k.green >> 8),
    back[2] = static_cast<uint8_t>(k.blue >> 8);
    bool plain = (fore[0] | fore[1] | fore[2]) == 0 && (back[0] & back[1] & back[2]) == 255;
    colouring = colour && !plain;
    direct32 = !colouring && src->depth >= 24;
  }

  // Clamped to the box.
  inline void Read(int32_t x, int32_t y, uint8_t* r, uint8_t* g, uint8_t* b) const {
    if (x >= src->boxWidth) x = src->boxWidth - 1;
    if (x < 0) x = 0;
    if (y >= src->boxHeight) y = src->boxHeight - 1;
    if (y < 0) y = 0;
    if (direct32) {
      const uint8_t* p = src->pixels + static_cast<int64_t>(y) * src->rowBytes + static_cast<int64_t>(x) * 4;
      *b = p[0];
      *g = p[1];
      *r = p[2];
      return;
    }
    ReadRaw(src->pixels, src->rowBytes, src->depth, src->table, x, y, r, g, b);
    if (!colouring) return;
    if ((*r | *g | *b) == 0) {
      *r = fore[0], *g = fore[1], *b = fore[2];
    } else if ((*r & *g & *b) == 255) {
      *r = back[0], *g = back[1], *b = back[2];
    }
  }
};

inline void Put(uint8_t* p, uint8_t r, uint8_t g, uint8_t b) {
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

void FillWhite(uint8_t* pixels, int64_t bytes) { std::memset(pixels, 0xFF, static_cast<size_t>(bytes)); }

bool AllocateImage(CopyBuffer* out, int32_t width, int32_t height, int32_t scale) {
  int64_t rowBytes = static_cast<int64_t>(width) * 4 * scale;
  int64_t bytes = rowBytes * height * scale;
  // The image's bounds are int16: a wider or taller image would wrap them negative.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || bytes > INT32_MAX) return false;
  {
    Reserve& r = Gardee();
    std::lock_guard<std::mutex> hold(r.lock);
    if (r.block != nullptr && r.bytes >= bytes) {
      out->pixels = reinterpret_cast<uint8_t*>(r.block);
      r.block = nullptr;
      r.bytes = 0;
    }
  }
  if (!out->pixels) out->pixels = reinterpret_cast<uint8_t*>(IxelNewPtr(static_cast<int32_t>(bytes), FourCC("Acb1")));
  if (!out->pixels) return false;
  out->rowBytes = static_cast<int32_t>(rowBytes);
  out->bounds = Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  out->scale = scale;
  out->owned = 1;
  return true;
}

int32_t ImageBytes(const CopyBuffer& b) { return b.rowBytes * (b.bounds.bottom - b.bounds.top) * b.scale; }

BlockCache* Cache() {
  if (!gCache) gCache = NewBlockCache(20000000, 2000, nullptr);
  return gCache;
}

// Rows of a map into the digest: whole rows from the first pixel, within its bytes.
void HashRows(Xxh64State* state, const CopySource& s) {
  int64_t bytes = static_cast<int64_t>(s.boxHeight) * s.rowBytes;
  if (bytes > s.byteLength) bytes = s.byteLength;
  if (bytes <= 0) return;
  if (s.rowBytes == 4 * s.boxWidth) Xxh64UpdateRle(state, s.pixels, static_cast<size_t>(bytes));
  else Xxh64Update(state, s.pixels, static_cast<size_t>(bytes));
}

void HashTable(Xxh64State* state, const CopySource& s) {
  int32_t highest = HighestIndex(s.table);
  if (highest >= 0) Xxh64Update(state, (*s.table)->ctTable, static_cast<size_t>(highest + 1) * 8);
}

// Builds the key and its bucket; false when the digest cannot be made.
// The port colours the reader puts in and the smoothing are part of the result, so of the
// key: a resampling made under other colours or the other filter is never handed back.
bool MakeKey(const CopySource& s, const CopySource* mask, const Reader& reader, const Rect* area, int32_t width,
             int32_t height, int32_t scale, uint8_t side, int32_t imageSize, CopyCacheKey* key, uint16_t* bucket) {
  Xxh64State* state = Xxh64New();
  if (!state) return false;
  HashRows(state, s);
  HashTable(state, s);
  if (mask) HashRows(state, *mask);
  const uint8_t rendering[8] = {reader.fore[0], reader.fore[1], reader.fore[2], reader.back[0], reader.back[1],
                                reader.back[2], static_cast<uint8_t>(reader.colouring),
                                static_cast<uint8_t>(GetCopySwitchB() ? 1 : 0)};
  Xxh64Update(state, rendering, sizeof rendering);
  std::memset(key, 0, sizeof *key);
  Xxh64Digest(state, key->digest, 4);
  key->sourceRect = *area;
  key->targetWidth = static_cast<int16_t>(width);
  key->targetHeight = static_cast<int16_t>(height);
  key->targetScale = scale;
  key->side = side;
  key->imageSize = imageSize;
  int32_t index = 0;
  for (uint32_t word : key->digest) {
    int32_t half = static_cast<int32_t>(word);
    index ^= (half ^ (half >> 16)) & 0x7FFF;
  }
  *bucket = static_cast<uint16_t>(index);
  return true;
}

// The step, cropping and spans of a resampling of L (in units) to width x height.
struct Geometry {
  float fx, fy;
  int32_t columns, rows;  // device pixels computed (the cropped size x scale)
  float originX, originY; // bs x L.left, bs x L.top
  float boxRight, boxBottom;
};

Geometry MakeGeometry(const CopySource& s, const Rect& L, int32_t width, int32_t height, int32_t scale) {
  Geometry g;
  int32_t lw = L.right - L.left, lh = L.bottom - L.top;
  g.fx = width >= 2 ? static_cast<float>(lw * s.scale) / static_cast<float>(width * scale) : 0.0f;
  g.fy = height >= 2 ? static_cast<float>(lh * s.scale) / static_cast<float>(height * scale) : 0.0f;
  int32_t bw = s.bounds.right - s.bounds.left, bh = s.bounds.bottom - s.bounds.top;
  int32_t cw = width, ch = height;
  if (L.right > bw && lw > 0) cw = width * (bw - L.left) / lw;
  if (L.bottom > bh && lh > 0) ch = height * (bh - L.top) / lh;
  if (cw < 0) cw = 0;
  if (ch < 0) ch = 0;
  if (cw > width) cw = width;
  if (ch > height) ch = height;
  g.columns = cw * scale;
  g.rows = ch * scale;
  g.originX = static_cast<float>(s.scale * L.left);
  g.originY = static_cast<float>(s.scale * L.top);
  g.boxRight = static_cast<float>(s.boxWidth);
  g.boxBottom = static_cast<float>(s.boxHeight);
  return g;
}

// Span of one output pixel on one axis: start, end (and whether it enlarges).
inline void Span(float origin, int32_t index, float step, float limit, float* a, float* b) {
  float x0 = origin + static_cast<float>(index) * step;
  float x1 = x0 + step - 0.0001f;
  if (x1 > limit - 0.001f) x1 = limit - 0.001f;
  if (x0 < 0.0f) x0 = 0.0f;
  *a = x0;
  *b = x1;
}

// Box-filter weights of the cells floor(a)..floor(b).
inline float CellWeight(int32_t cell, int32_t first, int32_t last, float a, float b) {
  float w = 1.0f;
  if (cell == first) w *= static_cast<float>(first + 1) - a;
  if (cell == last) w *= b - static_cast<float>(last);
  return w;
}

// Smoothed resampling is separable: each output column and row has its taps (source
// index clamped to the box, weight out of 32768), in the bilinear form (spans of at most
// one pixel on both axes) and the box form. Rows are folded first into 16-bit sums with
// 8 fraction bits, then the columns of that row are weighed; every step is integer.
constexpr int32_t kOne = 32768;

struct Taps {
  std::vector<int32_t> first;   // per output index, its first tap; one more at the end
  std::vector<int32_t> index;
  std::vector<uint16_t> weight;
  std::vector<uint8_t> none;    // weights summing to nothing: the pixel is white
  int32_t most = 0;             // the largest tap count
};

inline int32_t ClampIndex(int32_t v, int32_t size) {
  if (v >= size) v = size - 1;
  return v < 0 ? 0 : v;
}

// Appends the taps with the float weights scaled to sum 32768 (the largest takes what
// the rounding down left).
void AddTaps(Taps* t, const int32_t* cells, const float* w, int32_t count, int32_t size) {
  float total = 0;
  for (int32_t k = 0; k < count; ++k) total += w[k];
  t->none.push_back(total <= 0.0f);
  int32_t base = static_cast<int32_t>(t->index.size());
  uint32_t sum = 0;
  int32_t largest = 0;
  for (int32_t k = 0; k < count; ++k) {
    double f = total > 0.0f && w[k] > 0.0f ? static_cast<double>(w[k]) / total * kOne : 0.0;
    uint32_t q = f >= kOne ? kOne : static_cast<uint32_t>(f);
    t->index.push_back(ClampIndex(cells[k], size));
    t->weight.push_back(static_cast<uint16_t>(q));
    sum += q;
    if (w[k] > w[largest]) largest = k;
  }
  if (total > 0.0f && sum < kOne)
    t->weight[static_cast<size_t>(base + largest)] = static_cast<uint16_t>(t->weight[static_cast<size_t>(base + largest)] + kOne - sum);
  // Trailing cells of no weight (a span ending on a cell's edge) are left out.
  while (static_cast<int32_t>(t->index.size()) > base + 1 && t->weight.back() == 0) {
    t->index.pop_back();
    t->weight.pop_back();
  }
  t->first.push_back(static_cast<int32_t>(t->index.size()));
  int32_t kept = static_cast<int32_t>(t->index.size()) - base;
  if (kept > t->most) t->most = kept;
}

// Both forms for count output indices of one axis; small[i] tells whether the span is at
// most one pixel. The bilinear form samples the span's middle (columns) or start (rows).
void MakeTaps(float origin, float step, float limit, int32_t size, int32_t count, bool middle, Taps* bilinear,
              Taps* box, std::vector<uint8_t>* small) {
  bilinear->first.assign(1, 0);
  box->first.assign(1, 0);
  std::vector<int32_t> cells;
  std::vector<float> w;
  for (int32_t i = 0; i < count; ++i) {
    float a, b;
    Span(origin, i, step, limit, &a, &b);
    small->push_back(b - a <= 1.0f);
    float p = middle ? (a + b) / 2.0f : a;
    float fl = std::floor(p);
    float t = p - fl;
    int32_t c = static_cast<int32_t>(fl);
    const int32_t pair[2] = {c, c + 1};
    const float pw[2] = {1 - t, t};
    AddTaps(bilinear, pair, pw, 2, size);
    if (b - a < 1.0f) b = a + 1.0f;
    int32_t c0 = static_cast<int32_t>(std::floor(a)), c1 = static_cast<int32_t>(std::floor(b));
    cells.clear();
    w.clear();
    // A whole number of cells from a cell's edge (a 2:1 or 3:1 reduction): each cell is
    // weighed alike, not by the span's end pulled in by the float step.
    const float whole = std::round(step);
    const float x0 = origin + static_cast<float>(i) * step;
    const bool entier = whole >= 1.0f && step == whole && x0 == std::floor(x0) && x0 >= 0.0f &&
                        x0 + whole <= limit;
    if (entier) {
      c0 = static_cast<int32_t>(x0);
      c1 = c0 + static_cast<int32_t>(whole) - 1;
    }
    for (int32_t x = c0; x <= c1; ++x) {
      cells.push_back(x);
      w.push_back(entier ? 1.0f : CellWeight(x, c0, c1, a, b));
    }
    AddTaps(box, cells.data(), w.data(), static_cast<int32_t>(cells.size()), size);
  }
}

// The column taps laid out at a fixed count per column (short ones padded with weight 0)
// for the loop over a row.
struct FlatTaps {
  std::vector<int32_t> offset;   // per column, 4 x (index - lo) per tap
  std::vector<uint16_t> weight;
  int32_t count = 0;
  int32_t halving = 0;  // leading columns of two taps side by side, two apart, weights below 32768
};

void Flatten(const Taps& t, int32_t columns, int32_t lo, FlatTaps* f) {
  f->count = t.most < 1 ? 1 : t.most;
  f->offset.assign(static_cast<size_t>(columns) * f->count, 0);
  f->weight.assign(static_cast<size_t>(columns) * f->count, 0);
  for (int32_t j = 0; j < columns; ++j) {
    int32_t k0 = t.first[static_cast<size_t>(j)], k1 = t.first[static_cast<size_t>(j) + 1];
    for (int32_t k = 0; k < f->count; ++k) {
      size_t at = static_cast<size_t>(j) * f->count + k;
      int32_t src = k0 + k < k1 ? k0 + k : k0;
      f->offset[at] = (t.index[static_cast<size_t>(src)] - lo) * 4;
      f->weight[at] = k0 + k < k1 ? t.weight[static_cast<size_t>(src)] : 0;
    }
  }
  f->halving = 0;
  if (f->count == 2 && columns > 0) {
    const int32_t* o = f->offset.data();
    int32_t m = 0;
    const uint16_t* w = f->weight.data();
    // The vector loops' signed multiply-add takes weights below 32768.
    while (m < columns && o[2 * m] == o[0] + 8 * m && o[2 * m + 1] == o[0] + 8 * m + 4 && w[2 * m] < 32768 &&
           w[2 * m + 1] < 32768)
      ++m;
    f->halving = m;
  }
}

// One source row of the columns lo..hi as BGRA bytes: in place for 32-bit maps read
// as they are, else converted into line.
const uint8_t* SourceRow(const Reader& in, int32_t y, int32_t lo, int32_t hi, uint8_t* line) {
  const CopySource& s = *in.src;
  if (in.direct32) return s.pixels + static_cast<int64_t>(y) * s.rowBytes + static_cast<int64_t>(lo) * 4;
  uint8_t* p = line;
  for (int32_t x = lo; x <= hi; ++x, p += 4) {
    uint8_t r = 0, g = 0, b = 0;
    in.Read(x, y, &r, &g, &b);
    p[0] = b, p[1] = g, p[2] = r, p[3] = 0;
  }
  return line;
}

// The two loops that carry the work, also built for AVX2 where the processor has it (not
// under the sanitizers, whose runtimes are not ready when the clones are chosen).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define TESSARO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TESSARO_VECTOR_CLONES
#endif

TESSARO_VECTOR_CLONES
void FoldTwoRowsScalar(const uint8_t* __restrict a, const uint8_t* __restrict b, uint16_t w0, uint16_t w1,
                       int32_t n, uint16_t* __restrict out) {
  for (int32_t t = 0; t < n; ++t)
    out[t] = static_cast<uint16_t>((static_cast<uint32_t>(w0 * a[t]) + static_cast<uint32_t>(w1 * b[t]) + 64) >> 7);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
bool HasAvx2() {
  // Stays across resets: the processor's features.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The bytes of both rows paired lane by lane and weighed by one multiply-add: 32 sums a
// turn. The packs work within 128-bit lanes, the last permute puts the quarters back.
__attribute__((target("avx2"))) int32_t FoldTwoRowsAvx2(const uint8_t* __restrict a, const uint8_t* __restrict b,
                                                        uint16_t w0, uint16_t w1, int32_t n,
                                                        uint16_t* __restrict out) {
  const __m256i w = _mm256_set1_epi32(static_cast<int32_t>(w0 | static_cast<uint32_t>(w1) << 16));
  const __m256i half = _mm256_set1_epi32(64), zero = _mm256_setzero_si256();
  int32_t t = 0;
  for (; t + 32 <= n; t += 32) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + t));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + t));
    const __m256i pairs[2] = {_mm256_unpacklo_epi8(va, vb), _mm256_unpackhi_epi8(va, vb)};
    __m256i sums[4];
    for (int k = 0; k < 2; ++k) {
      sums[2 * k] = _mm256_srli_epi32(
          _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(pairs[k], zero), w), half), 7);
      sums[2 * k + 1] = _mm256_srli_epi32(
          _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(pairs[k], zero), w), half), 7);
    }
    // Per lane: bytes 0-3, 4-7 | 8-11, 12-15 of each half; packed in their order.
    const __m256i low = _mm256_packus_epi32(sums[0], sums[1]);   // lane q: bytes 0-7 of q
    const __m256i high = _mm256_packus_epi32(sums[2], sums[3]);  // lane q: bytes 8-15 of q
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + t), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + t + 16), _mm256_permute2x128_si256(low, high, 0x31));
  }
  return t;
}
#endif

void FoldTwoRows(const uint8_t* __restrict a, const uint8_t* __restrict b, uint16_t w0, uint16_t w1, int32_t n,
                 uint16_t* __restrict out) {
  int32_t t = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // The multiply-add is signed: weights of 32768 take the plain loop.
  if (HasAvx2() && w0 < 32768 && w1 < 32768) t = FoldTwoRowsAvx2(a, b, w0, w1, n, out);
#endif
  FoldTwoRowsScalar(a + t, b + t, w0, w1, n - t, out + t);
}

// Folds the rows of the taps of output row i into 16-bit sums with 8 fraction bits.
void FoldRows(const Reader& in, const Taps& rows, int32_t i, int32_t lo, int32_t hi, uint8_t* line, uint32_t* acc,
              uint16_t* out) {
  const int32_t n = (hi - lo + 1) * 4;
  const int32_t k0 = rows.first[static_cast<size_t>(i)], k1 = rows.first[static_cast<size_t>(i) + 1];
  if (k1 - k0 == 1) {
    const uint16_t w = rows.weight[static_cast<size_t>(k0)];
    const uint8_t* a = SourceRow(in, rows.index[static_cast<size_t>(k0)], lo, hi, line);
    for (int32_t t = 0; t < n; ++t) out[t] = static_cast<uint16_t>((static_cast<uint32_t>(w * a[t]) + 64) >> 7);
    return;
  }
  if (k1 - k0 == 2) {  // the common cases in one pass
    const uint16_t w0 = rows.weight[static_cast<size_t>(k0)], w1 = rows.weight[static_cast<size_t>(k0) + 1];
    const uint8_t* a = SourceRow(in, rows.index[static_cast<size_t>(k0)], lo, hi, line);
    const uint8_t* b = w1 ? SourceRow(in, rows.index[static_cast<size_t>(k0) + 1], lo, hi, line + n) : a;
    FoldTwoRows(a, b, w0, w1, n, out);
    return;
  }
  for (int32_t t = 0; t < n; ++t) acc[t] = 64;
  for (int32_t k = k0; k < k1; ++k) {
    const uint16_t w = rows.weight[static_cast<size_t>(k)];
    if (w == 0) continue;
    const uint8_t* src = SourceRow(in, rows.index[static_cast<size_t>(k)], lo, hi, line);
    for (int32_t t = 0; t < n; ++t) acc[t] += static_cast<uint32_t>(w * src[t]);
  }
  for (int32_t t = 0; t < n; ++t) out[t] = static_cast<uint16_t>(acc[t] >> 7);
}

// Weights summing to 32768 keep the sum at most 255.5 x 2^23.
inline uint8_t Unfold(uint32_t sum) { return static_cast<uint8_t>((sum + (1u << 22)) >> 23); }

void HalveColumnsScalar(const uint16_t* __restrict src, const uint16_t* __restrict weight, int32_t columns,
                        uint8_t* __restrict row) {
  for (int32_t x = 0; x < columns; ++x) {
    const uint32_t w0 = weight[2 * x], w1 = weight[2 * x + 1];
    for (int c = 0; c < 4; ++c) row[4 * x + c] = Unfold(w0 * src[8 * x + c] + w1 * src[8 * x + 4 + c]);
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Each output pixel's two source pixels are paired channel by channel and weighed by one
// signed multiply-add. The folded sums are unsigned up to 65280, so they are biased by
// -32768 (the sign bit flipped) and the bias times the weights is added back.
inline __m128i HalvePixel(__m128i pair, const uint16_t* weight) {
  const __m128i flipped = _mm_xor_si128(pair, _mm_set1_epi16(static_cast<int16_t>(0x8000)));
  const __m128i lanes = _mm_unpacklo_epi16(flipped, _mm_srli_si128(flipped, 8));
  uint32_t w;
  std::memcpy(&w, weight, 4);
  const __m128i sums = _mm_madd_epi16(lanes, _mm_set1_epi32(static_cast<int32_t>(w)));
  const int32_t back = 32768 * (weight[0] + weight[1]) + (1 << 22);
  return _mm_srli_epi32(_mm_add_epi32(sums, _mm_set1_epi32(back)), 23);
}

int32_t HalveColumnsSse2(const uint16_t* __restrict src, const uint16_t* __restrict weight, int32_t columns,
                         uint8_t* __restrict row) {
  int32_t x = 0;
  for (; x + 4 <= columns; x += 4) {
    __m128i p[4];
    for (int k = 0; k < 4; ++k)
      p[k] = HalvePixel(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8 * (x + k))), weight + 2 * (x + k));
    const __m128i low = _mm_packs_epi32(p[0], p[1]), high = _mm_packs_epi32(p[2], p[3]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), _mm_packus_epi16(low, high));
  }
  return x;
}

// Two output pixels per register, one in each 128-bit lane. The weights of eight output
// pixels are loaded at once; their pairs and biases are spread to the channels by permutes.
__attribute__((target("avx2"))) int32_t HalveColumnsAvx2(const uint16_t* __restrict src,
                                                         const uint16_t* __restrict weight, int32_t columns,
                                                         uint8_t* __restrict row) {
  const __m256i flip = _mm256_set1_epi16(static_cast<int16_t>(0x8000));
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i round = _mm256_set1_epi32(1 << 22);
  int32_t x = 0;
  for (; x + 8 <= columns; x += 8) {
    // Eight pairs (w0, w1) as 32-bit lanes, and 32768 (w0 + w1) + 2^22 beside them.
    const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + 2 * x));
    const __m256i backs = _mm256_add_epi32(_mm256_slli_epi32(_mm256_madd_epi16(pairs, ones), 15), round);
    __m256i p[4];
    for (int k = 0; k < 4; ++k) {
      const __m256i spread = _mm256_setr_epi32(2 * k, 2 * k, 2 * k, 2 * k, 2 * k + 1, 2 * k + 1, 2 * k + 1, 2 * k + 1);
      const __m256i flipped =
          _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 8 * (x + 2 * k))), flip);
      const __m256i lanes = _mm256_unpacklo_epi16(flipped, _mm256_srli_si256(flipped, 8));
      const __m256i sums = _mm256_madd_epi16(lanes, _mm256_permutevar8x32_epi32(pairs, spread));
      p[k] = _mm256_srli_epi32(_mm256_add_epi32(sums, _mm256_permutevar8x32_epi32(backs, spread)), 23);
    }
    // The packs work lane by lane: pixels 0 2 4 6 land in the low lane, 1 3 5 7 in the high.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(p[0], p[1]), _mm256_packs_epi32(p[2], p[3]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 4 * x),
                        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
  }
  return x;
}
#endif

// An exact 2:1 reduction of two source rows: each output byte the rounded mean of its 2 x 2
// block, as the folding and halving with weights of one half give.
void HalveTwoRowsScalar(const uint8_t* __restrict a, const uint8_t* __restrict b, int32_t columns,
                        uint8_t* __restrict row) {
  for (int32_t x = 0; x < columns; ++x)
    for (int c = 0; c < 4; ++c)
      row[4 * x + c] = static_cast<uint8_t>(
          (static_cast<uint32_t>(a[8 * x + c]) + a[8 * x + 4 + c] + b[8 * x + c] + b[8 * x + 4 + c] + 2) >> 2);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Four output pixels from 32 bytes of each row: the even and odd pixels of a lane split by
// a shuffle, widened and added.
__attribute__((target("avx2"))) inline __m256i SumQuad(__m256i va, __m256i vb) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i sa = _mm256_shuffle_epi32(va, 0xD8), sb = _mm256_shuffle_epi32(vb, 0xD8);
  const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_unpacklo_epi8(sa, zero), _mm256_unpackhi_epi8(sa, zero)),
                                       _mm256_add_epi16(_mm256_unpacklo_epi8(sb, zero), _mm256_unpackhi_epi8(sb, zero)));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(2)), 2);
}

__attribute__((target("avx2"))) int32_t HalveTwoRowsAvx2(const uint8_t* __restrict a, const uint8_t* __restrict b,
                                                         int32_t columns, uint8_t* __restrict row) {
  int32_t x = 0;
  for (; x + 8 <= columns; x += 8) {
    const __m256i first = SumQuad(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 8 * x)),
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 8 * x)));
    const __m256i second = SumQuad(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 8 * x + 32)),
                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 8 * x + 32)));
    // Lane by lane: pixels 0 1 4 5 | 2 3 6 7; the permute puts them in order.
    const __m256i bytes = _mm256_packus_epi16(first, second);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 4 * x),
                        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7)));
  }
  return x;
}
#endif

void HalveTwoRows(const uint8_t* __restrict a, const uint8_t* __restrict b, int32_t columns, uint8_t* __restrict row) {
  int32_t x = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (HasAvx2()) x = HalveTwoRowsAvx2(a, b, columns, row);
#endif
  HalveTwoRowsScalar(a + 8 * x, b + 8 * x, columns - x, row + 4 * x);
}

// Whether the taps make an exact 2:1 reduction of every output pixel on both axes.
bool MoitieExacte(const Taps& colBox, const Taps& rowBox, int32_t columns, int32_t rows,
                  const std::vector<uint8_t>& colSmall, const std::vector<uint8_t>& rowSmall) {
  auto paires = [](const Taps& t, int32_t n, const std::vector<uint8_t>& small) {
    for (int32_t i = 0; i < n; ++i) {
      const int32_t k0 = t.first[static_cast<size_t>(i)];
      if (small[static_cast<size_t>(i)] || t.none[static_cast<size_t>(i)] || t.first[static_cast<size_t>(i) + 1] - k0 != 2 ||
          t.weight[static_cast<size_t>(k0)] != 16384 || t.weight[static_cast<size_t>(k0) + 1] != 16384 ||
          t.index[static_cast<size_t>(k0) + 1] != t.index[static_cast<size_t>(k0)] + 1 ||
          (i > 0 && t.index[static_cast<size_t>(k0)] != t.index[static_cast<size_t>(t.first[static_cast<size_t>(i) - 1])] + 2))
        return false;
    }
    return true;
  };
  return columns > 0 && rows > 0 && paires(colBox, columns, colSmall) && paires(rowBox, rows, rowSmall);
}

// Halves the columns of a folded row: each output pixel weighs two source pixels side by
// side. The vector loops give the same bytes as the scalar one.
void HalveColumns(const uint16_t* __restrict src, const uint16_t* __restrict weight, int32_t columns,
                  uint8_t* __restrict row) {
  int32_t x = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  x = HasAvx2() ? HalveColumnsAvx2(src, weight, columns, row) : 0;
  x += HalveColumnsSse2(src + 8 * x, weight + 2 * x, columns - x, row + 4 * x);
#endif
  HalveColumnsScalar(src + 8 * x, weight + 2 * x, columns - x, row + 4 * x);
}

// Weighs the columns of one folded row into the output row (BGRA). Columns of two taps
// side by side, two apart (a halving) take a loop the compiler vectorises.
void WeighColumns(const FlatTaps& f, const uint16_t* fold, int32_t columns, uint8_t* row) {
  const int32_t count = f.count;
  const int32_t* offset = f.offset.data();
  const uint16_t* weight = f.weight.data();
  int32_t j = 0;
  if (f.halving > 0) {
    j = f.halving < columns ? f.halving : columns;
    HalveColumns(fold + offset[0], weight, j, row);
  }
  for (; j < columns; ++j) {
    const int32_t* o = offset + static_cast<ptrdiff_t>(j) * count;
    const uint16_t* w = weight + static_cast<ptrdiff_t>(j) * count;
    uint32_t sum[4] = {0, 0, 0, 0};
    for (int32_t k = 0; k < count; ++k)
      for (int c = 0; c < 4; ++c) sum[c] += static_cast<uint32_t>(w[k]) * fold[o[k] + c];
    for (int c = 0; c < 4; ++c) row[4 * j + c] = Unfold(sum[c]);
  }
}

void ResampleSmooth(const Reader& in, const Geometry& g, const CopyBuffer& out, int32_t width, int32_t height) {
  const CopySource& s = *in.src;
  Taps colBilinear, colBox, rowBilinear, rowBox;
  std::vector<uint8_t> colSmall, rowSmall;
  const int32_t columns = g.columns < width ? g.columns : width;
  const int32_t rows = g.rows < height ? g.rows : height;
  MakeTaps(g.originX, g.fx, g.boxRight, s.boxWidth, columns, true, &colBilinear, &colBox, &colSmall);
  MakeTaps(g.originY, g.fy, g.boxBottom, s.boxHeight, rows, false, &rowBilinear, &rowBox, &rowSmall);
  bool anySmall = false, anyLarge = false, anyNone = false;
  int32_t lo = ClampIndex(0, s.boxWidth), hi = lo;
  if (columns > 0) lo = hi = colBox.index[0];
  for (int32_t j = 0; j < columns; ++j) {
    (colSmall[static_cast<size_t>(j)] ? anySmall : anyLarge) = true;
    anyNone = anyNone || colBilinear.none[static_cast<size_t>(j)] || colBox.none[static_cast<size_t>(j)];
  }
  for (const Taps* t : {&colBilinear, &colBox})
    for (int32_t x : t->index) {
      if (x < lo) lo = x;
      if (x > hi) hi = x;
    }
  FlatTaps flatBilinear, flatBox;
  Flatten(colBilinear, columns, lo, &flatBilinear);
  Flatten(colBox, columns, lo, &flatBox);
  const size_t n = static_cast<size_t>(hi - lo + 1) * 4;
  std::vector<uint8_t> line(2 * n);
  std::vector<uint32_t> acc(n);
  std::vector<uint16_t> foldBilinear(n), foldBox(n);
  // Output row i, its part past the image whitened; null for a row wholly past it.
  auto rangee = [&](int32_t i) -> uint8_t* {
    uint8_t* row = out.pixels + static_cast<int64_t>(i) * out.rowBytes;
    if (i >= rows) {
      FillWhite(row, static_cast<int64_t>(width) * 4);
      return nullptr;
    }
    if (columns < width) FillWhite(row + static_cast<int64_t>(columns) * 4, static_cast<int64_t>(width - columns) * 4);
    return row;
  };
  if (in.direct32 && MoitieExacte(colBox, rowBox, columns, rows, colSmall, rowSmall)) {
    const int32_t decalage = (colBox.index[0] - lo) * 4;
    for (int32_t i = 0; i < height; ++i) {
      uint8_t* row = rangee(i);
      if (row == nullptr) continue;
      const int32_t k0 = rowBox.first[static_cast<size_t>(i)];
      const uint8_t* a = SourceRow(in, rowBox.index[static_cast<size_t>(k0)], lo, hi, line.data());
      const uint8_t* b = SourceRow(in, rowBox.index[static_cast<size_t>(k0) + 1], lo, hi, line.data() + n);
      HalveTwoRows(a + decalage, b + decalage, columns, row);
    }
    return;
  }
  for (int32_t i = 0; i < height; ++i) {
    uint8_t* row = rangee(i);
    if (row == nullptr) continue;
    const bool ySmall = rowSmall[static_cast<size_t>(i)] != 0;
    const bool needBilinear = ySmall && anySmall, needBox = !ySmall || anyLarge;
    if (needBilinear) FoldRows(in, rowBilinear, i, lo, hi, line.data(), acc.data(), foldBilinear.data());
    if (needBox) FoldRows(in, rowBox, i, lo, hi, line.data(), acc.data(), foldBox.data());
    const bool rowNone = ySmall ? rowBilinear.none[static_cast<size_t>(i)] || rowBox.none[static_cast<size_t>(i)]
                                : rowBox.none[static_cast<size_t>(i)];
    if (!anyNone && !rowNone && (needBilinear != needBox)) {  // one form for the whole row
      WeighColumns(needBilinear ? flatBilinear : flatBox, needBilinear ? foldBilinear.data() : foldBox.data(),
                   columns, row);
      continue;
    }
    for (int32_t j = 0; j < columns; ++j) {
      uint8_t* p = row + static_cast<int64_t>(j) * 4;
      const bool bilinear = ySmall && colSmall[static_cast<size_t>(j)];
      if ((bilinear ? colBilinear : colBox).none[static_cast<size_t>(j)] ||
          (bilinear ? rowBilinear : rowBox).none[static_cast<size_t>(i)]) {
        std::memset(p, 0xFF, 4);
        continue;
      }
      const FlatTaps& f = bilinear ? flatBilinear : flatBox;
      const uint16_t* fold = bilinear ? foldBilinear.data() : foldBox.data();
      const int32_t* o = f.offset.data() + static_cast<ptrdiff_t>(j) * f.count;
      const uint16_t* w = f.weight.data() + static_cast<ptrdiff_t>(j) * f.count;
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int32_t k = 0; k < f.count; ++k)
        for (int c = 0; c < 4; ++c) sum[c] += static_cast<uint32_t>(w[k]) * fold[o[k] + c];
      for (int c = 0; c < 4; ++c) p[c] = Unfold(sum[c]);
    }
  }
}

void Resample(const Reader& in, const Geometry& g, const CopyBuffer& out, bool smooth) {
  const int32_t width = (out.bounds.right - out.bounds.left) * out.scale;
  const int32_t height = (out.bounds.bottom - out.bounds.top) * out.scale;
  if (smooth) {
    ResampleSmooth(in, g, out, width, height);
    return;
  }
  for (int32_t i = 0; i < height; ++i) {
    uint8_t* row = out.pixels + static_cast<int64_t>(i) * out.rowBytes;
    if (i >= g.rows) {
      FillWhite(row, static_cast<int64_t>(width) * 4);
      continue;
    }
    if (g.columns < width) FillWhite(row + static_cast<int64_t>(g.columns) * 4, static_cast<int64_t>(width - g.columns) * 4);
    for (int32_t j = 0; j < g.columns; ++j) {
      uint8_t* p = row + static_cast<int64_t>(j) * 4;
      uint8_t r = 0, gr = 0, b = 0;
      in.Read(static_cast<int32_t>(g.originX + static_cast<float>(j) * g.fx),
              static_cast<int32_t>(g.originY + static_cast<float>(i) * g.fy), &r, &gr, &b);
      Put(p, r, gr, b);
    }
  }
}

void ConvertSameSize(const Reader& in, const Rect& L, const CopyBuffer& out) {
  const CopySource& s = *in.src;
  const int32_t width = (out.bounds.right - out.bounds.left) * out.scale;
  const int32_t height = (out.bounds.bottom - out.bounds.top) * out.scale;
  for (int32_t row = 0; row < height; ++row) {
    uint8_t* p = out.pixels + static_cast<int64_t>(row) * out.rowBytes;
    int32_t y = L.top * out.scale + row;
    for (int32_t col = 0; col < width; ++col, p += 4) {
      int32_t x = L.left * out.scale + col;
      if (x < 0 || y < 0 || x >= s.boxWidth || y >= s.boxHeight) {
        std::memcpy(p, &kWhite, 4);
        continue;
      }
      uint8_t r = 0, g = 0, b = 0;
      in.Read(x, y, &r, &g, &b);
      Put(p, r, g, b);
    }
  }
}

// The mask's value of an in-box pixel: red of 24- and 32-bit masks, else blue; black
// and white take the blue of the port colours.
inline uint8_t MaskValue(const Reader& m, int32_t x, int32_t y) {
  uint8_t r = 0, g = 0, b = 0;
  const CopySource& s = *m.src;
  if (x >= s.boxWidth) x = s.boxWidth - 1;
  if (x < 0) x = 0;
  if (y >= s.boxHeight) y = s.boxHeight - 1;
  if (y < 0) y = 0;
  ReadRaw(s.pixels, s.rowBytes, s.depth, s.table, x, y, &r, &g, &b);
  uint8_t v = s.depth >= 24 ? r : b;
  if (v == 0) return m.fore[2];
  if (v == 255) return m.back[2];
  return v;
}
}  // namespace

bool ResolveCopySource(const BitMap* map, CopySource* out) {
  if (!map) return false;
  std::memset(out, 0, sizeof *out);
  out->bounds = map->bounds;
  PortRecord* port = PortOfBitMap(map);
  if (port) {
    UpdateGWorld(port);
    if (!GetPortStoreExtent(port, nullptr, nullptr)) return false;
    out->port = port;
    out->pixels = reinterpret_cast<uint8_t*>(GetBitMapBaseAddr(port));
    out->rowBytes = port->rowBytes;
    out->depth = port->depth;
    out->table = port->depth == 8 ? GetColorTableOfKind(port->portKind) : nullptr;
    out->scale = GetWindowScale(port);
    int32_t storeW, storeH;
    GetPortStoreExtent(port, &storeW, &storeH);
    int64_t offset = port->drawBase - port->pixelBuffer;
    out->byteLength = static_cast<int64_t>(port->rowBytes) * port->deviceHeight - offset;
    out->boxWidth = (map->bounds.right - map->bounds.left) * out->scale;
    out->boxHeight = (map->bounds.bottom - map->bounds.top) * out->scale;
    if (out->boxWidth > storeW) out->boxWidth = storeW;
    if (out->boxHeight > storeH) out->boxHeight = storeH;
  } else {
    out->pixels = reinterpret_cast<uint8_t*>(map->baseAddr);
    out->rowBytes = map->rowBytes;
    if (map->flags & 1) {
      const auto* pm = static_cast<const PixMap*>(map);
      out->depth = pm->pixelSize;
      out->table = pm->pmTable;
    } else {
      out->depth = 1;
    }
    out->scale = map->scale > 0 ? map->scale : 1;
    out->boxWidth = (map->bounds.right - map->bounds.left) * out->scale;
    out->boxHeight = (map->bounds.bottom - map->bounds.top) * out->scale;
    out->byteLength = static_cast<int64_t>(out->boxHeight) * out->rowBytes;
  }
  if (!SupportedDepth(out->depth)) {
    // Reported once for the whole copy, which is abandoned (not once per pixel read).
    IxelErreur("%s", kDepthMessage);
    return false;
  }
  if (out->boxWidth < 0) out->boxWidth = 0;
  if (out->boxHeight < 0) out->boxHeight = 0;
  return out->pixels != nullptr && out->boxWidth > 0 && out->boxHeight > 0;
}

void FetchPixelRGB(const uint8_t* pixels, int32_t rowBytes, int16_t depth, CTabHandle table, int16_t x,
                   int16_t y, const Rect* clamp, uint8_t* outRed, uint8_t* outGreen, uint8_t* outBlue) {
  if (!pixels || !clamp || !outRed || !outGreen || !outBlue) return;
  int32_t cx = x, cy = y;
  if (cy > clamp->bottom - 1) cy = clamp->bottom - 1;
  if (cy < clamp->top) cy = clamp->top;
  if (cy < 0) cy = 0;
  if (cx > clamp->right - 1) cx = clamp->right - 1;
  if (cx < clamp->left) cx = clamp->left;
  if (cx < 0) cx = 0;
  if (!SupportedDepth(depth)) {
    IxelErreur("%s", kDepthMessage);
    return;
  }
  CopySource s{};
  s.pixels = const_cast<uint8_t*>(pixels);
  s.rowBytes = rowBytes;
  s.depth = depth;
  s.table = table;
  s.boxWidth = cx + 1;
  s.boxHeight = cy + 1;
  Reader reader(&s, true);
  reader.Read(cx, cy, outRed, outGreen, outBlue);
}

int16_t PrepareCopyBuffer(const BitMap* map, const Rect* area, const Rect* target, CopyBuffer* out,
                          int32_t scale, uint8_t side) {
  if (!map || !area || !target || !out) return 0;
  std::memset(out, 0, sizeof *out);
  int32_t width = target->right - target->left, height = target->bottom - target->top;
  if (width <= 0 || height <= 0 || scale <= 0) return 0;
  CopySource s;
  if (!ResolveCopySource(map, &s)) return 0;
  const Rect& b = map->bounds;
  bool inside = side == kCopyDestinationSide ||
                (area->left >= b.left && area->top >= b.top && area->right <= b.right && area->bottom <= b.bottom);
  Rect L = *area;
  L.left = static_cast<int16_t>(L.left - b.left), L.right = static_cast<int16_t>(L.right - b.left);
  L.top = static_cast<int16_t>(L.top - b.top), L.bottom = static_cast<int16_t>(L.bottom - b.top);
  bool sameSize = L.right - L.left == width && L.bottom - L.top == height && scale == s.scale;
  if (s.depth >= 24 && inside && sameSize) {
    out->pixels = s.pixels + static_cast<int64_t>(L.left) * 4 * s.scale + static_cast<int64_t>(s.rowBytes) * L.top * s.scale;
    out->rowBytes = s.rowBytes;
    out->bounds = Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    out->scale = s.scale;
    out->owned = 0;
    return 1;
  }
  if (!AllocateImage(out, width, height, scale)) return 0;
  int32_t bytes = ImageBytes(*out);
  CopyCacheKey key;
  uint16_t bucket = 0;
  bool keyed = false;
  // Destinations are read as they are: their black and white are not port colours.
  Reader reader(&s, side != kCopyDestinationSide);
  // An exact 2:1 reduction of a 32-bit source costs less than its key's hash: not kept.
  const Geometry geometrie = MakeGeometry(s, L, width, height, scale);
  const bool moitie = reader.direct32 && GetCopySwitchB() && geometrie.fx == 2.0f && geometrie.fy == 2.0f &&
                      geometrie.originX == std::floor(geometrie.originX) &&
                      geometrie.originY == std::floor(geometrie.originY);
  if (GetCopySwitchA() && !sameSize && !moitie && Cache()) {
    keyed = MakeKey(s, nullptr, reader, area, width, height, scale, side, bytes, &key, &bucket);
    if (keyed && BlockCacheLookup(gCache, bucket, sizeof key, &key, bytes, out->pixels) == bytes) return 1;
  }
  if (sameSize && inside) {
    ConvertSameSize(reader, L, *out);
    return 1;
  }
  Resample(reader, geometrie, *out, GetCopySwitchB());
  if (keyed) BlockCacheInsert(gCache, bucket, sizeof key, &key, bytes, out->pixels);
  return 1;
}

void ReleaseCopyBuffer(CopyBuffer* buffer) {
  if (!buffer) return;
  if (buffer->owned && buffer->pixels) {
    // Kept when it is the larger: the smaller one goes.
    Ptr freed = reinterpret_cast<Ptr>(buffer->pixels);
    const int64_t bytes = ImageBytes(*buffer);
    {
      Reserve& r = Gardee();
      std::lock_guard<std::mutex> hold(r.lock);
      if (bytes > r.bytes && bytes <= kReserveMax) {
        std::swap(freed, r.block);
        r.bytes = bytes;
      }
    }
    if (freed != nullptr) IxelDisposePtr(freed);
  }
  buffer->pixels = nullptr;
  buffer->owned = 0;
}

int16_t PrepareMaskedCopyBuffers(const BitMap* src, const BitMap* mask, const Rect* srcRect, int32_t width,
                                 int32_t height, int32_t scale, CopyBuffer* colour, CopyBuffer* coverage) {
  std::memset(colour, 0, sizeof *colour);
  std::memset(coverage, 0, sizeof *coverage);
  CopySource s, m;
  if (!ResolveCopySource(src, &s) || !ResolveCopySource(mask, &m)) return 0;
  if (!AllocateImage(colour, width, height, scale)) return 0;
  if (!AllocateImage(coverage, width, height, scale)) {
    ReleaseCopyBuffer(colour);
    return 0;
  }
  const Rect& b = src->bounds;
  Rect L = *srcRect;
  L.left = static_cast<int16_t>(L.left - b.left), L.right = static_cast<int16_t>(L.right - b.left);
  L.top = static_cast<int16_t>(L.top - b.top), L.bottom = static_cast<int16_t>(L.bottom - b.top);
  int32_t bytes = ImageBytes(*colour);
  CopyCacheKey key;
  uint16_t bucket = 0;
  bool keyed = false;
  Reader in(&s, true), mk(&m, true);
  if (GetCopySwitchA() && Cache()) {
    keyed = MakeKey(s, &m, in, srcRect, width, height, scale, kCopySourceSide, bytes, &key, &bucket);
    if (keyed && BlockCacheLookupPart(gCache, bucket, sizeof key, &key, bytes, colour->pixels, 0) == 2 * bytes) {
      BlockCacheLookupPart(gCache, bucket, sizeof key, &key, bytes, coverage->pixels, bytes);
      return 1;
    }
  }
  Geometry g = MakeGeometry(s, L, width, height, scale);
  FillWhite(colour->pixels, bytes);
  FillWhite(coverage->pixels, bytes);
  bool reduce = (L.bottom - L.top) * s.scale > g.rows || (L.right - L.left) * s.scale > g.columns;
  for (int32_t i = 0; i < g.rows; ++i) {
    for (int32_t j = 0; j < g.columns; ++j) {
      uint8_t* c = colour->pixels + static_cast<int64_t>(i) * colour->rowBytes + static_cast<int64_t>(j) * 4;
      uint8_t* v = coverage->pixels + static_cast<int64_t>(i) * coverage->rowBytes + static_cast<int64_t>(j) * 4;
      float sumT = 0, sumA = 0, acc[3] = {0, 0, 0};
      uint8_t r = 0, gr = 0, bl = 0;
      if (reduce) {
        float x0, x1, y0, y1;
        Span(g.originX, j, g.fx, g.boxRight, &x0, &x1);
        Span(g.originY, i, g.fy, g.boxBottom, &y0, &y1);
        if (x1 - x0 < 1.0f) x1 = x0 + 1.0f;
        if (y1 - y0 < 1.0f) y1 = y0 + 1.0f;
        int32_t cx0 = static_cast<int32_t>(std::floor(x0)), cx1 = static_cast<int32_t>(std::floor(x1));
        int32_t cy0 = static_cast<int32_t>(std::floor(y0)), cy1 = static_cast<int32_t>(std::floor(y1));
        for (int32_t y = cy0; y <= cy1; ++y) {
          float wy = CellWeight(y, cy0, cy1, y0, y1);
          for (int32_t x = cx0; x <= cx1; ++x) {
            float a = wy * CellWeight(x, cx0, cx1, x0, x1);
            float t = a * static_cast<float>(MaskValue(mk, x, y)) / 255.0f;
            in.Read(x, y, &r, &gr, &bl);
            sumT += t, sumA += a;
            acc[0] += t * r, acc[1] += t * gr, acc[2] += t * bl;
          }
        }
        if (sumT <= 0.0f || sumA <= 0.0f) {
          Put(c, 0, 0, 0);
          Put(v, 0, 0, 0);
          continue;
        }
        auto cap = [](float f) { return static_cast<uint8_t>(f > 255.0f ? 255 : static_cast<int32_t>(f)); };
        Put(c, cap(acc[0] / sumT), cap(acc[1] / sumT), cap(acc[2] / sumT));
        uint8_t k = cap(sumT / sumA * 255.0f);
        Put(v, k, k, k);
        continue;
      }
      float px = g.originX + static_cast<float>(j) * g.fx, py = g.originY + static_cast<float>(i) * g.fy;
      float fxl = std::floor(px), fyl = std::floor(py);
      int32_t ix = static_cast<int32_t>(fxl), iy = static_cast<int32_t>(fyl);
      float tx = px - fxl, ty = py - fyl;
      float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
      for (int k = 0; k < 4; ++k) {
        int32_t x = ix + (k & 1), y = iy + (k >> 1);
        float t = w[k] * static_cast<float>(MaskValue(mk, x, y)) / 255.0f;
        in.Read(x, y, &r, &gr, &bl);
        sumT += t;
        acc[0] += t * r, acc[1] += t * gr, acc[2] += t * bl;
      }
      if (sumT <= 0.0f) {
        Put(c, 0, 0, 0);
        Put(v, 0, 0, 0);
        continue;
      }
      Put(c, static_cast<uint8_t>(std::floor(acc[0] / sumT)), static_cast<uint8_t>(std::floor(acc[1] / sumT)),
          static_cast<uint8_t>(std::floor(acc[2] / sumT)));
      float k = sumT * 255.0f;
      uint8_t kk = static_cast<uint8_t>(k > 255.0f ? 255 : static_cast<int32_t>(k));
      Put(v, kk, kk, kk);
    }
  }
  if (keyed)
    BlockCacheInsertPieces(gCache, bucket, sizeof key, &key, bytes, colour->pixels, bytes, coverage->pixels,
                           static_cast<int32_t>(0), static_cast<const void*>(nullptr));
  return 1;
}

BlockCache* GetCopyBitsCache() { return gCache; }

// The cache goes with its limits; the next copy makes it again.
void ResetCopyBufferCache() {
  if (gCache) DisposeBlockCache(gCache);
  gCache = nullptr;
  Reserve& r = Gardee();
  std::lock_guard<std::mutex> hold(r.lock);
  if (r.block != nullptr) IxelDisposePtr(r.block);
  r.block = nullptr;
  r.bytes = 0;
}

void SetCopyBitsCacheLimits(int32_t byteLimit, int32_t entryLimit) {
  if (gCache) SetBlockCacheLimits(gCache, byteLimit, entryLimit);
}

void PurgeCopyBitsCache() {
  if (gCache) BlockCachePurge(gCache);
  Reserve& r = Gardee();
  std::lock_guard<std::mutex> hold(r.lock);
  if (r.block != nullptr) IxelDisposePtr(r.block);
  r.block = nullptr;
  r.bytes = 0;
}

void GetCopyBitsCacheLimits(int32_t* byteLimit, int32_t* entryLimit) {
  GetBlockCacheLimits(gCache, byteLimit, entryLimit);
}
