// Movie frames: four seconds of a 640 x 480 movie at 25 frames a second (a clip of staff-like
// images, the label track over it) rendered into PNG frames on 1 and 4 workers, the encoder
// replaced by a program that does nothing, so that only the frames are timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/movie/IxelMovie.h"

namespace {

constexpr int16_t kLargeur = 640, kHauteur = 480;
constexpr float kFps = 25, kSecondes = 4;

// Five staves of black lines on white, moved down by the image's number.
void DessineImage(PortRecord* port, int n) {
  for (int y = 0; y < port->deviceHeight; ++y) {
    auto* ligne = reinterpret_cast<uint32_t*>(port->drawBase + static_cast<int64_t>(y) * port->rowBytes);
    const bool portee = ((y + n) % 80) < 40 && ((y + n) % 8) == 0;
    for (int x = 0; x < port->deviceWidth; ++x)
      ligne[x] = portee || (x % 97 == n % 97 && ((y + n) % 80) < 40) ? 0xFF000000u : 0xFFFFFFFFu;
  }
}

MovieRecord* Film() {
  MovieRecord* m = NouveauFilm(kLargeur, kHauteur, kFps);
  if (m == nullptr) return nullptr;
  const int32_t images = AjoutePisteFilm(m, kPisteFilmImage);
  const int32_t clip = AjouteClipImage(m, images, 100, 0, 0, kSecondes);
  PortRecord* port = NewOffscreenPort(kLargeur, kHauteur, 32, 1);
  for (int n = 0; n < static_cast<int>(kSecondes * kFps) && port != nullptr; ++n) {
    DessineImage(port, n);
    AjouteImageClip(m, images, clip, port, 0, 0);
  }
  // A small half-transparent label over every frame.
  const int32_t label = AjoutePisteFilm(m, kPisteFilmImage);
  PortRecord* texte = NewOffscreenPort(200, 24, 32, 1);
  if (texte != nullptr) {
    texte->alphaPlane = kAlphaInPixels;
    for (int y = 0; y < texte->deviceHeight; ++y)
      std::memset(texte->drawBase + static_cast<int64_t>(y) * texte->rowBytes, 0x80, static_cast<size_t>(texte->deviceWidth) * 4);
    AjouteImageClip(m, label, AjouteClipImage(m, label, 60, 0, 0, kSecondes), texte, 8, kHauteur - 36);
    DisposeOffscreenPort(texte);
  }
  if (port != nullptr) DisposeOffscreenPort(port);
  return m;
}

void BM_MovieFrames(benchmark::State& state) {
  SetEncodeurFilm("true");
  MovieRecord* m = Film();
  if (m == nullptr) {
    state.SkipWithError("no movie");
    return;
  }
  const int16_t workers = static_cast<int16_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(IxelMovieGenerate(m, "/dev/null", nullptr, workers, nullptr));
  state.counters["frames/s"] = benchmark::Counter(kSecondes * kFps, benchmark::Counter::kIsIterationInvariantRate);
  LibereFilm(m);
  IxelDisposePtr(reinterpret_cast<Ptr>(m));
  SetEncodeurFilm(nullptr);
}
BENCHMARK(BM_MovieFrames)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
