// Time and x over the engraved spacing of the measures.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Graveur.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Borrowed view of a measure table: t points straight into the handle's block and owns nothing, so
// it holds only while that block is neither resized nor freed. Without a table, t is null and n is
// 0.
struct Mesures {
  const MesureRecord* t = nullptr;
  int32_t n = 0;
};

// n is the smallest of three counts, so an index below it is valid for the block and for both of
// the score's counts: room for 12 records with counts of 10 and 9 gives 9.
Mesures LitTable(PartitionHandle score, Handle h) {
  if (h == nullptr) return {};
  const int32_t tenues = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(MesureRecord));
  return {reinterpret_cast<const MesureRecord*>(*h),
          std::min<int32_t>({tenues, (*score)->measureTableCount, (*score)->measureCount})};
}

// The score's own measure table, or the current view's layout.
Mesures TableDe(PartitionHandle score, bool propre) {
  return LitTable(score, propre ? (*score)->measureTables[0] : GetMiseEnPageVue(score));
}

bool Valide(PartitionHandle score) { return score != nullptr && *score != nullptr; }

// Halves go away from zero: 2.5 gives 3, -2.5 gives -3. The addend is the float just below 0.5,
// because adding 0.5 to 0.49999997 would round up to 1 in float.
int32_t Arrondi(float v) { return static_cast<int32_t>(v >= 0 ? v + 0.49999997f : v - 0.49999997f); }

// Calls f(offset from the measure start, engraved x) for each event of an engraved staff that
// starts inside measure m. An event tied in from an earlier measure carries that measure's
// engraved x: it is left out.
template <typename F>
void PourEvenementsMesure(PartitionHandle score, int32_t m, int32_t longueur, F f) {
  const int32_t debut = GetTempsDebutMesure(score, m);
  // Events come staff by staff, so f sees times going back to the start with each new staff and
  // must not count on time order.
  for (int32_t s = 0; (*score)->staves != nullptr && s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (!IsPorteeGravee(staff) || (*staff)->events == nullptr) continue;
    const int32_t nb = std::min<int32_t>(
        (*staff)->eventCount, IxelGetHandleSize((*staff)->events) / static_cast<int32_t>(sizeof(EvenementRecord)));
    const int32_t e0 = GetEvenementDebutMesure(score, staff, m);
    const int32_t e1 = std::min(GetEvenementDebutMesure(score, staff, m + 1), nb);
    for (int32_t i = e0; i < e1; ++i) {
      const int32_t o = GetDebutEvenement(staff, i) - debut;
      // An offset equal to longueur already belongs to the next measure.
      if (o < 0 || o >= longueur) continue;
      // The event block is reached through its handle for each event, so no raw pointer is kept
      // across calls of f.
      f(o, GetXGrave(reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i]));
    }
  }
}

}  // namespace

// Finds the engraved x of offset o, then scales it from the engraved width to width. An event at
// that time is preferred, then the measure's edges, then the stops. Without a usable engraving the
// result is simply proportional to time.
int32_t DecalageXTempsGraveur(PartitionHandle score, bool useScoreTable, int32_t m, int32_t o, int32_t width) {
  if (!Valide(score) || m < 0) return 0;
  const int32_t longueur = GetDureeMesure(score, m);
  const Mesures table = TableDe(score, useScoreTable);
  const int32_t proportionnel = MulDivRound(width, o, longueur);
  if (m >= table.n || o < 0) return proportionnel;
  const int32_t largeur = table.t[m].largeurGravee;
  // A measure never engraved has no width to scale by.
  if (largeur <= 0) return proportionnel;
  bool trouve = false;
  int32_t u = 0;
  // b and a are the distances in ticks to the nearest known points before and after o, xb and xa
  // their x. They start as the measure's own edges, x 0 and largeur, so both sides have a point
  // even without events.
  int32_t b = o, xb = 0, a = longueur - o, xa = largeur;
  PourEvenementsMesure(score, m, longueur, [&](int32_t te, int32_t x) {
    if (trouve) return;
    // Two ticks of tolerance; the first such event in staff order wins and the rest are skipped.
    if (std::abs(te - o) <= 2) {
      trouve = true;
      u = x;
    } else if (te < o) {
      if (o - te < b) b = o - te, xb = x;
    } else if (te - o < a) {
      a = te - o, xa = x;
    }
  });
  // Events within 2 ticks were taken above, so a distance under 3 here can only be to an edge of
  // the measure. With o = 2 and the next event at offset 12, x 60: b = 2, a = 10, u = 60 * 2 / 12
  // = 10.
  if (!trouve && (b < 3 || a < 3)) {
    u = b + a > 0 ? xb + (xa - xb) * b / (b + a) : xb;
    trouve = true;
  }
  if (!trouve) {
    // This replaces the shared working table, so the pointer and count are read after it.
    ChargeTaquetsMesure(score, m);
    const TaquetRecord* t = TaquetsCourants();
    const int32_t nb = NbTaquetsCourants();
    const int32_t temps = GetTempsDebutMesure(score, m) + o;
    if (nb == 0 || t == nullptr || temps > t[nb - 1].temps) return proportionnel;
    int32_t j = 0;
    // Keeps the last stop at or before temps, so among stops of equal time the later one is used.
    for (int32_t k = 0; k < nb; ++k)
      if (t[k].temps <= temps) j = k;
    if (t[j].temps == temps || j + 1 >= nb) {
      u = t[j].x;
    } else {
      // Linear between two stops: 960 at x 100 and 1440 at x 220 put time 1200 at 100 + 240 * 120
      // / 480 = 160. The product is taken in 64 bits.
      const int32_t t1 = t[j].temps, t2 = t[j + 1].temps;
      u = t2 == t1 ? t[j].x
                   : t[j].x + static_cast<int32_t>(static_cast<int64_t>(temps - t1) * (t[j + 1].x - t[j].x) / (t2 - t1));
    }
  }
  return Arrondi(static_cast<float>(u) * static_cast<float>(width) / static_cast<float>(largeur));
}

// Uses the current view's layout. -1 means that the time has no measure in that table; other
// results are held to the int32_t range.
int32_t GetXOfTempsGraveur(PartitionHandle score, int32_t time) {
  if (!Valide(score)) return -1;
  const Mesures table = TableDe(score, false);
  const int32_t m = GetMesureAtTemps(score, time);
  if (table.t == nullptr || m < 0 || m >= table.n || time < table.t[0].tempsDebut) return -1;
  const MesureRecord& r = table.t[m];
  const int64_t x = static_cast<int64_t>(r.xDebut) + r.decalageNotes +
                    DecalageXTempsGraveur(score, false, m, time - GetTempsDebutMesure(score, m), r.largeurNotes);
  return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

int32_t GetXOfTempsGraveurVue(PartitionHandle score, int32_t time) {
  if (!Valide(score) || (*score)->document == nullptr) return 0;
  const Mesures table = TableDe(score, false);
  const int32_t m = GetMesureAtTemps(score, time);
  if (table.t == nullptr || m < 0) return 0;
  // Past the last measure (the end of the score) the note area of the measure that would
  // follow, with no width.
  const int32_t largeur = m < table.n ? table.t[m].largeurNotes : 0;
  return GetXDebutNotesMesureVue((*score)->document, m) +
         DecalageXTempsGraveur(score, false, m, time - GetTempsDebutMesure(score, m), largeur);
}

// Works on the score's own measure table, unlike the two functions above, which use the view's
// layout.
int32_t TimeToPixelGraveur(PartitionHandle score, int32_t time) {
  if (!Valide(score)) return 0;
  const int32_t bar = GetMesureAtTemps(score, time);
  if (bar <= 0 && time < 0) return 0;
  return BarContentStartX(score, bar) +
         DecalageXTempsGraveur(score, true, bar, time - GetTempsDebutMesure(score, bar), BarContentWidth(score, bar));
}

// The inverse of DecalageXTempsGraveur, from events alone, without the stops. The return value
// drops the fraction of a tick that asFloat keeps.
int32_t TempsPourFractionMesure(PartitionHandle score, bool useScoreTable, int32_t m, float f, float* asFloat) {
  if (asFloat != nullptr) *asFloat = 0;
  if (!Valide(score) || f <= 0.0001f || m < 0) return 0;
  const int32_t longueur = GetDureeMesure(score, m);
  const Mesures table = TableDe(score, useScoreTable);
  const int32_t largeur = m < table.n ? table.t[m].largeurGravee : 0;
  // e and d are the distances from f to the nearest points on its left and right, s and c their
  // offsets, starting from the measure's edges. If nothing replaces them, the result is f *
  // longueur.
  float e = f, d = 1 - f;
  int32_t s = 0, c = longueur;
  bool exact = false;
  int32_t resultat = 0;
  if (largeur > 0) {
    PourEvenementsMesure(score, m, longueur, [&](int32_t o, int32_t x) {
      if (exact) return;
      const float t = static_cast<float>(x) / static_cast<float>(largeur);
      if (std::fabs(t - f) < 0.0001f) {
        exact = true;
        resultat = o;
      } else if (t < f) {
        if (f - t < e) e = f - t, s = o;
      } else if (t - f < d) {
        d = t - f, c = o;
      }
    });
  }
  // In a measure of 1920 ticks, with f = 0.5 and events at 0.4 (offset 480) and 0.6 (offset 960),
  // this gives 480 * 0.1 / 0.2 + 480 = 720.
  const float v = exact ? static_cast<float>(resultat)
                        : static_cast<float>(c - s) * e / (d + e) + static_cast<float>(s);
  if (asFloat != nullptr) *asFloat = v;
  return static_cast<int32_t>(v);
}

int32_t PixelToTimeGraveur(PartitionHandle score, int32_t x) {
  if (!Valide(score)) return 0;
  const Mesures table = TableDe(score, true);
  if (table.t == nullptr || table.n == 0) return 0;
  const int32_t bar = std::clamp(PixelToBarIndex(score, x), 0, table.n - 1);
  const MesureRecord& r = table.t[bar];
  const int32_t debut = r.xDebut + r.decalageNotes;
  // With xDebut 100 and decalageNotes 40, an x under 120 falls 2 ticks before the bar, while 120
  // to 139 clamps to the bar's start.
  if (x < debut - r.decalageNotes / 2) return r.tempsDebut - 2;
  if (x >= debut + r.largeurNotes) return GetTempsDebutMesure(score, bar + 1) - 3;
  // A hidden bar's width of 0 ends above: the fraction is never divided by it.
  const float f = std::clamp(static_cast<float>(x - debut) / static_cast<float>(r.largeurNotes), 0.0f, 1.0f);
  return r.tempsDebut + TempsPourFractionMesure(score, true, bar, f, nullptr);
}

int32_t GetTempsOfXGraveur(PartitionHandle score, int32_t x) {
  if (!Valide(score)) return 0;
  const Mesures table = TableDe(score, false);
  if (table.t == nullptr || table.n == 0) return 0;
  const int32_t m = GetMesureAtX(score, x);
  if (m < 0 || m >= table.n) return -1;
  const MesureRecord& r = table.t[m];
  float f = 0;
  if (r.largeurNotes > 0) f = static_cast<float>(x - r.xDebut - r.decalageNotes) / static_cast<float>(r.largeurNotes);
  if (f < 0) f = 0;
  // Kept under 1 so the time stays inside the measure: 1920 ticks without events give 1919.
  if (f >= 1) f = 0.99999f;
  return GetTempsDebutMesure(score, m) + TempsPourFractionMesure(score, false, m, f, nullptr);
}

// Only a stop at exactly time is matched; otherwise the first stop serves. Without stops or an
// engraved width, the result is the start of the note area.
int32_t GetXTaquetMesure(PartitionHandle score, int32_t m, int32_t time) {
  if (!Valide(score)) return 0;
  // Edits made before the call keep their pending recomputation; only what this call raises
  // is dropped.
  const uint16_t enAttente = (*score)->recalcPending;
  // Must be paired with ReprendCalculs below, so nothing in between may return.
  SuspendCalculs(score);
  ChargeTaquetsMesure(score, m);
  const TaquetRecord* t = TaquetsCourants();
  const int32_t nb = NbTaquetsCourants();
  DocumentPartition* doc = (*score)->document;
  int32_t x = doc != nullptr ? GetXDebutNotesMesureVue(doc, m) : 0;
  const Mesures table = TableDe(score, false);
  if (nb > 0 && t != nullptr && m >= 0 && m < table.n && table.t[m].largeurGravee > 0) {
    int32_t j = 0;
    for (int32_t k = 0; k < nb; ++k)
      if (t[k].temps == time) {
        j = k;
        break;
      }
    x += static_cast<int32_t>(static_cast<float>(t[j].x) / static_cast<float>(table.t[m].largeurGravee) *
                              static_cast<float>(table.t[m].largeurNotes));
  }
  ReprendCalculs(score);
  (*score)->recalcPending = enAttente;
  return x;
}

// The points (0, 0) and (longueur, largeur) bracket the events, so the table covers the whole
// measure even when it is empty. The caller owns the block.
Handle TableTempsXMesure(PartitionHandle score, bool useScoreTable, int32_t n) {
  if (!Valide(score)) return nullptr;
  const Mesures table = TableDe(score, useScoreTable);
  if (n < 0 || n >= table.n) return nullptr;
  const int32_t largeur = table.t[n].largeurGravee;
  Handle h = IxelNewHandle(static_cast<int32_t>(sizeof(PointTempsX)), FourCC("enph"));
  if (h == nullptr) return nullptr;
  *reinterpret_cast<PointTempsX*>(*h) = PointTempsX{0, 0};
  int32_t nb = 1;
  const int32_t longueur = GetDureeMesure(score, n);
  // The count returned by each call feeds the next one.
  PourEvenementsMesure(score, n, longueur, [&](int32_t o, int32_t x) { nb = AjoutePointTempsX({o, x}, h, nb); });
  nb = AjoutePointTempsX({longueur, largeur}, h, nb);
  IxelSetHandleSize(h, nb * static_cast<int32_t>(sizeof(PointTempsX)));
  return h;
}

// These forward unchanged, error results such as -1 included.
int32_t EngraverTimeToX(PartitionHandle score, int32_t t) { return GetXOfTempsGraveur(score, t); }
int32_t EngraverXToTime(PartitionHandle score, int32_t x) { return GetTempsOfXGraveur(score, x); }
int32_t EngraverTimeToWindowX(PartitionHandle score, int32_t t) { return GetXOfTempsGraveurVue(score, t); }
