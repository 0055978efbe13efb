// CopyBits of a full A4 page at 300 dpi (2480 x 3508, 32-bit) between offscreens: at
// 1:1 and reduced 2:1 (box filter, with the cache of resampled images off and on),
// beside a plain memcpy of the page's bytes (the limit) and pixman's bilinear 2:1.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "SideBySide.h"

#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelCopyBuffer.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"

namespace {

constexpr int16_t kWidth = 2480, kHeight = 3508;

struct Page {
  explicit Page(int16_t dstWidth, int16_t dstHeight) {
    IxelInitGraphics(nullptr, 0);
    source = NewOffscreenPort(kWidth, kHeight, 32, 1);
    destination = NewOffscreenPort(dstWidth, dstHeight, 32, 1);
    // Staves and notes: mostly white with dark runs, as a score page is.
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(source->drawBase + static_cast<int64_t>(y) * source->rowBytes);
      for (int x = 0; x < kWidth; ++x) row[x] = (y % 40 < 2 || (x * 7 + y) % 97 < 3) ? 0xFF101010u : 0xFFFFFFFFu;
    }
    SetPort(destination);
  }
  ~Page() {
    SetPort(nullptr);
    DisposePort(source);
    DisposePort(destination);
  }
  void Copy(int16_t dstWidth, int16_t dstHeight) {
    Rect from{0, 0, kHeight, kWidth}, to{0, 0, dstHeight, dstWidth};
    CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(destination), &from, &to, 0, nullptr);
  }
  PortRecord* source;
  PortRecord* destination;
};

constexpr int64_t kPageBytes = int64_t(kWidth) * kHeight * 4;

void BM_CopyBitsPage1to1(benchmark::State& state) {
  Page page(kWidth, kHeight);
  for (auto _ : state) page.Copy(kWidth, kHeight);
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}

void BM_CopyBitsPageHalfUncached(benchmark::State& state) {
  Page page(kWidth / 2, kHeight / 2);
  SetCopySwitchA(false);
  for (auto _ : state) page.Copy(kWidth / 2, kHeight / 2);
  SetCopySwitchA(true);
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}

// The uncached reduction and pixman's bilinear 2:1 of the same page (its pixel centres
// fall between two source pixels each way: a 2 x 2 average), in turn.
void BM_CopyBitsPageHalfBesidePixman(benchmark::State& state) {
  Page page(kWidth / 2, kHeight / 2);
  SetCopySwitchA(false);
  pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                                  reinterpret_cast<uint32_t*>(page.source->drawBase),
                                                  page.source->rowBytes);
  std::vector<uint32_t> half(size_t(kWidth / 2) * (kHeight / 2));
  pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth / 2, kHeight / 2, half.data(), kWidth / 2 * 4);
  pixman_transform_t scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(2.0), pixman_double_to_fixed(2.0));
  pixman_image_set_transform(from, &scale);
  pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  sidebyside::Run(
      state, [&] { page.Copy(kWidth / 2, kHeight / 2); },
      [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, kWidth / 2, kHeight / 2);
        benchmark::ClobberMemory();
      });
  SetCopySwitchA(true);
  pixman_image_unref(from);
  pixman_image_unref(to);
}

void BM_CopyBitsPageHalfCached(benchmark::State& state) {
  Page page(kWidth / 2, kHeight / 2);
  PurgeCopyBitsCache();
  page.Copy(kWidth / 2, kHeight / 2);  // the first draw fills the cache
  for (auto _ : state) page.Copy(kWidth / 2, kHeight / 2);
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}

void BM_MemcpyPage(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<size_t>(kPageBytes), 0xFF), to(static_cast<size_t>(kPageBytes));
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}

BENCHMARK(BM_CopyBitsPage1to1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBitsPageHalfUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBitsPageHalfBesidePixman)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBitsPageHalfCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
