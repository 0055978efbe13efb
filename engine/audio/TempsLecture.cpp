/*
 * Converts between ticks and milliseconds by way of a tempo map, a run of segments that each hold
 * a start tick, a start time and a constant rate. Building the map samples the tempo through the
 * measures, in plain or played order. The first conversion in an order stores its map in the
 * score, and later ones bisect that map in either direction. A stored map is reused as long as its
 * handle is set, so a tempo change shows only once that handle has been cleared. The last
 * functions wrap the sample-stream lock.
 */
#include "engine/audio/TempsLecture.h"

#include <algorithm>
#include <vector>

#include "engine/hooks/ServicesLecture.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/TimeModel.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

// Ticks between two tempo readings within a measure: 40320 / 2520 makes 16 readings a quarter
// note.
constexpr int32_t kGrilleCarte = 2520;
// 60000 ms / 40320 ticks a quarter note.
constexpr double kMsParTickEtTempo = 1.4880952380952381;
// A tempo read as 0 or less counts as the slowest one a tempo table holds.
constexpr float kTempoLePlusLent = 1.0f;

// At tempo 120 this gives about 0.0124 ms, so a quarter note of 40320 ticks lasts 500 ms.
double MsParTick(float tempo) { return kMsParTickEtTempo / std::max(tempo, kTempoLePlusLent); }

int32_t NbSegments(Handle carte) {
  return carte == nullptr ? 0 : IxelGetHandleSize(carte) / static_cast<int32_t>(sizeof(SegmentTempo));
}

SegmentTempo* Segments(Handle carte) { return reinterpret_cast<SegmentTempo*>(*carte); }

// The map of the order, built and stored when missing; null when it cannot be built.
Handle Carte(PartitionHandle score, bool ordreJeu) {
  if (score == nullptr) return nullptr;
  // A reference to the score's own field, so the map built on the next line is stored there.
  Handle& h = ordreJeu ? (*score)->tempoMapPlayed : (*score)->tempoMap;
  if (h == nullptr) h = ConstruitCarteTempo(score, ordreJeu);
  return h;
}

// The last of the n segments for which debutAvant holds (it holds for a prefix); 0 when none.
template <typename Predicat>
int32_t DernierSegment(const SegmentTempo* s, int32_t n, Predicat debutAvant) {
  int32_t lo = 0, hi = n - 1;
  while (lo < hi) {
    // Rounded up: with hi = lo + 1, rounding down would give mid = lo and the loop would not end.
    const int32_t mid = (lo + hi + 1) / 2;
    if (debutAvant(s[mid]))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

}  // namespace

Handle ConstruitCarteTempo(PartitionHandle score, bool ordreJeu) {
  if (score == nullptr) return nullptr;
  float (*tempoA)(PartitionHandle, int32_t) = GetServicesLecture().tempoAtTemps;
  float dernier = tempoA(score, 0);
  // The first segment starts at 0 at the base tempo.
  const float base = (*score)->tempo > 0 ? static_cast<float>((*score)->tempo) : dernier;
  std::vector<SegmentTempo> segments;
  segments.push_back({0, 0.0f, MsParTick(base)});
  dernier = base;
  int32_t nb = (*score)->measureCount;
  if (ordreJeu) nb = std::max<int32_t>(nb, (*score)->playOrderCount);
  int64_t somme = 0;
  for (int32_t i = 0; i < nb; ++i) {
    const int32_t m = ordreJeu ? GetMesureOrdreJeu(score, i) : i;
    if (m < 0) continue;
    const int32_t s = GetTempsDebutMesure(score, m);
    const int32_t len = GetDureeMesure(score, m);
    for (int64_t t = s; t < static_cast<int64_t>(s) + len; t += kGrilleCarte) {
      const float tempo = tempoA(score, static_cast<int32_t>(t));
      if (tempo == dernier) continue;
      // The tick in the map's time line: the lengths of the measures already laid out plus the
      // offset in this one. A repeated measure thus gets a new place at each pass.
      const int32_t w = static_cast<int32_t>(somme + t - s);
      SegmentTempo& q = segments.back();
      const float ms = static_cast<float>((w - q.debutTick) * q.msParTick + q.debutMs);
      // A change on the segment's own start, as at tick 0 when the tempo read there differs from
      // the base, replaces the rate, so no two segments share a start.
      if (q.debutTick == w) {
        q.msParTick = MsParTick(tempo);
      } else {
        segments.push_back({w, ms, MsParTick(tempo)});
      }
      dernier = tempo;
    }
    somme += len;
  }
  Handle h = IxelNewHandle(static_cast<int32_t>(segments.size() * sizeof(SegmentTempo)), FourCC("T106"));
  if (h == nullptr) return nullptr;
  std::copy(segments.begin(), segments.end(), Segments(h));
  return h;
}

int32_t TicksEnMillisecondes(PartitionHandle score, int32_t ticks, int32_t playedOrder) {
  Handle carte = Carte(score, playedOrder != 0);
  const int32_t n = NbSegments(carte);
  if (n == 0) return 0;
  const SegmentTempo* s = Segments(carte);
  // The last segment that starts at or before the tick; the first below it.
  const int32_t lo = DernierSegment(s, n, [ticks](const SegmentTempo& g) { return g.debutTick <= ticks; });
  const double x = s[lo].debutMs + (static_cast<double>(ticks) - s[lo].debutTick) * s[lo].msParTick;
  // The cast truncates, so nearly one half is added away from zero: 2.6 gives 3 and -2.6 gives -3.
  // The constant is the double just below 0.5, which keeps a value just under one half from
  // reaching 1.
  const double r = x < 0 ? x - 0.49999999999999994 : x + 0.49999999999999994;
  return static_cast<int32_t>(std::clamp(r, -2147483647.0, 2147483647.0));
}

int32_t MillisecondesEnTicks(PartitionHandle score, int32_t ms, int32_t playedOrder) {
  Handle carte = Carte(score, playedOrder != 0);
  const int32_t n = NbSegments(carte);
  if (n == 0) return 0;
  const SegmentTempo* s = Segments(carte);
  const float f = static_cast<float>(ms);
  // Times before the start give 0, whereas negative ticks are extended backwards at the first
  // rate.
  if (f < s[0].debutMs) return 0;
  const int32_t lo = DernierSegment(s, n, [f](const SegmentTempo& g) { return g.debutMs <= f; });
  const double t = (ms - static_cast<double>(s[lo].debutMs)) / s[lo].msParTick + s[lo].debutTick;
  // Truncated, not rounded: at tempo 120, 1 ms is 80.64 ticks and gives 80.
  return static_cast<int32_t>(std::clamp(t, -2147483647.0, 2147483647.0));
}

void VerrouilleSon2() { AcquireLock(kVerrouSon2); }

void DeverrouilleSon2() { ReleaseLock(kVerrouSon2); }

bool EssaieVerrouilleSon2() { return TryAcquireLock(kVerrouSon2); }
