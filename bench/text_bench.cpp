// Text through the FreeType renderer: 10^5 words of mixed Latin and kana measured and drawn
// into a 2000 x 2000 32-bit offscreen (DejaVu Sans 14, the kana from the first font with
// hiragana), against FreeType's own FT_Load_Glyph + FT_Render_Glyph of the same glyphs
// without a cache (the limit). Drawing reports the glyph image cache's hit rate.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/platform/IxelFontBackend.h"
#include "toolkit/platform/IxelFreeTypeText.h"
#include "toolkit/platform/PlatformTextRun.h"

namespace {

constexpr int kWords = 100000;
constexpr int16_t kSide = 2000;
constexpr float kSize = 14;

struct Words {
  std::vector<std::vector<UniChar>> words;
  size_t characters = 0;
};

const Words& MixedWords() {
  static const Words w = [] {
    Words out;
    // The fixed seed makes every run draw the same words, so figures can be compared. It must stay
    // nonzero, because a xorshift generator started at 0 gives only zeros.
    uint32_t x = 2463534242u;
    auto next = [&x](uint32_t n) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      return x % n;
    };
    for (int i = 0; i < kWords; ++i) {
      // Word lengths run from 3 to 8 characters.
      std::vector<UniChar> word(3 + next(6));
      bool kana = i % 4 == 3;
      // The kana range is 0x3042 to 0x3091, well above the ASCII letters; BM_FreeTypeLoadRender
      // relies on that gap to choose a face per character.
      for (UniChar& c : word) c = kana ? static_cast<UniChar>(0x3042 + next(80)) : static_cast<UniChar>('a' + next(26));
      // The test on kana comes first, so kana words take no number from the generator here.
      // Reordering it would change every word that follows.
      if (!kana && next(3) == 0) word[0] = static_cast<UniChar>('A' + next(26));
      // The length has to be counted before the move below, which leaves the word without its
      // characters.
      out.characters += word.size();
      out.words.push_back(std::move(word));
    }
    return out;
  }();
  return w;
}

struct Fonts {
  int16_t latin = 0;
  int16_t kana = 0;
  Fonts() {
    InitFontTable();
    latin = FontNameToID("DejaVu Sans");
    // The first font flagged for hiragana wins, so the choice follows the order of the font table.
    // With no such font, kana stays 0.
    for (int16_t i = 0; i < CountFonts(); ++i)
      if (GetFontEntryByIndex(i)->rangeFlags & kRangeHiragana) {
        kana = GetFontEntryByIndex(i)->number;
        break;
      }
  }
};
const Fonts& TheFonts() {
  static const Fonts f;
  return f;
}

struct BenchPort {
  PortRecord* port;
  BenchPort() {
    port = NewOffscreenPort(kSide, kSide, 32, 1);
    SetPort(port);
    port->txFont = TheFonts().latin;
    port->txSize = kSize;
    port->foreAlpha = 255;
    SetTextRenderMode(1);
  }
  ~BenchPort() {
    // The port is taken out of use before it is disposed, so that the current port never points at
    // freed memory.
    SetPort(nullptr);
    DisposePort(port);
  }
};

void BM_MeasureWords(benchmark::State& state) {
  const Words& w = MixedWords();
  BenchPort p;
  for (auto _ : state) {
    float total = 0;
    for (const auto& word : w.words) total += MeasureTextWidth(word.data(), static_cast<int32_t>(word.size()), true);
    benchmark::DoNotOptimize(total);
  }
  // The rate multiplies this count by the number of iterations, so it has to be the characters of
  // one pass, not a running total.
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(w.characters), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MeasureWords)->Unit(benchmark::kMillisecond);

void BM_DrawWords(benchmark::State& state) {
  const Words& w = MixedWords();
  BenchPort p;
  // The counters start again here, so the hit rate reported below covers the lookups of this run's
  // loop and not those of earlier benchmarks.
  ResetGlyphCacheStats();
  for (auto _ : state) {
    float x = 0, y = kSize;
    for (const auto& word : w.words) {
      // A line breaks once the pen is past 1900, which leaves 100 units for the word about to be
      // drawn. Baselines go 14, 32.2, 50.4 and so on down to 1997.8; the next would be 2016,
      // beyond the side of 2000, so drawing starts again at 14 over the earlier words.
      if (x > kSide - 100) {
        x = 0;
        y = y + kSize * 1.3f > kSide ? kSize : y + kSize * 1.3f;
      }
      IxelMoveToF(x, y);
      DrawTextHook(word.data(), static_cast<int32_t>(word.size()), true);
      // The pen position left by the drawing gives the word's advance without measuring it again;
      // the 4 units stand in for a space, which is never drawn.
      x = p.port->penLocF[0] + 4;
    }
  }
  uint64_t lookups = 0, hits = 0;
  GetFreeTypeGlyphCacheStats(&lookups, &hits);
  // Without a lookup the rate is reported as 0 instead of dividing by zero.
  state.counters["hit%"] = lookups ? 100.0 * static_cast<double>(hits) / static_cast<double>(lookups) : 0;
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(w.characters), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DrawWords)->Unit(benchmark::kMillisecond);

void BM_FreeTypeLoadRender(benchmark::State& state) {
  const Words& w = MixedWords();
  char latinPath[4096], kanaPath[4096];
  if (!FindFaceFilePath(TheFonts().latin, 0, latinPath, sizeof latinPath) ||
      !FindFaceFilePath(TheFonts().kana, 0, kanaPath, sizeof kanaPath)) {
    state.SkipWithError("fonts missing");
    return;
  }
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face latin, kana;
  FT_New_Face(library, latinPath, 0, &latin);
  FT_New_Face(library, kanaPath, 0, &kana);
  // FreeType takes sizes in 64ths of a point, so 14 becomes 896; at 72 dpi a point is one pixel.
  // The width of 0 means the same as the height.
  FT_Set_Char_Size(latin, 0, static_cast<FT_F26Dot6>(kSize * 64), 72, 72);
  FT_Set_Char_Size(kana, 0, static_cast<FT_F26Dot6>(kSize * 64), 72, 72);
  for (auto _ : state) {
    for (const auto& word : w.words)
      for (UniChar c : word) {
        FT_Face face = c >= 0x3000 ? kana : latin;
        // Load flags of 0 hint the outline but do not rasterize it, hence the separate render
        // call. Each load overwrites the face's single glyph slot, so no image is kept for the
        // next character.
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), 0);
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
      }
  }
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(w.characters), benchmark::Counter::kIsIterationInvariantRate);
  // The faces go before the library, since closing the library also destroys the faces still open
  // in it.
  FT_Done_Face(latin);
  FT_Done_Face(kana);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeLoadRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
