/*
 * Turns the note velocities of a staff into written dynamics, adds single dynamics and tempo
 * marks, and keeps dynamics in place across bar edits. The generator reduces each chord to one
 * point in time, gathers points of similar slope into stretches, writes a mark where a stretch
 * departs from the level in force, and divides the velocities by that level so that the notes
 * sound as before, within rounding and the 127 limit. Anchors are held in a global between a save
 * and its restore.
 */
#include "engine/links/NuancesVelocites.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/links/ScoreLinks.h"
#include "engine/chords/Dynamiques.h"
#include "engine/drawing/Nuances.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int32_t kLongueurMaxSegment = 645119;  // under four whole notes
constexpr int32_t kEcartPente = 20;
constexpr int32_t kEcartNiveau = 25;
constexpr int32_t kEcartPalier = 24;
constexpr int32_t kTypeTempo = 22;

EvenementRecord* Evenements(PorteeHandle staff) {
  return (*staff)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*staff)->events) : nullptr;
}

NuanceRecord* Nuances(PorteeHandle staff) {
  return (*staff)->dynamics != nullptr ? reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics) : nullptr;
}

struct PointDynamique {
  int32_t index;    // first event of the chord
  int32_t dernier;  // its last event
  int32_t temps;
  int32_t velocite;
};

// Level in percent of velocity 64: 64 gives 100, 80 gives 125, 127 gives 198.
int32_t Niveau(int32_t velocity) { return velocity * 100 / 64; }

// A quarter note after the time, within 32 bits.
int32_t ApresUneNoire(int32_t time) { return time > INT32_MAX - kTicksNoire ? INT32_MAX : time + kTicksNoire; }

// The velocity stored under a level (percent) whose play, velocity x level rounded to nearest,
// gives vel back when one does.
int32_t VelociteRelative(int32_t vel, double niveau) {
  // The level divides, so it must be above 0. At level 125 velocity 80 is stored as 64; at level
  // 50 velocity 100 would need 200, so it is capped and 127 comes back, which plays as 64.
  const int32_t c = static_cast<int32_t>(std::lround(std::min(vel * 100.0 / niveau, 127.0)));
  for (const int32_t essai : {c, c - 1, c + 1})
    if (essai >= 0 && essai <= 127 && std::lround(essai * niveau / 100.0) == vel) return essai;
  return c;
}

}  // namespace

int16_t AjouteNuanceNiveaux(PartitionHandle, PorteeHandle staff, int32_t start, int32_t end,
                            int16_t startLevel, int16_t endLevel) {
  if (staff == nullptr) return -1;
  int16_t n = AjouteNuance(staff);
  if (n < 0) return n;
  const bool fixe = startLevel == endLevel;
  const int32_t kind = fixe ? TypeNuancePourNiveau(startLevel) : (endLevel > startLevel ? 1 : 2);
  // The record is built locally and stored last, through a pointer fetched after AjouteNuance and
  // TailleNuance have run, so no pointer into the dynamics is held across them.
  NuanceRecord rec;
  InitNuance(&rec, kind);
  rec.AreaLeft = start;
  rec.AreaRight = fixe ? ApresUneNoire(start) : end;
  rec.StartValue = startLevel;
  rec.EndValue = endLevel;
  rec.EchelleNuance = 100;
  Rect size{};
  TailleNuance(staff, &rec, &size);
  rec.AreaTop = (*staff)->lyricsFlag ? -46 : 5;
  rec.AreaBottom = rec.AreaTop + (size.bottom - size.top);
  Nuances(staff)[n] = rec;
  return n;
}

int16_t AjouteNuanceAuTemps(PartitionHandle score, PorteeHandle staff, int32_t time, float tempo) {
  if (staff == nullptr && score != nullptr && (*score)->staves != nullptr && (*score)->staffCount > 0)
    staff = (*score)->staves[0];
  if (staff == nullptr) return -1;
  const int16_t n = AjouteNuance(staff);
  if (n < 0) return n;
  NuanceRecord rec;
  InitNuance(&rec, kTypeTempo);
  // A beat unit left unset reads as a quarter note.
  if (rec.TempoReferenceNote <= 0) rec.TempoReferenceNote = kTicksNoire;
  Rect size{};
  TailleNuance(staff, &rec, &size);
  rec.AreaLeft = time;
  rec.IsTempoSoftChange = 0;
  rec.AreaRight = ApresUneNoire(time);
  rec.AreaTop = -32;
  rec.AreaBottom = size.bottom - 32;
  SetTempoCentiemes(&rec, tempo);
  Nuances(staff)[n] = rec;
  return n;
}

void GenereNuancesDepuisVelocites(PartitionHandle score, PorteeHandle staff) {
  if (staff == nullptr || Evenements(staff) == nullptr) return;
  const int32_t count = (*staff)->eventCount;
  std::vector<int32_t> debut(static_cast<size_t>(count) + 1, 0);
  std::vector<PointDynamique> points;
  int64_t temps = 0;
  // Events flagged EvtChaine do not advance the time, so the notes of a chord share one start and
  // its last note, without the flag, gives the length.
  for (int32_t i = 0; i < count; ++i) {
    debut[i] = static_cast<int32_t>(std::min<int64_t>(temps, INT32_MAX));
    const EvenementRecord& e = Evenements(staff)[i];
    if (!(e.flags & EvtChaine)) temps += e.duration;
  }
  for (int32_t i = 0; i < count;) {
    const EvenementRecord& e = Evenements(staff)[i];
    if (e.pitch < 0) {
      ++i;
      continue;
    }
    PointDynamique p{i, i, debut[i], e.velocity};
    while ((Evenements(staff)[p.dernier].flags & EvtChaine) && p.dernier + 1 < count) {
      ++p.dernier;
      const EvenementRecord& c = Evenements(staff)[p.dernier];
      if (c.pitch > 0) p.velocite = std::max<int32_t>(p.velocite, c.velocity);
    }
    points.push_back(p);
    i = p.dernier + 1;
  }
  if (points.empty()) return;
  // The end point makes the loop below close the last stretch. It has to be the last push: F
  // points into this vector, which must not grow from here on.
  points.push_back(PointDynamique{count, count, static_cast<int32_t>(std::min<int64_t>(temps, INT32_MAX)), -1000});

  int32_t A = 100;
  // D is the first event not yet rescaled; E and B are the time and velocity where the stretch
  // starts, N its number of points; F, T and G describe its last point, K the slope that led
  // there.
  int32_t D = 0, E = points[0].temps, B = points[0].velocite, N = 1;
  const PointDynamique* F = &points[0];
  int32_t T = E, G = B, K = 0;
  auto rescale = [&](int32_t from, int32_t to, auto level) {
    for (int32_t i = from; i < to; ++i) {
      EvenementRecord& e = Evenements(staff)[i];
      if (e.pitch < 0) continue;
      int32_t v = level(i, e.velocity);
      if (v >= 0) e.velocity = static_cast<uint8_t>(std::min(v, 127));
    }
  };
  for (size_t k = 1; k < points.size(); ++k) {
    const PointDynamique& P = points[k];
    const bool virtuel = k + 1 == points.size();
    const int32_t t = P.temps, v = P.velocite;
    int32_t S = 0;
    // Slope in velocity units a quarter note: from 64 to 80 over 80640 ticks gives 8. Equal times
    // leave it at 0 and avoid a division by zero.
    if (v != G && t > T) S = static_cast<int32_t>(static_cast<int64_t>(v - G) * kTicksNoire / (t - T));
    if (!virtuel && static_cast<int64_t>(t) - E <= kLongueurMaxSegment && std::abs(S - K) <= kEcartPente) {
      ++N;
      F = &P;
      T = t;
      G = v;
      K = S;
      continue;
    }
    // Two points are too few for a mark. The events before F play under A, and a new stretch opens
    // at F with P as its second point, so F can still begin a longer slope.
    if (N <= 2) {
      if (A <= 0) A = 1;
      rescale(D, F->index, [&](int32_t, int32_t vel) { return VelociteRelative(vel, A); });
      D = F->index;
      E = T;
      B = G;
      N = 2;
      K = S;
      F = &P;
      T = t;
      G = v;
      continue;
    }
    const int32_t o = Niveau(B);
    int32_t fin = Niveau(G);
    // Velocities 64 to 76 are levels 100 to 118, within 24, so the stretch counts as steady.
    if (std::abs(fin - o) <= kEcartPalier) fin = o;
    // A mark is written only when A is more than 25 from either end. With A at 100, a steady
    // velocity 90 is level 140, so a mark appears and the notes are stored as 64; a steady 70 is
    // level 109 and adds none.
    if (!(std::abs(A - o) <= kEcartNiveau && std::abs(A - fin) <= kEcartNiveau)) {
      const int32_t H = T + Evenements(staff)[F->dernier].duration / 2;
      if (fin == o) AjouteNuanceNiveaux(score, staff, E, E + kTicksNoire, static_cast<int16_t>(o), static_cast<int16_t>(o));
      else AjouteNuanceNiveaux(score, staff, E, H, static_cast<int16_t>(o), static_cast<int16_t>(fin));
      rescale(D, P.index, [&](int32_t i, int32_t vel) {
        // The level runs in a straight line from o at E to fin at H, halfway through the last
        // note; -1 leaves a velocity as it is.
        const double x = H > E ? static_cast<double>(debut[i] - E) / (H - E) : 0.0;
        const double L = o + (fin - o) * x;
        if (L <= 0 || x > 1) return -1;
        return VelociteRelative(vel, L);
      });
      A = fin;
    } else {
      // No new mark: the stretch plays under the reference level, its velocities made relative
      // to it (none change while the reference is 100).
      if (A <= 0) A = 1;
      rescale(D, P.index, [&](int32_t, int32_t vel) { return VelociteRelative(vel, A); });
    }
    D = P.index;
    F = &P;
    E = T = t;
    B = G = v;
    N = 1;
    K = 0;
  }
  // The points a short stretch closed by the end left behind play under the reference too.
  if (A <= 0) A = 1;
  rescale(D, count, [&](int32_t, int32_t vel) { return VelociteRelative(vel, A); });
}

namespace {

struct AncragesNuances {
  // Anchor and offset of each dynamics object between a save and its restore.
  std::map<PorteeHandle, std::vector<std::pair<int32_t, int32_t>>> ancrages;
};
AncragesNuances gAncragesNuances;
void ResetAncragesNuances() { gAncragesNuances = AncragesNuances{}; }
[[maybe_unused]] const bool kAncragesNuancesReset =
    RegisterStateReset(StateLayer::kEngine, ResetAncragesNuances);

}  // namespace

// The lists follow the order of the dynamics objects and RestaureAncragesNuances pairs them by
// index, so that order must not change in between. Both calls need the same mode.
void PreserveAncragesNuances(PartitionHandle score, int16_t mode) {
  gAncragesNuances.ancrages.clear();
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if ((*staff)->dynamicsCount <= 0 || Nuances(staff) == nullptr) continue;
    auto& list = gAncragesNuances.ancrages[staff];
    for (int16_t i = 0; i < (*staff)->dynamicsCount; ++i) {
      int32_t offset = 0;
      int32_t anchor = PositionVersAncrage(score, staff, false, Nuances(staff)[i].AreaLeft, mode != 0, &offset);
      list.emplace_back(anchor, offset);
    }
  }
}

void RestaureAncragesNuances(PartitionHandle score, int16_t mode) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    auto it = gAncragesNuances.ancrages.find(staff);
    if (it == gAncragesNuances.ancrages.end() || Nuances(staff) == nullptr) continue;
    const int16_t n = static_cast<int16_t>(std::min<size_t>(it->second.size(), static_cast<size_t>(std::max<int16_t>((*staff)->dynamicsCount, 0))));
    for (int16_t i = 0; i < n; ++i) {
      NuanceRecord& d = Nuances(staff)[i];
      int32_t start = d.AreaLeft;
      AncrageVersPosition(score, staff, false, mode != 0, it->second[i].first, it->second[i].second, &start);
      // The right edge moves by the same shift, taken before AreaLeft is overwritten, so the
      // object keeps its width.
      d.AreaRight += start - d.AreaLeft;
      d.AreaLeft = start;
    }
  }
  // The anchors serve once: a second restore finds none and moves nothing.
  gAncragesNuances.ancrages.clear();
}
