// Shared by the redraw benchmarks of the score area: a document of treble staves in 4/4 laid out
// in the scrolled view (1920 x 1080 at 72 dpi) over a 32-bit offscreen, the timing of 200
// redraws (median and 99th percentile as counters) and, when TESSARO_BENCH_PICTURE names a PPM
// file, the redrawn view written there to look at.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/drawing/ZonePartition.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "bench/BenchImage.h"
#include "tests/support/PartitionGravee.h"
#include "toolkit/drawing/IxelPorts.h"

namespace benchredessin {

constexpr int16_t kLargeur = 1920, kHauteur = 1080, kDpi = 72;

struct VueDefilee {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PortRecord* port = nullptr;
};

// `staves` treble staves of `measures` 4/4 measures holding `notes`; `parPortee` fills each new
// staff (its index given) before the score is computed.
inline VueDefilee NouvellePartition(int staves, int16_t measures, const std::vector<testsupport::NoteGravee>& notes,
                                    const std::function<void(PorteeHandle, int)>& parPortee = {}) {
  VueDefilee v;
  v.doc = testsupport::NouveauDocumentMesures(measures, &v.score);
  if (v.score == nullptr) return v;
  SetSignatureMesure(v.score, 0, 4, 4);
  for (int s = 0; s < staves; ++s) {
    PorteeHandle staff = CreePorteeAvecClef(v.score, TypePorteeNotation, ClefSol, false);
    SetReglagePorteeMesure(staff, 0, nullptr, nullptr, ReglageClef | ReglageSignature, 0, -1);
    testsupport::AjouteNotesGravees(staff, notes);
    if (parPortee) parPortee(staff, s);
  }
  return v;
}

// The score's times, measures and stems.
inline void Calcule(PartitionHandle score) {
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  HampesAutoPartition(score);
}

// The scrolled view, then its offscreen.
inline void PrepareVue(const VueDefilee& v) { testsupport::PrepareVueDefilee(v.doc, kDpi, kLargeur, kHauteur); }
inline void OuvrePort(VueDefilee* v) { v->port = NewOffscreenPort(kLargeur, kHauteur, 32, 1); }

inline void Ferme(VueDefilee* v) {
  if (v->port != nullptr) DisposePort(v->port);
  testsupport::LiberePartitionGravee(v->doc);
  *v = VueDefilee{};
}

inline void RedessineVue(const VueDefilee& v) {
  const Rect tout{0, 0, kHauteur, kLargeur};
  DrawScoreView(v.doc, v.port, &tout);
}

// The offscreen into the PPM file TESSARO_BENCH_PICTURE names, if any.
inline void EcritImage(const PortRecord* port) { EcritImageBanc(port, kLargeur, kHauteur); }

// Times each run of `redessine` over the state's iterations; the median and the 99th
// percentile in ms as counters.
inline void MesureRedessins(benchmark::State& state, const std::function<void()>& redessine) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto debut = std::chrono::steady_clock::now();
    redessine();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
  }
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

}  // namespace benchredessin
