/*
 * Translates times and positions between the order in which measures are played and the order in
 * which they are written. Without a table, the two orders are the same. The time mapping has two
 * modes: with bar actions the table is searched by play start, otherwise the measure found in the
 * score's own measure table is the index into it. CopieCarteOrdreJeu gathers what both modes read,
 * so that MapTempsCopie can answer without the score.
 */
#include "engine/score/OrdreJeu.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"

namespace {

// The table's entries and count; null when the score has no play order.
const EntreeOrdreJeu* Table(PartitionHandle score, int32_t* count) {
  *count = 0;
  if (score == nullptr || (*score)->playOrder == nullptr || *(*score)->playOrder == nullptr)
    return nullptr;
  *count = (*score)->playOrderCount;
  return reinterpret_cast<const EntreeOrdreJeu*>(*(*score)->playOrder);
}

// Dereferences the score unchecked: callers must have a table from it, or have ruled out null,
// before asking.
bool AvecActions(PartitionHandle score) { return (*score)->barActionCount > 0; }

// Entry whose pass holds play time t (table searched by play start).
int32_t CherchePassage(const EntreeOrdreJeu* e, int32_t count, int32_t t) {
  if (t <= e[0].debutJeu) return 0;
  int32_t lo = 0, hi = count - 1;
  // Keeps e[lo] starting before t while the range narrows to two neighbours. With starts 0, 100,
  // 200 and t = 100, mid is 1 and hi drops to 1; the test below then picks entry 1, so a start
  // belongs to the entry it opens.
  while (hi - lo > 1) {
    int32_t mid = (lo + hi) / 2;
    if (e[mid].debutJeu < t)
      lo = mid;
    else
      hi = mid;
  }
  int32_t i = t >= e[hi].debutJeu ? hi : lo;
  return i < 0 ? 0 : i;
}

int32_t MesureALaPosition(PartitionHandle score, int32_t i) {
  if (!AvecActions(score)) return i;
  int32_t m = GetMesureOrdreJeu(score, i);
  return m < 0 ? 0 : m;
}

int32_t SommeDurees(PartitionHandle score, int32_t n) {
  int64_t total = 0;
  for (int32_t i = 0; i < n; ++i) total += GetDureeMesure(score, MesureALaPosition(score, i));
  return static_cast<int32_t>(total);
}

// The measures of the table's entries, in play order.
std::vector<int32_t> MesuresJouees(PartitionHandle score) {
  int32_t count;
  const EntreeOrdreJeu* e = Table(score, &count);
  std::vector<int32_t> out;
  for (int32_t i = 0; e != nullptr && i < count; ++i) out.push_back(e[i].mesure);
  return out;
}

}  // namespace

namespace {
// A time moved by the difference, kept within what a number holds (a time near the score's
// end plays late in a long play order).
int32_t Decale(int32_t t, int64_t difference) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{t} + difference, INT32_MIN, INT32_MAX));
}
}  // namespace

int32_t MapTemps(PartitionHandle score, int32_t t) {
  int32_t count;
  const EntreeOrdreJeu* e = Table(score, &count);
  if (e == nullptr || count <= 0) return t;
  if (AvecActions(score)) {
    // The shift is the entry's score start less its play start: an entry at play time 3840 whose
    // measure begins at score time 1920 sends 4000 to 2080.
    const EntreeOrdreJeu& x = e[CherchePassage(e, count, t)];
    return Decale(t, int64_t{x.debutMesure} - x.debutJeu);
  }
  int32_t m = GetMesureAtTemps(score, t);
  // A measure the table does not hold keeps its own time.
  if (m < 0 || m >= count) return t;
  return Decale(t, int64_t{e[m].debutMesure} - GetTempsDebutMesure(score, m));
}

int32_t MapTemps2(PartitionHandle score, int32_t t) { return MapTemps(score, t); }

void CopieCarteOrdreJeu(PartitionHandle score, CarteOrdreJeu* out) {
  out->entrees.clear();
  out->debuts.clear();
  out->dureeDerniere = 0;
  int32_t count;
  const EntreeOrdreJeu* e = Table(score, &count);
  out->actions = e != nullptr && AvecActions(score);
  if (e == nullptr || count <= 0) return;
  out->entrees.assign(e, e + count);
  if (out->actions) return;
  const int32_t c = NbEntreesTableMesures(score);
  for (int32_t i = 0; i < c; ++i) out->debuts.push_back(GetTempsDebutMesure(score, i));
  // Past the table's end a measure lasts as long as its last one.
  if (c > 0) out->dureeDerniere = int64_t{GetTempsDebutMesure(score, c)} - out->debuts.back();
}

namespace {
// GetTempsDebutMesure and GetMesureAtTemps over the copied starts.
int32_t DebutCopie(const CarteOrdreJeu& c, int32_t n) {
  const auto nb = static_cast<int32_t>(c.debuts.size());
  if (nb == 0) return 0;
  n = std::max(n, 0);
  if (n < nb) return c.debuts[static_cast<size_t>(n)];
  return static_cast<int32_t>(std::clamp<int64_t>(c.debuts.back() + c.dureeDerniere * (n - (nb - 1)), INT32_MIN, INT32_MAX));
}
int32_t MesureCopie(const CarteOrdreJeu& c, int32_t t) {
  const auto nb = static_cast<int32_t>(c.debuts.size());
  if (nb == 0) return 0;
  // Searching for t + 1 puts the tick just before a bar line into the next measure: with starts 0
  // and 1920, 1919 gives 1 and 1918 gives 0. A time more than one tick before the first start
  // gives -1.
  const int64_t u = int64_t{t} + 1;
  const auto m = static_cast<int32_t>(std::upper_bound(c.debuts.begin(), c.debuts.end(), u) - c.debuts.begin()) - 1;
  if (m < nb - 1 || c.dureeDerniere <= 0) return m;
  return static_cast<int32_t>(std::clamp<int64_t>(m + (u - c.debuts.back()) / c.dureeDerniere, INT32_MIN, INT32_MAX));
}
}  // namespace

// Follows MapTemps step for step and must change with it, or the two mappings drift apart.
int32_t MapTempsCopie(const CarteOrdreJeu& carte, int32_t t) {
  const auto count = static_cast<int32_t>(carte.entrees.size());
  if (count <= 0) return t;
  const EntreeOrdreJeu* e = carte.entrees.data();
  if (carte.actions) {
    const EntreeOrdreJeu& x = e[CherchePassage(e, count, t)];
    return Decale(t, int64_t{x.debutMesure} - x.debutJeu);
  }
  const int32_t m = MesureCopie(carte, t);
  if (m < 0 || m >= count) return t;
  return Decale(t, int64_t{e[m].debutMesure} - DebutCopie(carte, m));
}

int32_t MapTempsIndex(PartitionHandle score, int32_t t, int32_t* offset) {
  int32_t count;
  const EntreeOrdreJeu* e = Table(score, &count);
  int32_t i, debut;
  if (e && count > 0 && AvecActions(score)) {
    i = CherchePassage(e, count, t);
    debut = e[i].debutJeu;
  } else {
    i = score ? GetMesureAtTemps(score, t) : 0;
    debut = GetTempsDebutMesure(score, i);
  }
  if (offset) *offset = t - debut;
  return i;
}

int32_t GetPositionDansMesure(PartitionHandle score, int32_t t, bool last) {
  int32_t m = score ? GetMesureAtTemps(score, t) : 0;
  int32_t r = t - GetTempsDebutMesure(score, m);
  // GetMesureAtTemps can return the measure that starts one tick after t; stepping back measures
  // the offset from the measure before it.
  if (r < 0) {
    m -= 1;
    r = t - GetTempsDebutMesure(score, m);
  }
  int32_t count;
  const EntreeOrdreJeu* e = Table(score, &count);
  int32_t n = -1;
  if (e && count > 0) {
    if (last) {
      for (int32_t i = count - 1; i >= 0 && n < 0; --i)
        if (e[i].mesure == m) n = i;
    } else {
      for (int32_t i = 0; i < count && n < 0; ++i)
        if (e[i].mesure == m) n = i;
    }
  }
  if (n < 0) {
    if (m < 0) return 0;
    n = m;
  }
  if (n == 0) return r;
  // With bar actions, measures of 1920 and the order 0, 1, 0, 1, 2, score time 2000 lies 80 into
  // measure 1: the first pass gives 80 + 1920 = 2000, the last 80 + 3 * 1920 = 5840.
  return r + SommeDurees(score, n);
}

int32_t GetDureeMesures(PartitionHandle score, int32_t n) {
  if (score == nullptr || n <= 0) return 0;
  return SommeDurees(score, n);
}

int32_t GetPositionOrdreJeu(PartitionHandle score, int32_t m) {
  if (score == nullptr || (*score)->playOrder == nullptr) return m;
  int32_t count;
  const EntreeOrdreJeu* e = Table(score, &count);
  if (e == nullptr) return m;
  if (count <= 0) return 0;
  for (int32_t i = 0; i < count; ++i)
    if (e[i].mesure == m) return i;
  // A measure not in the table is placed by its distance from the last entry: with 6 entries
  // ending on measure 3, measure 5 gets 5 + 5 - 3 = 7.
  return static_cast<int16_t>((count - 1) + m - e[count - 1].mesure);
}

// k counts passes from 0 and drops only on a match. In the order 0, 1, 0, 1, measure 1 with k = 1
// is found at position 3. Unlike GetPositionOrdreJeu, a pass that is not in the table gives -1,
// not an extrapolated position.
int32_t GetPositionPassageOrdreJeu(PartitionHandle score, int32_t m, int32_t k) {
  int32_t count;
  const EntreeOrdreJeu* e = Table(score, &count);
  if (e == nullptr || count == 0) return k == 0 ? m : -1;
  if (count < 0 || k < 0) return -1;
  for (int32_t i = 0; i < count; ++i)
    if (e[i].mesure == m && k-- == 0) return i;
  return -1;
}

int32_t GetMesureOrdreJeu(PartitionHandle score, int32_t i) {
  if (score == nullptr) return -1;
  int32_t count;
  const EntreeOrdreJeu* e = Table(score, &count);
  if (e == nullptr || count <= 0) return i;
  if (i < 0 || i >= count) return -1;
  return e[i].mesure;
}

int16_t NbPassagesMesure(PartitionHandle score, int32_t measure) {
  int32_t count;
  const EntreeOrdreJeu* e = Table(score, &count);
  if (e == nullptr) return 1;
  int16_t n = 0;
  for (int32_t i = 0; i < count; ++i)
    if (e[i].mesure == measure) ++n;
  return n;
}

int32_t GetTempsFinPartition(PartitionHandle score) {
  if (score == nullptr) return -1;
  int32_t count;
  const EntreeOrdreJeu* e = Table(score, &count);
  if (e == nullptr) return GetTempsDebutMesure(score, (*score)->measureCount) - 1;
  int64_t total = 0;
  std::vector<int32_t> m = MesuresJouees(score);
  for (int32_t x : m)
    if (x >= 0) total += GetDureeMesure(score, x);
  return static_cast<int32_t>(total - 1);
}

// A pass of 0 or more asks for exactly that pass; a negative one asks for the first time the
// measure is played. A start that cannot be found falls back to 0.
int32_t GetTempsDepartLecture(PartitionHandle score) {
  if (score == nullptr) return 0;
  int32_t depart = (*score)->playStartMeasure;
  int32_t passe = (*score)->playStartPass;
  int32_t count;
  const EntreeOrdreJeu* e = Table(score, &count);
  if (passe >= 0) {
    int32_t pos = GetPositionPassageOrdreJeu(score, depart, passe);
    return pos < 0 ? 0 : GetDureeMesures(score, pos);
  }
  if (depart < 0) return 0;
  int64_t somme = 0;
  int32_t fin = e != nullptr ? count : (*score)->measureCount;
  for (int32_t i = 0; i < fin; ++i) {
    int32_t m = e != nullptr ? e[i].mesure : i;
    if (m < 0) return 0;
    if (m == depart) return static_cast<int32_t>(somme);
    somme += GetDureeMesure(score, m);
    // Read again because GetDureeMesure ran in between, so no pointer into the table is carried
    // across that call.
    e = Table(score, &count);
  }
  return 0;
}
