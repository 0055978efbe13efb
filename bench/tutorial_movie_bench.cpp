// Tutorial movies: 100 frames of 1024 x 768 pixels, each a cursor-sized change of the one
// before, compacted as differences to the previous frame, then decoded in order as the player
// shows them (each frame against the cached one before it). Aim: a frame decoded well within
// the 40 ms of a 25-frames-a-second movie.
#include <benchmark/benchmark.h>

#include <cstring>

#include "player/FilmTutoriel.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kLargeur = 1024, kHauteur = 768, kImages = 100;

void Remplit(PortRecord* p, int k) {
  int32_t rowBytes = 0;
  uint8_t* base = reinterpret_cast<uint8_t*>(GetPortPixels(p, nullptr, &rowBytes));
  for (int y = 0; y < kHauteur; ++y)
    for (int x = 0; x < kLargeur; ++x) {
      uint8_t* px = base + y * rowBytes + 4 * x;
      const bool boite = x >= 10 + 8 * k && x < 42 + 8 * k && y >= 100 && y < 132;
      const bool texte = (y % 24 < 2) && x > 40 && x < 980;
      px[0] = px[1] = px[2] = boite ? 0x20 : texte ? 0x60 : 0xF0;
    }
}

void Prepare(TutorialMovie* m) {
  IxelInitGraphics(nullptr, 0);
  m->width = kLargeur;
  m->height = kHauteur;
  m->loadable = 9999;
  PortRecord* p = NewOffscreenPort(kLargeur, kHauteur, 32, 1);
  for (int k = 0; k < kImages; ++k) {
    Remplit(p, k);
    int32_t n = 0;
    Ptr mots = PortToPixels555(p, &n);
    const int16_t i = InsertMovieFrame(m, 9999);
    SetDataImageFrame(m, i, mots, n);
    MovieFrameAt(m, i)->coding = 0;
    MovieFrameAt(m, i)->loaded = 1;
    IxelDisposePtr(mots);
  }
  DisposeOffscreenPort(p);
  CompactMovieFrames(m, 3);
}

void BM_DecodeMovieFramesInOrder(benchmark::State& state) {
  TutorialMovie m{};
  Prepare(&m);
  for (auto _ : state) {
    for (int16_t i = 0; i < kImages; ++i) {
      PortRecord* p = DecodeMovieFrame(&m, i);
      benchmark::DoNotOptimize(p);
      if (p != nullptr) DisposeOffscreenPort(p);
    }
  }
  state.counters["ms_per_frame"] =
      benchmark::Counter(static_cast<double>(kImages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (m.cached != nullptr) DisposeOffscreenPort(m.cached);
  m.cached = nullptr;
  DisposeMovieFrames(&m);
}

}  // namespace

BENCHMARK(BM_DecodeMovieFramesInOrder)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
