// Editing the points of a staff's curves: points and ranges removed, time spans cut or
// inserted, dense curves thinned, and the 'Curv' clipboard entry.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/playback/CourbesEffets.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/PressePapiersFlux.h"
#include "engine/stream/Courbes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

// Written by the copy after the record count and compared by the paste; an entry where it differs
// adds no points.
constexpr uint32_t kMagieCourbes = 0xCAFEDECA;
// Bytes 0 to 3 hold the record count, 4 to 7 the magic number and 8 to 9 the version.
constexpr int32_t kEnteteCourbes = 10;
// A record holds a 2-byte staff offset, a 4-byte tick counted from the selection start, and the 4
// bytes of a float giving the value as a fraction of the curve's range, high byte first.
constexpr int32_t kEntreeCourbes = 10;

int32_t NbListe(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->effectCurves == nullptr) return 0;
  return IxelGetHandleSize((*staff)->effectCurves) / static_cast<int32_t>(sizeof(ParamEffetRecord));
}

// The result points into the effectCurves block, so it must not be kept across anything that
// resizes or moves that block. An index outside the list gives null, which NbPts accepts as an
// empty curve.
ParamEffetRecord* CourbeN(PorteeHandle staff, int32_t n) {
  if (n < 0 || n >= NbListe(staff)) return nullptr;
  return &reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[n];
}

// Takes the smaller of the stored count and what the block can hold, so loops bounded by it stay
// inside the block: a count of 12 with room for 8 gives 8, a negative one gives 0.
int32_t NbPts(const ParamEffetRecord* c) {
  if (c == nullptr || c->points == nullptr) return 0;
  const int32_t place = IxelGetHandleSize(c->points) / static_cast<int32_t>(sizeof(PointCourbe));
  return c->NumberOfValues < 0 ? 0 : c->NumberOfValues < place ? c->NumberOfValues : place;
}

// Does not test the handle, so callers first learn from NbPts that there are points. The pointer
// goes stale once the block is resized.
PointCourbe* Pts(ParamEffetRecord* c) { return reinterpret_cast<PointCourbe*>(*c->points); }

// Used here only to shrink, after the points to keep have been moved to the front; the resize cuts
// off whatever lies beyond nb.
void FixeNbPoints(ParamEffetRecord* c, int32_t nb) {
  c->NumberOfValues = nb;
  IxelSetHandleSize(c->points, nb * static_cast<int32_t>(sizeof(PointCourbe)));
}

// Removes the points [j, k) of the curve.
void RetirePoints(ParamEffetRecord* c, int32_t j, int32_t k) {
  const int32_t nb = NbPts(c);
  if (j < 0) j = 0;
  if (k > nb) k = nb;
  if (j >= k) return;
  PointCourbe* p = Pts(c);
  // Source and target may overlap, hence memmove. With 10 points and [2, 5), the five points from
  // index 5 move to index 2 and 7 remain.
  std::memmove(p + j, p + k, static_cast<size_t>(nb - k) * sizeof(PointCourbe));
  FixeNbPoints(c, nb - (k - j));
}

PorteeHandle PorteeN(PartitionHandle score, int32_t i) {
  if (score == nullptr || (*score)->staves == nullptr || i < 0 || i >= (*score)->staffCount) return nullptr;
  return (*score)->staves[i];
}

}  // namespace

void SupprimePointCourbe(PorteeHandle staff, int32_t n, int32_t k) {
  ParamEffetRecord* c = CourbeN(staff, n);
  if (c != nullptr && k >= 0 && k < NbPts(c)) RetirePoints(c, k, k + 1);
}

// Gives the first point at or after the tick, relying on points being in time order. With points
// at 0, 480 and 960, tick 481 gives 2 and tick 1000 gives 3, which is one past the last point; -1
// means the curve is missing or empty.
int32_t IndexPointCourbe(PorteeHandle staff, int32_t n, int32_t tick) {
  ParamEffetRecord* c = CourbeN(staff, n);
  const int32_t nb = NbPts(c);
  if (nb == 0) return -1;
  const PointCourbe* p = Pts(c);
  int32_t k = 0;
  while (k < nb && p[k].temps < tick) ++k;
  return k;
}

void DecaleCourbes(PorteeHandle staff, int32_t measure, int32_t count, int32_t delta) {
  if (staff == nullptr || NbListe(staff) == 0) return;
  PartitionHandle score = (*staff)->score;
  const int32_t debut = GetTempsDebutMesure(score, measure);
  // A negative delta is only a signal: its size is ignored and the length of the count measures,
  // read from the score as it stands, is used instead. With two measures of 1920 ticks, -1 becomes
  // 3840.
  if (delta < 0) delta = GetTempsDebutMesure(score, measure + count) - debut;
  if (delta == 0) return;
  for (int32_t n = 0; n < NbListe(staff); ++n) {
    ParamEffetRecord* c = CourbeN(staff, n);
    PointCourbe* p = NbPts(c) > 0 ? Pts(c) : nullptr;
    for (int32_t k = 0; k < NbPts(c); ++k)
      if (p[k].temps >= debut) p[k].temps += delta;
  }
}

// Cuts [from, to) out of each curve of the staff and closes the gap, so a point exactly at to
// survives and lands on from.
void SupprimeIntervalleCourbes(PorteeHandle staff, int32_t from, int32_t to) {
  if (staff == nullptr || to <= from) return;
  const int32_t duree = to - from;
  for (int32_t n = 0; n < NbListe(staff); ++n) {
    int16_t valeurFin = 0, valeurDebut = 0;
    // Read before any point goes, because the removed points may shape the value at to.
    const bool aFin = ValeurCourbe(staff, n, to, &valeurFin);
    ParamEffetRecord* c = CourbeN(staff, n);
    const int32_t nb = NbPts(c);
    if (nb > 0) {
      const PointCourbe* p = Pts(c);
      int32_t j = 0;
      while (j < nb && p[j].temps < from) ++j;
      int32_t k = j;
      while (k < nb && p[k].temps < to) ++k;
      RetirePoints(c, j, k);
      // Fetched again because RetirePoints may have resized the block. Index j is now the first
      // point that stood at or after to.
      PointCourbe* q = Pts(c);
      for (int32_t i = j; i < NbPts(c); ++i) q[i].temps -= duree;
    }
    const bool aDebut = ValeurCourbe(staff, n, from, &valeurDebut);
    // Keeps the music after the cut starting at its former value: if the curve gave 80 at to and
    // now gives 50 at from, a point of 80 is added at from. Without a value on both sides nothing
    // is added.
    if (aFin && aDebut && valeurDebut != valeurFin) AjoutePointCourbe(staff, n, from, valeurFin, 0);
  }
}

void SupprimeMesuresCourbes(PorteeHandle staff, int32_t measure, int32_t count) {
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  // Both ticks come from the score's current measures, so the call has to come before those
  // measures are taken out; afterwards they would describe other music.
  SupprimeIntervalleCourbes(staff, GetTempsDebutMesure(score, measure), GetTempsDebutMesure(score, measure + count));
}

void SimplifieCourbe(ParamEffetRecord* c, int32_t percent) {
  if (c == nullptr) return;
  // The percentage applies to the curve's value range: 5 percent of 0..200 allows a deviation of
  // 10. The floor is 1, and a 'Freq' curve uses 1 whatever the percentage.
  float tolerance = static_cast<float>(c->MaxValue - c->MinValue) * static_cast<float>(percent) * 0.01f;
  if (tolerance < 1 || c->Type == FourCC("Freq")) tolerance = 1;
  const int32_t nb = NbPts(c);
  if (nb < 3) return;
  PointCourbe* p = Pts(c);
  // A point m lies within the tolerance of the segment from i to l exactly when the
  // segment's slope lies strictly between m's two bounds, so each end is tried once.
  // Kept points are packed at the front (w of them); reads stay at or after the write place.
  int32_t w = 1, i = 0;
  // Each pass starts at kept point i and looks for the farthest end reachable. With tolerance 5
  // and points (0,0), (10,8), (20,10), the bounds are 0.3 and 1.3 and the slope 0.5, so the middle
  // point goes; at (10,12) the lower bound is 0.7 and it stays.
  while (i < nb - 2) {
    const float ti = static_cast<float>(p[i].temps), vi = p[i].valeur;
    float bas = -INFINITY, haut = INFINITY;
    int32_t fin = i + 1;
    for (int32_t l = i + 2; l < nb; ++l) {
      const float dm = static_cast<float>(p[l - 1].temps) - ti;
      const float vm = p[l - 1].valeur;
      // The bounds only ever narrow, so an end accepted later still respects all the points
      // skipped since i.
      bas = std::fmax(bas, (vm - tolerance - vi) / dm);
      haut = std::fmin(haut, (vm + tolerance - vi) / dm);
      const float pente = (static_cast<float>(p[l].valeur) - vi) / (static_cast<float>(p[l].temps) - ti);
      // Written as a negation so that a NaN slope, from two points with equal tick and value, also
      // ends the search.
      if (!(pente > bas && pente < haut)) break;
      fin = l;
    }
    p[w++] = p[fin];
    i = fin;
  }
  // Copies the last point when the loop stopped just before it; when it was already kept, nothing
  // is left to copy. Both ends of the curve thus survive.
  for (int32_t k = i + 1; k < nb; ++k) p[w++] = p[k];
  FixeNbPoints(c, w);
}

void SimplifieCourbes(PartitionHandle score, int32_t percent) {
  if (score == nullptr) return;
  for (int32_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = PorteeN(score, s);
    for (int32_t n = 0; n < NbListe(staff); ++n) SimplifieCourbe(CourbeN(staff, n), percent);
  }
}

// Looks only at whether a selected staff has a current effect, not at whether its curve has points
// in the selected time.
bool SelectionACourbes(PartitionHandle score) {
  if (score == nullptr) return false;
  const int32_t premiere = (*score)->firstSelectedStaff, derniere = (*score)->lastSelectedStaff;
  for (int32_t s = premiere < 0 ? 0 : premiere; s <= derniere && s < (*score)->staffCount; ++s) {
    PorteeHandle staff = PorteeN(score, s);
    if (staff != nullptr && (*staff)->currentEffect != 0) return true;
  }
  return false;
}

void CopieCourbesPressePapiers(PartitionHandle score) {
  if (score == nullptr || (*score)->lastSelectedStaff < (*score)->firstSelectedStaff) return;
  const int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
  const int32_t premiere = (*score)->firstSelectedStaff, derniere = (*score)->lastSelectedStaff;
  // Values travel as fractions of the range so they can be pasted into a curve with other limits:
  // 50 in -100..100 is stored as 0.75 and becomes 150 in 0..200.
  presse_papiers_flux::CopieVersPressePapiers(
      FourCC("Curv"),
      [] {
        WriteLong(static_cast<int32_t>(kMagieCourbes));
        WriteShort(static_cast<int16_t>(0x9960));
      },
      [&] {
        int32_t n = 0;
        int16_t decalage = 0;
        for (int32_t s = premiere < 0 ? 0 : premiere; s <= derniere && s < (*score)->staffCount; ++s) {
          PorteeHandle staff = PorteeN(score, s);
          if (staff == nullptr || !IsPorteeAffichee(score, static_cast<int16_t>(s)) || (*staff)->currentEffect == 0)
            continue;
          // Taken before the test for points in the selection, so a staff without any leaves a
          // gap: if the second of three has none, the records carry offsets 0 and 2.
          const int16_t offset = decalage++;
          const int32_t k = FindParamEffet(staff, (*staff)->currentEffect);
          ParamEffetRecord* c = CourbeN(staff, k);
          const int32_t nb = NbPts(c);
          bool dedans = false;
          // A missing curve counts as zero points and fails here too, so c and its points can be
          // used without further tests below.
          for (int32_t i = 0; i < nb && !dedans; ++i) dedans = Pts(c)[i].temps >= debut && Pts(c)[i].temps < fin;
          if (!dedans) continue;
          const float min = c->MinValue, etendue = static_cast<float>(c->MaxValue - c->MinValue);
          std::vector<uint8_t> octets;
          octets.reserve(static_cast<size_t>(nb + 2) * kEntreeCourbes);
          auto ecrit = [&](int32_t temps, int16_t valeur) {
            const float f = etendue > 0 ? (static_cast<float>(valeur) - min) / etendue : 0.0f;
            uint32_t bits = 0;
            std::memcpy(&bits, &f, 4);
            const uint32_t t = static_cast<uint32_t>(temps);
            // Laid out byte by byte, high byte first, so the entry does not depend on the
            // processor's byte order and matches mot32 in the paste.
            const uint8_t r[kEntreeCourbes] = {static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset),
                                               static_cast<uint8_t>(t >> 24),      static_cast<uint8_t>(t >> 16),
                                               static_cast<uint8_t>(t >> 8),       static_cast<uint8_t>(t),
                                               static_cast<uint8_t>(bits >> 24),   static_cast<uint8_t>(bits >> 16),
                                               static_cast<uint8_t>(bits >> 8),    static_cast<uint8_t>(bits)};
            octets.insert(octets.end(), r, r + kEntreeCourbes);
            ++n;
          };
          int16_t v = 0;
          // Records the value at the selection's edge even where no point stands. If a real point
          // is there as well, its record follows at the same tick and wins in Fusionne.
          if (ValeurCourbe(staff, k, debut, &v)) ecrit(0, v);
          const PointCourbe* pts = Pts(c);
          for (int32_t i = 0; i < nb; ++i)
            if (pts[i].temps >= debut && pts[i].temps < fin) ecrit(pts[i].temps - debut, pts[i].valeur);
          // The end tick lies outside the half-open range of the loop above, so this record alone
          // carries the value there.
          if (ValeurCourbe(staff, k, fin, &v)) ecrit(fin - debut, v);
          WriteBlock(octets.data(), static_cast<int32_t>(octets.size()));
        }
        return n;
      });
}

namespace {

// A decoded record: temps is already an absolute tick and valeur is in the target curve's units,
// though not yet limited to its range.
struct PointColle {
  int16_t portee;
  int32_t temps;
  int16_t valeur;
};

// The pasted points merged into curve n in one pass: a point at the tick of one there takes
// its value (the break flag stays), the others come in without one. Later records of one tick
// win, as one point added after another would.
void Fusionne(PorteeHandle staff, int32_t n, std::vector<PointColle>& colles) {
  const auto avant = [](const PointColle& a, const PointColle& b) { return a.temps < b.temps; };
  // The sort must be stable, since the rule that the last record of a tick wins depends on arrival
  // order. It reorders the caller's vector.
  if (!std::is_sorted(colles.begin(), colles.end(), avant)) std::stable_sort(colles.begin(), colles.end(), avant);
  ParamEffetRecord* c = CourbeN(staff, n);
  const int32_t nb = NbPts(c);
  std::vector<PointCourbe> sortie;
  sortie.reserve(static_cast<size_t>(nb) + colles.size());
  const PointCourbe* p = nb > 0 ? Pts(c) : nullptr;
  int32_t i = 0;
  // With points at 0 and 480 and pasted ones at 240 and 480, the result is 0, 240 and 480, the
  // last with the pasted value and its own flag.
  for (size_t k = 0; k < colles.size(); ++k) {
    if (k + 1 < colles.size() && colles[k + 1].temps == colles[k].temps) continue;
    int16_t v = colles[k].valeur;
    v = std::max(c->MinValue, std::min(c->MaxValue, v));
    while (i < nb && p[i].temps < colles[k].temps) sortie.push_back(p[i++]);
    if (i < nb && p[i].temps == colles[k].temps) {
      sortie.push_back(PointCourbe{p[i].temps, v, p[i].rupture});
      ++i;
    } else {
      sortie.push_back(PointCourbe{colles[k].temps, v, 0});
    }
  }
  while (i < nb) sortie.push_back(p[i++]);
  if (c->points == nullptr) c->points = IxelNewHandle(0, FourCC("dcor"));
  if (c->points == nullptr) return;
  // The block is resized only once sortie is complete, because p points into it until then.
  const int32_t taille = static_cast<int32_t>(sortie.size() * sizeof(PointCourbe));
  IxelSetHandleSize(c->points, taille);
  // If the block did not reach the needed size, nothing is copied and the stored count stays as it
  // was.
  if (IxelGetHandleSize(c->points) < taille) return;
  std::memcpy(*c->points, sortie.data(), static_cast<size_t>(taille));
  c->NumberOfValues = static_cast<int32_t>(sortie.size());
}

}  // namespace

// False means no 'Curv' entry or no score; an entry that is too short, has another magic number or
// yields no usable record still returns true.
bool ColleCourbesPressePapiers(PartitionHandle score) {
  int32_t taille = 0;
  Handle h = presse_papiers_flux::LitPressePapiers(FourCC("Curv"), &taille);
  if (h == nullptr) return false;
  if (score == nullptr || taille < kEnteteCourbes) {
    IxelDisposeHandle(h);
    return score != nullptr;
  }
  const uint8_t* o = reinterpret_cast<const uint8_t*>(*h);
  auto mot32 = [&](int32_t at) {
    return static_cast<uint32_t>(o[at]) << 24 | static_cast<uint32_t>(o[at + 1]) << 16 |
           static_cast<uint32_t>(o[at + 2]) << 8 | o[at + 3];
  };
  const int32_t annonce = static_cast<int32_t>(mot32(0));
  // Records are gathered per staff first, so each curve is merged and resized once rather than for
  // each point.
  std::vector<std::vector<PointColle>> parPortee(static_cast<size_t>(std::max<int16_t>((*score)->staffCount, 0)));
  // The version (bytes 8 and 9) names no other layout of the records yet.
  if (mot32(4) == kMagieCourbes) {
    // The announced count comes from the clipboard, so it goes through BorneEntrees with the real
    // size before it drives the loop.
    const int32_t n = presse_papiers_flux::BorneEntrees(annonce, taille, kEnteteCourbes, kEntreeCourbes);
    const int32_t debut = (*score)->selectionStart;
    const int16_t premiere = static_cast<int16_t>((*score)->firstSelectedStaff);
    // Remembers the last lookup, as the copy writes a staff's records together. The -1 cannot
    // match a record, because negative offsets are skipped first.
    int16_t offsetAvant = -1, cibleAvant = -1;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t at = kEnteteCourbes + i * kEntreeCourbes;
      const int16_t offset = static_cast<int16_t>(o[at] << 8 | o[at + 1]);
      const int32_t temps = static_cast<int32_t>(mot32(at + 2));
      const uint32_t bits = mot32(at + 6);
      float valeur = 0;
      std::memcpy(&valeur, &bits, 4);
      if (offset < 0 || temps < 0 || !std::isfinite(valeur)) continue;
      // Added in 64 bits so that a late selection start plus a large tick is dropped instead of
      // wrapping to a negative time.
      const int64_t t = static_cast<int64_t>(debut) + temps;
      if (t < 0 || t > INT32_MAX) continue;
      if (offset != offsetAvant) {
        offsetAvant = offset;
        cibleAvant = GetIndexNiemePorteeAffichee(score, premiere, offset);
      }
      PorteeHandle staff = PorteeN(score, cibleAvant);
      if (staff == nullptr || (*staff)->currentEffect == 0) continue;
      const ParamEffetRecord* c = CourbeN(staff, FindParamEffet(staff, (*staff)->currentEffect));
      if (c == nullptr) continue;
      double v = c->MinValue + static_cast<double>(c->MaxValue - c->MinValue) * valeur;
      // Limited to 16 bits before the cast, then cut toward zero: a fraction of 0.5 in 0..127
      // gives 63.5 and is stored as 63. Fusionne applies the curve's own limits.
      v = std::trunc(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
      parPortee[static_cast<size_t>(cibleAvant)].push_back(
          PointColle{cibleAvant, static_cast<int32_t>(t), static_cast<int16_t>(v)});
    }
  }
  // The records have been copied into parPortee by now, so the clipboard handle can go before the
  // merge.
  IxelDisposeHandle(h);
  for (size_t s = 0; s < parPortee.size(); ++s) {
    if (parPortee[s].empty()) continue;
    PorteeHandle staff = PorteeN(score, static_cast<int32_t>(s));
    // Needs no tests of staff, effect or curve: a list is filled only for a staff that passed them
    // in the loop above.
    Fusionne(staff, FindParamEffet(staff, (*staff)->currentEffect), parPortee[s]);
  }
  return true;
}

// Acts on the current effect of each selected staff, displayed or not; an empty time selection
// changes nothing.
void SupprimePointsCourbesSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->selectionEnd <= (*score)->selectionStart) return;
  const int32_t premiere = (*score)->firstSelectedStaff, derniere = (*score)->lastSelectedStaff;
  for (int32_t s = premiere < 0 ? 0 : premiere; s <= derniere && s < (*score)->staffCount; ++s) {
    PorteeHandle staff = PorteeN(score, s);
    if (staff != nullptr && (*staff)->currentEffect != 0)
      SupprimePointsCourbe(staff, (*staff)->currentEffect, (*score)->selectionStart, (*score)->selectionEnd, 0);
  }
}
