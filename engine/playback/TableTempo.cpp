/*
 * Builds and reads a score's sorted tempo points, kept in one resizable handle in the score.
 * Construit starts from an empty table, then adds the tempo staff's events, the marks of the other
 * staves and the fermatas, in that order: marks start from the tempo built so far, and fermatas
 * scale what both have left. Reads go through TempoAuxPoints, and GetTempoAtTemps builds a missing
 * table when it is first asked. When a rebuild gives different points, the sung staves are marked
 * dirty.
 */
#include "engine/playback/TableTempo.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/playback/TableTempoInternal.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/chords/Dynamiques.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The remainder takes the sign of t, so this rounds towards zero: 6000 gives 5040, and -1 gives 0
// where GrilleBas gives -2520.
int32_t Grille(int32_t t) { return t - t % kGrilleTempo; }

// Down to the grid below (for negative ticks too); the lowest ticks stay on the lowest grid point.
int32_t GrilleBas(int32_t t) {
  int32_t r = t % kGrilleTempo;
  const int64_t bas = r < 0 ? static_cast<int64_t>(t) - r - kGrilleTempo : static_cast<int64_t>(t) - r;
  // INT32_MIN is not a multiple of 2520, so the lowest ticks stop at the lowest multiple that fits
  // in 32 bits.
  return static_cast<int32_t>(std::max<int64_t>(bas, INT32_MIN - INT32_MIN % kGrilleTempo));
}

float TempoDeBase(PartitionHandle score) { return static_cast<float>((*score)->tempo); }

int32_t NbPoints(PartitionHandle score) {
  Handle h = (*score)->tempoTable;
  return h ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(PointTempo)) : 0;
}

// Dereferences the table's handle, so the table must exist. The pointer is taken again after a
// resize, as Insere does, rather than kept across it.
PointTempo* Points(PartitionHandle score) { return reinterpret_cast<PointTempo*>(*(*score)->tempoTable); }

// The callers take the result as the point in force at the tick, and a negative one as a tick
// before the first point or an empty table.
int32_t Cherche(PartitionHandle score, int32_t tick) {
  int32_t n = NbPoints(score);
  if (n == 0) return -1;
  return RechercheTableTriee(Points(score), n, sizeof(PointTempo), offsetof(PointTempo, temps), tick);
}

// Does not sort: the caller must pass the index that keeps the ticks in order. The index is
// clamped to the table, and the size is checked after growing, so a failed resize returns before a
// point is moved.
bool Insere(PartitionHandle score, int32_t at, PointTempo p) {
  int32_t n = NbPoints(score);
  if (at < 0) at = 0;
  if (at > n) at = n;
  Handle h = (*score)->tempoTable;
  IxelSetHandleSize(h, (n + 1) * static_cast<int32_t>(sizeof(PointTempo)));
  if (IxelGetHandleSize(h) != (n + 1) * static_cast<int32_t>(sizeof(PointTempo))) return false;
  PointTempo* pts = Points(score);
  std::memmove(pts + at + 1, pts + at, static_cast<size_t>(n - at) * sizeof(PointTempo));
  pts[at] = p;
  return true;
}

void Retire(PartitionHandle score, int32_t at) {
  int32_t n = NbPoints(score);
  if (at < 0 || at >= n) return;
  PointTempo* pts = Points(score);
  std::memmove(pts + at, pts + at + 1, static_cast<size_t>(n - at - 1) * sizeof(PointTempo));
  IxelSetHandleSize((*score)->tempoTable, (n - 1) * static_cast<int32_t>(sizeof(PointTempo)));
}

float TempoTable(PartitionHandle score, int32_t tick) {
  const int32_t n = NbPoints(score);
  // Points would dereference a null handle when there is no table, so an empty count passes null
  // and the base tempo comes back.
  return TempoAuxPoints(n == 0 ? nullptr : Points(score), n, TempoDeBase(score), tick);
}

// Cuts a gradual change at point k at the tick; the index after the cut.
int32_t CoupeRampe(PartitionHandle score, int32_t k, int32_t tick) {
  // The tempo must be read before the ramp's end point is removed, since the slope needs both
  // ends. A ramp from 100 at tick 0 to 140 at 10080, cut at 5040, gives 120; the point at 10080
  // goes and one at 5040 takes its place, so point k now ramps up to the cut.
  float x = TempoTable(score, tick);
  if (k + 1 < NbPoints(score)) Retire(score, k + 1);
  Insere(score, k + 1, PointTempo{tick, x, 0});
  return k + 2;
}

void MarqueChantsARefaire(PartitionHandle score) {
  for (int32_t s = 0; s < (*score)->staffCount && (*score)->staves; ++s) {
    PorteeHandle p = (*score)->staves[s];
    if (p != nullptr && (*p)->sung) EngineMarkPartSungDirty(p);
  }
}

std::vector<MarqueTempoEntree> CollecteMarques(PartitionHandle score) {
  std::vector<MarqueTempoEntree> out;
  for (int32_t s = 0; s < (*score)->staffCount && (*score)->staves; ++s) {
    PorteeHandle p = (*score)->staves[s];
    // The tempo staff is skipped because Construit reads its events itself, as plain points.
    if (p == nullptr || (*p)->kind == TypePorteeTempo) continue;
    for (int16_t i = 0, n = NbMarquesTempo(p); i < n; ++i) {
      MarqueTempoInfo m;
      if (!GetMarqueTempo(p, i, &m)) continue;
      if (m.graduel)
        out.push_back({m.debut, m.fin, m.noires, m.p1, m.p2});
      else
        out.push_back({m.debut, m.debut, m.noires, -1, -1});
    }
  }
  return out;
}

bool EstFermateJouee(const MarqueRecord& m) { return (m.Type == 49 || m.Type == 50) && m.IsPlayed != 0; }

// Whether some slot of the staff holds a played fermata: the slot table read in place, without
// the events that lead to the slots.
bool SlotAvecFermate(PorteeHandle p) {
  const ObjetPortee* base = GetSlotPortee(p, 0);
  for (int32_t k = 0, n = (*p)->objectSlotCount; base != nullptr && k < n; ++k) {
    const ObjetPortee& o = base[k];
    if (o.marques == nullptr) continue;
    const MarqueRecord* m = reinterpret_cast<const MarqueRecord*>(*o.marques);
    for (int32_t i = 0, nb = NbMarquesObjet(&o); i < nb; ++i)
      if (EstFermateJouee(m[i])) return true;
  }
  return false;
}

std::vector<FermateEntree> CollecteFermates(PartitionHandle score) {
  std::vector<FermateEntree> out;
  for (int32_t s = 0; s < (*score)->staffCount && (*score)->staves; ++s) {
    PorteeHandle p = (*score)->staves[s];
    if (p == nullptr || (*p)->kind == TypePorteeTempo || (*p)->objectSlots == nullptr) continue;
    // Most staves have none: their events are not walked.
    if (!SlotAvecFermate(p)) continue;
    for (int32_t n = 0; n < (*p)->eventCount; ++n) {
      ObjetPortee* o = GetObjetSymbole(p, n);
      if (o == nullptr || o->marques == nullptr) continue;
      int32_t nb = NbMarquesObjet(o);
      for (int32_t i = 0; i < nb; ++i) {
        const MarqueRecord& m = reinterpret_cast<const MarqueRecord*>(*o->marques)[i];
        if (!EstFermateJouee(m)) continue;
        int32_t debut = GetDebutEvenement(p, n);
        int32_t duree = reinterpret_cast<const EvenementRecord*>(*(*p)->events)[n].duration;
        int32_t longueur = o->valeur49_50;
        // A damaged length may end past 32 bits: the end saturates.
        const int32_t fin = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(debut) + duree, INT32_MIN, INT32_MAX));
        // The factor is a whole percentage of the tempo: a length of 200 gives 50, half speed, and
        // 300 gives 33. Several fermatas on one event give several entries, merged later by
        // AppliqueFermates.
        out.push_back({debut, fin, longueur != 0 ? 10000 / longueur : 25});
        o = GetObjetSymbole(p, n);
      }
    }
  }
  return out;
}

void Construit(PartitionHandle score, bool redessine);

}  // namespace

float TempoAuxPoints(const PointTempo* p, int32_t n, float base, int32_t tick) {
  if (p == nullptr || n <= 0) return base;
  const int32_t i = RechercheTableTriee(p, n, sizeof(PointTempo), offsetof(PointTempo, temps), Grille(tick));
  if (i < 0) return base;
  // This value stands alone for a constant point, for a last point with nothing to ramp to, and
  // for two points on one tick, where the slope would divide by zero.
  float tempo = p[i].tempo;
  // The grid picks the point; the slope is taken at the exact tick.
  if (p[i].graduel && i + 1 < n && p[i + 1].temps != p[i].temps)
    tempo += static_cast<float>(tick - p[i].temps) * (p[i + 1].tempo - p[i].tempo) /
             static_cast<float>(p[i + 1].temps - p[i].temps);
  return tempo;
}

float GetTempoAtTemps(PartitionHandle score, int32_t tick) {
  if (score == nullptr) return 120.0f;
  // A read can thus allocate and fill the table. During a build the new table is already in place,
  // so the call made by AppliqueMarquesTempo does not start another build.
  if ((*score)->tempoTable == nullptr) Construit(score, false);
  if ((*score)->tempoTable == nullptr) return 120.0f;
  return TempoTable(score, tick);
}

int32_t AjoutePointTempo(PartitionHandle score, int32_t tick, float tempo) {
  if (score == nullptr || (*score)->tempoTable == nullptr) return -1;
  tick = Grille(tick);
  int32_t k = Cherche(score, tick);
  int32_t p = k + 1;
  // A point inside a ramp ends the ramp there, at the tempo it had reached; the new point then
  // follows on the same tick, so the tempo jumps instead of sliding towards the new value.
  if (k >= 0 && Points(score)[k].graduel) p = CoupeRampe(score, k, tick);
  Insere(score, p, PointTempo{tick, tempo, 0});
  return p;
}

int32_t AjouteRampeTempo(PartitionHandle score, int32_t tickA, int32_t tickB, float tempoA, float tempoB) {
  if (score == nullptr || (*score)->tempoTable == nullptr) return -1;
  // Ramp ends keep their own ticks (thirds of a mark's length are off the grid); the
  // grid only places them among the points.
  int32_t a = 0, b = 1;
  // With no point before the ramp, the indices 0 and 1 set above put it at the front of the table.
  int32_t k = Cherche(score, Grille(tickA));
  if (k >= 0) {
    if (Points(score)[k].graduel) {
      a = CoupeRampe(score, k, tickA);
    } else {
      a = k + 1;
    }
    b = a + 1;
  }
  Insere(score, a, PointTempo{tickA, tempoA, 1});
  Insere(score, b, PointTempo{tickB, tempoB, 0});
  return b;
}

void AppliqueMarquesTempo(PartitionHandle score, std::vector<MarqueTempoEntree> marques) {
  // The sort is stable, so marks starting on the same tick are applied in the order they were
  // collected, staff by staff.
  std::stable_sort(marques.begin(), marques.end(),
                   [](const MarqueTempoEntree& a, const MarqueTempoEntree& b) { return a.debut < b.debut; });
  for (const MarqueTempoEntree& m : marques) {
    if (m.debut == m.fin) {
      AjoutePointTempo(score, m.debut, m.tempo);
      continue;
    }
    // The start tempo comes from the table as it stands, so a mark sees the effect of the marks
    // applied before it.
    float e = GetTempoAtTemps(score, m.debut);
    float d = m.tempo - e;
    // Thirds of the span taken wide: both stay between its ends.
    const int64_t etendue = static_cast<int64_t>(m.fin) - m.debut;
    const int32_t h = static_cast<int32_t>(m.debut + etendue / 3);
    const int32_t c = static_cast<int32_t>(m.debut + 2 * etendue / 3);
    // The percentages place the two middle tempos between start and target: from 100 to 140 with
    // 25 and 75, they are 110 and 130. Over ticks 0 to 7560 the ramp then bends at 2520 and 5040.
    float premier = e + static_cast<float>(m.p1) * d * 0.01f;
    float second = e + static_cast<float>(m.p2) * d * 0.01f;
    // The three ramps go in from left to right, each starting at the tick and tempo where the one
    // before it ends.
    AjouteRampeTempo(score, m.debut, h, e, premier);
    AjouteRampeTempo(score, h, c, premier, second);
    AjouteRampeTempo(score, c, m.fin, second, m.tempo);
  }
}

void AppliqueFermates(PartitionHandle score, std::vector<FermateEntree> fermates) {
  std::stable_sort(fermates.begin(), fermates.end(),
                   [](const FermateEntree& a, const FermateEntree& b) { return a.debut < b.debut; });
  for (size_t g = 0; g < fermates.size();) {
    size_t fin = g;
    int32_t E = fermates[g].fin;
    int32_t m = 400;
    // Fermatas with the same start act as one, with the latest end and the smallest factor: 50 and
    // 33 give 33. Starting from 400 also caps the factor there.
    while (fin < fermates.size() && fermates[fin].debut == fermates[g].debut) {
      E = std::max(E, fermates[fin].fin);
      m = std::min(m, fermates[fin].facteur);
      ++fin;
    }
    int32_t f = GrilleBas(fermates[g].debut);
    int32_t gg = GrilleBas(E);
    g = fin;
    int32_t i1 = Cherche(score, f);
    // Both edge tempos are read before anything is scaled: t2 has to be the tempo that returns
    // after the fermata.
    float t1 = TempoTable(score, f);
    int32_t i2 = Cherche(score, gg);
    float t2 = TempoTable(score, gg);
    // Points at or past the end must keep their tempo, so i2 steps back to the last one before it.
    if (i1 < i2 && Points(score)[i2].temps == gg) {
      while (i2 > i1 && Points(score)[i2].temps >= gg) --i2;
    }
    float facteur = static_cast<float>(m) * 0.01f;
    for (int32_t i = i1 + 1; i <= i2; ++i) Points(score)[i].tempo *= facteur;
    uint8_t g2 = i2 >= 0 ? Points(score)[i2].graduel : 0;
    // The end goes in before the start, so that i1 is still a valid index below. On a constant 120
    // with a factor of 50, from 5040 to 7560, the four points are 5039 at 120, 5040 at 60, 7559 at
    // 60 and 7560 at 120. The flags g1 and g2 let a ramp that crosses an edge go on after it.
    Insere(score, i2 + 1, PointTempo{gg, t2, g2});
    Insere(score, i2 + 1, PointTempo{gg - 1, t2 * facteur, 0});
    uint8_t g1 = i1 >= 0 ? Points(score)[i1].graduel : 0;
    Insere(score, i1 + 1, PointTempo{f - 1, t1, 0});
    Insere(score, i1 + 2, PointTempo{f, t1 * facteur, g1});
  }
}

namespace {

// The table made again; `redessine`: the score area is redrawn (a reader that finds the table
// freed changes nothing shown).
void Construit(PartitionHandle score, bool redessine) {
  if (score == nullptr) return;
  Handle ancienne = nullptr;
  if ((*score)->tempoTable != nullptr) {
    // The old points are copied before they are freed, to be compared with the new ones at the
    // end.
    ancienne = IxelHandToHand((*score)->tempoTable, FourCC("cct1"));
    (*score)->tempoTable = IxelDisposeHandle((*score)->tempoTable);
  }
  (*score)->tempoTable = IxelNewHandle(0, FourCC("tcrb"));
  LibereCartesTempo(score);
  if (redessine && (*score)->document != nullptr) InvalideZonePartition((*score)->document, 0);
  if ((*score)->tempoTable == nullptr) {
    IxelDisposeHandle(ancienne);
    return;
  }
  PorteeHandle tempo = GetPorteeTempo(score);
  if (tempo != nullptr && (*tempo)->events != nullptr) {
    // Damaged lengths may sum past 32 bits: the times are summed in 64 and saturate.
    int64_t temps = 0;
    for (int32_t n = 0; n < (*tempo)->eventCount; ++n) {
      EvenementRecord e = reinterpret_cast<const EvenementRecord*>(*(*tempo)->events)[n];
      // Rests add no point, but their length still moves the time on below.
      if (e.pitch != HauteurSilence && e.pitch != HauteurSilenceMesure)
        AjoutePointTempo(score, static_cast<int32_t>(std::clamp<int64_t>(temps, INT32_MIN, INT32_MAX)),
                         GetTempoEvenement(&e));
      // An event flagged EvtChaine does not advance the time, so the next event starts on the same
      // tick.
      if ((e.flags & EvtChaine) == 0) temps += e.duration;
    }
  }
  AppliqueMarquesTempo(score, CollecteMarques(score));
  AppliqueFermates(score, CollecteFermates(score));
  bool pareille = false;
  if (ancienne != nullptr) {
    int32_t n = IxelGetHandleSize(ancienne);
    // Fields are compared one by one because the 10-byte record holds 9 bytes of data, and the
    // spare byte may differ between equal points.
    pareille = n == IxelGetHandleSize((*score)->tempoTable);
    const PointTempo* a = reinterpret_cast<const PointTempo*>(*ancienne);
    const PointTempo* b = Points(score);
    for (int32_t i = 0; pareille && i < n / static_cast<int32_t>(sizeof(PointTempo)); ++i)
      pareille = a[i].temps == b[i].temps && a[i].tempo == b[i].tempo && a[i].graduel == b[i].graduel;
    IxelDisposeHandle(ancienne);
  }
  // With no earlier table to compare, the new one counts as different.
  if (!pareille) MarqueChantsARefaire(score);
}

}  // namespace

// An asked-for rebuild also redraws the score area, unlike the build that GetTempoAtTemps makes on
// a read.
void ConstruitTableTempo(PartitionHandle score) { Construit(score, true); }

void MajCartesTempo(PartitionHandle score) { ConstruitTableTempo(score); }

void ReconstruitCartesTempo(PartitionHandle score) { ConstruitTableTempo(score); }

void LibereTableTempoPartition(PartitionHandle score) {
  if (score != nullptr) (*score)->tempoTable = IxelDisposeHandle((*score)->tempoTable);
}

// Call it before the score takes the new base tempo, since the old one is read from the score. The
// tempo table is not rebuilt here.
void AjusteMarquesTempo(PartitionHandle score, float tempo) {
  if (score == nullptr || tempo == TempoDeBase(score)) return;
  // The factor is old base over new base: going from 120 to 60 doubles each mark's value, so base
  // times value stays the same. A negative tempo leaves the values as they are.
  float facteur = tempo < 0 ? 1.0f : 1.0f / (tempo / TempoDeBase(score));
  bool change = false;
  for (int32_t s = 0; s < (*score)->staffCount && (*score)->staves; ++s) {
    PorteeHandle p = (*score)->staves[s];
    if (p == nullptr) continue;
    for (int16_t i = 0, n = NbMarquesTempo(p); i < n; ++i) {
      SetTempoCentiemes(p, i, GetTempoCentiemes(p, i) * facteur);
      change = true;
    }
  }
  if (change && (*score)->document != nullptr) InvalideZonePartition((*score)->document, 0);
}

void DynamiqueModifieeStub() {}
