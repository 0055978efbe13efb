// The curve work a musician waits on: thinning a score of 16 staves, each with three dense
// controller curves of 20,000 points (a wavering stream every 24 ticks), and a copy and paste
// of the curves of a 2000-bar selection on 40 staves, alone and with an effect object every
// 16 bars of each staff.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/selection/Selection.h"
#include "engine/stream/Courbes.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/EffetsFX.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

#include "BenchScore.h"

namespace {

constexpr int kPoints = 20000;
const OSType kCodes[3] = {FourCC("Volu"), FourCC("Pano"), FourCC("Mod1")};

// The curve of the code on the staff filled with a controller stream: a slow sine with a
// small ripple, as a hand on a wheel gives.
void Remplit(PorteeHandle staff, OSType code, int graine, int32_t pas) {
  const int32_t n = GetOuCreeCourbe(staff, code);
  ParamEffetRecord& c = reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[n];
  IxelDisposeHandle(c.points);
  c.points = IxelNewHandle(kPoints * static_cast<int32_t>(sizeof(PointCourbe)), FourCC("dcor"));
  auto* p = reinterpret_cast<PointCourbe*>(*c.points);
  const double etendue = c.MaxValue - c.MinValue;
  for (int i = 0; i < kPoints; ++i) {
    const double v = 0.5 + 0.4 * std::sin(i * 0.003 + graine) + 0.02 * std::sin(i * 0.9 + graine);
    p[i] = PointCourbe{i * pas, static_cast<int16_t>(c.MinValue + v * etendue), 0};
  }
  c.NumberOfValues = kPoints;
}

int64_t NbPointsCourbes(PorteeHandle staff) {
  Handle h = (*staff)->effectCurves;
  const int32_t n = h ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(ParamEffetRecord)) : 0;
  int64_t total = 0;
  for (int32_t i = 0; i < n; ++i) total += reinterpret_cast<const ParamEffetRecord*>(*h)[i].NumberOfValues;
  return total;
}

void BM_SimplifieCourbes(benchmark::State& state) {
  DocumentPartition* doc = benchscore::NouveauDocument();
  PartitionHandle score = doc->currentScore;
  int64_t restants = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int s = 0; s < 16; ++s)
      for (int k = 0; k < 3; ++k) Remplit((*score)->staves[s], kCodes[k], s * 3 + k, 24);
    state.ResumeTiming();
    SimplifieCourbes(score, 1);
    state.PauseTiming();
    restants = 0;
    for (int s = 0; s < 16; ++s) restants += NbPointsCourbes((*score)->staves[s]);
    state.ResumeTiming();
  }
  state.counters["points_in"] = 16.0 * 3 * kPoints;
  state.counters["points_kept"] = static_cast<double>(restants);
  for (int s = 0; s < (*score)->staffCount; ++s) LibereCourbesPortee((*score)->staves[s]);
  benchscore::LibereDocument(doc);
}

void BM_CopieColleCourbes(benchmark::State& state) {
  DocumentPartition* doc = benchscore::NouveauDocument();
  PartitionHandle score = doc->currentScore;
  const int32_t fin = benchscore::kMesures * kTicksRonde;
  for (int s = 0; s < benchscore::kPortees; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    (*staff)->shown = 1;
    (*staff)->currentEffect = kCodes[0];
    Remplit(staff, kCodes[0], s, fin / kPoints);  // 20,000 points across the 2000 bars
  }
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = benchscore::kPortees - 1;
  for (auto _ : state) {
    (*score)->selectionStart = 0;
    (*score)->selectionEnd = fin;
    ZeroScrap();
    CopieCourbesPressePapiers(score);
    ColleCourbesPressePapiers(score);
  }
  state.counters["points"] = static_cast<double>(benchscore::kPortees) * kPoints;
  ZeroScrap();
  for (int s = 0; s < (*score)->staffCount; ++s) LibereCourbesPortee((*score)->staves[s]);
  benchscore::LibereDocument(doc);
}

// The same selection with an effect object every 16 bars of each staff (125 a staff, 5000 in
// all) copied and pasted with the curves, as Edit > Copy and Edit > Paste carry them; the
// pasted objects are taken off again outside the timing.
void BM_CopieColleCourbesEtEffets(benchmark::State& state) {
  DocumentPartition* doc = benchscore::NouveauDocument();
  PartitionHandle score = doc->currentScore;
  const int32_t fin = benchscore::kMesures * kTicksRonde;
  constexpr int kEcart = 16;
  int64_t objets = 0;
  for (int s = 0; s < benchscore::kPortees; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    (*staff)->shown = 1;
    (*staff)->currentEffect = kCodes[0];
    Remplit(staff, kCodes[0], s, fin / kPoints);
    for (int m = 0; m < benchscore::kMesures; m += kEcart) {
      const int16_t k = AjouteFX(staff);
      if (k < 0) continue;
      ObjetFX* e = GetFX(staff, k);
      InitParamFx(&e->paramFx);
      e->paramFx.ReverbType = 4;
      e->AreaLeft = m * kTicksRonde;
      e->AreaRight = e->AreaLeft + 4 * kTicksRonde;
      e->AreaTop = 0;
      e->AreaBottom = 32;
      ++objets;
    }
  }
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = benchscore::kPortees - 1;
  int64_t colles = 0;
  for (auto _ : state) {
    (*score)->selectionStart = 0;
    (*score)->selectionEnd = fin;
    ZeroScrap();
    CopieCourbesPressePapiers(score);
    CopieFXPressePapiers(score);
    ColleCourbesPressePapiers(score);
    ColleFXPressePapiers(score);
    state.PauseTiming();
    colles = 0;
    for (int s = 0; s < benchscore::kPortees; ++s) {
      PorteeHandle staff = (*score)->staves[s];
      const int16_t avant = static_cast<int16_t>((benchscore::kMesures + kEcart - 1) / kEcart);
      colles += NbFX(staff) - avant;
      while (NbFX(staff) > avant) SupprimeFX(staff, static_cast<int16_t>(NbFX(staff) - 1));
    }
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(benchscore::kPortees) * kPoints;
  state.counters["objects"] = static_cast<double>(objets);
  state.counters["pasted"] = static_cast<double>(colles);
  ZeroScrap();
  for (int s = 0; s < (*score)->staffCount; ++s) {
    LibereCourbesPortee((*score)->staves[s]);
    LibereFXPortee((*score)->staves[s]);
  }
  benchscore::LibereDocument(doc);
}

}  // namespace

BENCHMARK(BM_SimplifieCourbes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopieColleCourbes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopieColleCourbesEtEffets)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
