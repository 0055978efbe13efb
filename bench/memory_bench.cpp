// Handles against the C library: allocate, grow by doubling to 64 KB, free.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int kHandles = 100000;
// Divides kHandles exactly: 100000 / 100 gives 1000 rounds, so the item totals reported below
// match the handles really made.
constexpr int kBatch = 100;  // handles alive at once
constexpr int32_t kStart = 16;
constexpr int32_t kLast = 64 * 1024;

void BM_IxelHandles(benchmark::State& state) {
  Handle live[kBatch];
  for (auto _ : state) {
    for (int done = 0; done < kHandles; done += kBatch) {
      for (int i = 0; i < kBatch; ++i) {
        live[i] = IxelNewHandle(kStart, FourCC("bnch"));
        (*live[i])[0] = static_cast<char>(i);
      }
      // Sizes run 32, 64, up to 65536, twelve doublings from 16. The whole batch grows one step at
      // a time, so each block is resized while its 99 neighbours are still allocated.
      for (int32_t size = kStart * 2; size <= kLast; size *= 2) {
        for (int i = 0; i < kBatch; ++i) {
          // Resizing can move the block, so the next line goes through the handle again instead of
          // keeping a pointer from before.
          IxelSetHandleSize(live[i], size);
          (*live[i])[size - 1] = 1;
        }
      }
      for (int i = 0; i < kBatch; ++i) {
        benchmark::DoNotOptimize(*live[i]);
        IxelDisposeHandle(live[i]);
      }
    }
  }
  // One item is a handle's whole life: one allocation, twelve growths and one release.
  state.SetItemsProcessed(state.iterations() * kHandles);
}

void BM_MallocRealloc(benchmark::State& state) {
  char* live[kBatch];
  for (auto _ : state) {
    for (int done = 0; done < kHandles; done += kBatch) {
      for (int i = 0; i < kBatch; ++i) {
        live[i] = static_cast<char*>(std::malloc(kStart));
        live[i][0] = static_cast<char>(i);
      }
      for (int32_t size = kStart * 2; size <= kLast; size *= 2) {
        for (int i = 0; i < kBatch; ++i) {
          // realloc may return a new address, so it is stored back before the last byte is
          // written.
          live[i] = static_cast<char*>(std::realloc(live[i], static_cast<size_t>(size)));
          live[i][size - 1] = 1;
        }
      }
      for (int i = 0; i < kBatch; ++i) {
        benchmark::DoNotOptimize(live[i]);
        std::free(live[i]);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kHandles);
}

}  // namespace

BENCHMARK(BM_IxelHandles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MallocRealloc)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
