// Fuzz entry point of the local-metrics reader: the first byte sets the join flags, the rest is
// a staff's local-metrics block in a native score file. Once read into a score of 12 measures
// (the old lyric-line masks converted), the records are one per kind and measure inside the score, and stay inside it through
// measures inserted and deleted and the move of their common part into the staff.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>

#include "engine/editing/Editing.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/utils/EngineUtils.h"
#include "engine/editing/PassagesParoles.h"
#include "engine/utils/MetriquesLocales.h"
#include "engine/stream/FluxMemoire.h"
#include "fuzz/FuzzScore.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void VerifieMetriques(PartitionHandle score) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    Handle h = (*(*score)->staves[i])->eventTable;
    const int32_t n = h ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(EntreeTableEvenements)) : 0;
    std::set<std::pair<int16_t, int16_t>> vus;
    for (int32_t k = 0; k < n; ++k) {
      const EntreeTableEvenements& e = reinterpret_cast<const EntreeTableEvenements*>(*h)[k];
      FUZZ_CHECK(e.b >= 0 && e.b < (*score)->measureCount);
      FUZZ_CHECK(vus.insert({e.a, e.b}).second);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzzsupport::FuzzScore f(12);
  (*f.score)->measureCount = 12;
  PorteeHandle a = f.AddStaff(1, {{60, 40320}});
  PorteeHandle b = f.AddStaff(1, {{48, 40320}});
  (*a)->joinToNext = data[0] & 1;
  OuvreFluxTampon(data + 1, static_cast<int32_t>(size - 1));
  (*a)->eventTable = ReadLocalMetrics();
  RestaureFlux();
  BorneLocalMetrics(f.score);
  VerifieMetriques(f.score);
  // The old lyric-line masks become hidden lines, then go.
  ConvertLyricLineMetrics(f.score);
  RemoveLocalMetricKind(a, 'L');
  FUZZ_CHECK(GetMeasureEventValue(a, 'L', 0, 11) == 0);
  VerifieMetriques(f.score);
  // Measures inserted at a place of the score (12 at most, after the last), then deleted there.
  const int16_t at = static_cast<int16_t>(std::min(data[0] >> 4, 12)), n = static_cast<int16_t>(1 + ((data[0] >> 1) & 7));
  (*f.score)->measureCount = static_cast<int16_t>(12 + n);
  InsertMeasuresLocalMetrics(f.score, at, n);
  VerifieMetriques(f.score);
  DeleteMeasuresLocalMetrics(f.score, at, n);
  (*f.score)->measureCount = 12;
  VerifieMetriques(f.score);
  NormaliseLocalMetrics(f.score);
  PurgeZeroLocalMetricsScore(f.score);
  VerifieMetriques(f.score);
  SetMeasureEventValue(a, 'G', 0, 11, 5);
  VerifieMetriques(f.score);
  DisposeLocalMetrics(a);
  DisposeLocalMetrics(b);
  // The staff settings the hidden lyric lines made.
  LibereReglagesPortee(a);
  return 0;
}
