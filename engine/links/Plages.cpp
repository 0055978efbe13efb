/*
 * Keeps lists of measure ranges, laid out in rows, in step with edits to the measures and to the
 * elements their keys point at. A list is one relocatable block, so adding or removing a range may
 * move it, and pointers into it must be fetched again afterwards. Bounds are inclusive, and a
 * range whose last is below its first is empty. Cutting code may leave such ranges behind until
 * SupprimePlagesVides sweeps them out and refreshes lastMeasure. Effect objects hang from the
 * header in a block of their own and hold times, not measures, so measure edits convert through
 * the score.
 */
#include "engine/links/Plages.h"

#include <algorithm>
#include <cstring>

#include "engine/drawing/CadresPortees.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/language/Messages.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TimeModel.h"
#include "engine/score/ObjetFXRecord.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kEntete = static_cast<int32_t>(sizeof(ListePlages));
constexpr int32_t kTaillePlage = static_cast<int32_t>(sizeof(Plage));

// The pointer is good only until the list is resized; callers here fetch it again after a resize.
ListePlages* Entete(Handle list) { return reinterpret_cast<ListePlages*>(*list); }

ObjetFX* Effets(Handle list) {
  Handle fx = Entete(list)->effects;
  return fx ? reinterpret_cast<ObjetFX*>(*fx) : nullptr;
}

// Takes the smaller of what the block can hold and what the header announces, so a loop stays
// inside both: room for 3 with a count of 5 gives 3.
int32_t NbEffets(Handle list) {
  Handle fx = Entete(list)->effects;
  if (fx == nullptr) return 0;
  int32_t n = IxelGetHandleSize(fx) / static_cast<int32_t>(sizeof(ObjetFX));
  return std::min<int32_t>(n, Entete(list)->effectCount);
}

void RafraichitDerniereMesure(Handle list) {
  int16_t m = 0;
  const Plage* p = PlagesDe(list);
  for (int32_t i = 0; i < NbPlages(list); ++i) m = std::max(m, p[i].last);
  Entete(list)->lastMeasure = m;
}

// Removes range i: the selection follows, later ranges move down, the block shrinks.
void SupprimePlage(Handle list, int32_t i) {
  // The count is read before the move and written back before the shrink, because l and p may
  // dangle once the block is resized.
  int32_t n = NbPlages(list);
  if (i < 0 || i >= n) {
    IxelCollapse("DeleteRange: bad index %d", i);
    return;
  }
  ListePlages* l = Entete(list);
  if (l->selected == i) l->selected = -1;
  else if (l->selected > i) --l->selected;
  Plage* p = PlagesDe(list);
  std::memmove(p + i, p + i + 1, static_cast<size_t>(n - i - 1) * sizeof(Plage));
  l->count = static_cast<int16_t>(n - 1);
  IxelSetHandleSize(list, kEntete + (n - 1) * kTaillePlage);
}

// Appends a copy of range i with new bounds; its index, -1 on failure.
int32_t AppendCopie(Handle list, int32_t i, int16_t first, int16_t last) {
  // Passes the index, not a pointer, since the append resizes the block; key and row are carried
  // over from range i.
  Plage p = PlagesDe(list)[i];
  int32_t j = AjoutePlage(list, i, p.row, first, last, p.key);
  return j;
}

void SupprimeVidesEtRafraichit(Handle list) { SupprimePlagesVides(list); }

// The change that range w's precedence makes to range v of its row: 0 none, 1 removed,
// 2 first raised, 3 last lowered, 4 split.
int32_t Conflit(const Plage& w, const Plage& v) {
  // With w = 5..8: 6..7 gives 1, 7..12 gives 2, 2..6 gives 3 and 2..12 gives 4. A range that
  // sticks out but shares an edge also gives 4: 5..12 splits into 5..4, which is empty, and 9..12.
  const int16_t o = w.first, t = w.last;
  if (v.row != w.row || v.last < o || v.first > t) return 0;
  if (v.first >= o && v.last <= t) return 1;
  if (v.first > o && v.last > t) return 2;
  if (v.first < o && v.last < t) return 3;
  return 4;
}

// Settles range *w against the others of its row. With ask, the first change asks
// message 291 first; false when refused (nothing changed then).
bool AppliquePrecedence(Handle list, int32_t* w, bool ask, DocumentPartition* doc) {
  // The winner is held by value because the removals and appends below can move the block. An
  // empty winner takes nothing from the others.
  Plage gagnant = PlagesDe(list)[*w];
  if (gagnant.last < gagnant.first) return true;
  bool demande = ask;
  // NbPlages is read again at each turn, so pieces appended by a split are visited too; they start
  // after the winner's last and give no conflict.
  for (int32_t v = 0; v < NbPlages(list); ++v) {
    if (v == *w) continue;
    Plage autre = PlagesDe(list)[v];
    int32_t c = Conflit(gagnant, autre);
    if (c == 0) continue;
    if (demande) {
      if (!Rappels().confirmeTexte(GetChaineMessage(291))) return false;
      demande = false;
    }
    switch (c) {
      case 1:
        SupprimePlage(list, v);
        // Ranges behind the removed one moved down, so the winner's index follows if it was
        // behind, and v steps back to look at the range now in this place.
        if (v < *w) --*w;
        --v;
        break;
      case 2: PlagesDe(list)[v].first = static_cast<int16_t>(gagnant.last + 1); break;
      case 3: PlagesDe(list)[v].last = static_cast<int16_t>(gagnant.first - 1); break;
      default:
        // The right-hand piece is appended before the left one is cut: if the append fails, the
        // range keeps its full extent instead of losing its tail.
        if (AppendCopie(list, v, static_cast<int16_t>(gagnant.last + 1), autre.last) >= 0)
          PlagesDe(list)[v].last = static_cast<int16_t>(gagnant.first - 1);
        break;
    }
    if (doc != nullptr) {
      PartitionHandle score = doc->currentScore;
      if (score != nullptr && IsPartitionVueModePage(score)) InvalideZonePartition(doc, 0);
      else InvalideBandeauPlages(doc);
    }
  }
  return true;
}

// Each effect-object time of the list through f.
template <typename F>
void PourChaqueTempsEffet(Handle list, F f) {
  // fx is fetched once, so f must not resize the effect block.
  ObjetFX* fx = Effets(list);
  for (int32_t i = 0; i < NbEffets(list); ++i) {
    fx[i].AreaLeft = f(fx[i].AreaLeft);
    fx[i].AreaRight = f(fx[i].AreaRight);
  }
}

}  // namespace

void VidePlages(Handle list) {
  if (list == nullptr) return;
  // The header is fetched after the shrink because the block may have moved. Fields not reset
  // here, such as rowMuted and rowHeight, keep their values.
  IxelSetHandleSize(list, kEntete);
  ListePlages* l = Entete(list);
  l->count = 0;
  l->selected = -1;
  l->lastMeasure = 0;
  l->effects = IxelDisposeHandle(l->effects);
  l->effectCount = 0;
}

// Forgets the effect block without disposing of it, unlike VidePlages, so another holder of that
// handle can go on using it.
void DetacheEffetsPlages(Handle list) {
  if (list == nullptr) return;
  Entete(list)->effectCount = 0;
  Entete(list)->effects = nullptr;
}

int32_t RecalculeHauteurPlages(Handle list) {
  if (list == nullptr) return 0;
  int16_t haut = 0;
  const Plage* p = PlagesDe(list);
  for (int32_t i = 0; i < NbPlages(list); ++i) haut = std::max(haut, p[i].row);
  ListePlages* l = Entete(list);
  // Rows count from 0, so the highest row used plus one gives the number of rows: highest row 2 at
  // a row height of 10 gives 32. An empty list still gets the height of one row.
  auto h = static_cast<int16_t>((haut + 1) * l->rowHeight + 2);
  if (h == l->bandHeight) return 0;
  l->bandHeight = h;
  return 1;
}

int32_t AjoutePlage(Handle list, int32_t source, int16_t row, int16_t first, int16_t last,
                    int16_t key) {
  if (list == nullptr) return -1;
  int32_t n = NbPlages(list);
  IxelSetHandleSize(list, kEntete + (n + 1) * kTaillePlage);
  // The size is read back to detect a failed growth; the count is then untouched and the list
  // stays as it was.
  if (IxelGetHandleSize(list) < kEntete + (n + 1) * kTaillePlage) return -1;
  Plage p = {};
  // The source is copied after the growth, from the block's present place. Without a valid source
  // the other fields start at zero. Overlaps and lastMeasure are left to the caller.
  if (source >= 0 && source < n) p = PlagesDe(list)[source];
  p.row = row;
  p.first = first;
  p.last = last;
  p.key = key;
  PlagesDe(list)[n] = p;
  Entete(list)->count = static_cast<int16_t>(n + 1);
  return n;
}

void SupprimePlagesVides(Handle list) {
  if (list == nullptr) return;
  // Runs backwards so that a removal shifts only ranges already examined.
  for (int32_t i = NbPlages(list) - 1; i >= 0; --i)
    if (PlagesDe(list)[i].last < PlagesDe(list)[i].first) SupprimePlage(list, i);
  RafraichitDerniereMesure(list);
}

int32_t ChercheDernierePlageRangee(Handle list, int16_t row, int16_t measure) {
  int32_t trouve = -1;
  const Plage* p = PlagesDe(list);
  for (int32_t i = 0; i < NbPlages(list); ++i) {
    if (p[i].row != row || p[i].last > measure) continue;
    // The strict comparison keeps the first of two equal ends. With ends 4, 8 and 12 in the row
    // and measure 9, the range ending at 8 is found; -1 means none ends in time.
    if (trouve < 0 || p[i].last > p[trouve].last) trouve = i;
  }
  return trouve;
}

bool ListePlagesContientCle(Handle list, int16_t key) {
  const Plage* p = PlagesDe(list);
  for (int32_t i = 0; i < NbPlages(list); ++i)
    if (p[i].key == key) return true;
  return false;
}

bool PlageActivePourElement(Handle list, int16_t key) {
  const Plage* p = PlagesDe(list);
  for (int32_t i = 0; i < NbPlages(list); ++i) {
    if (p[i].key != key) continue;
    int16_t r = p[i].row;
    // The row is checked before it indexes rowMuted. One range on an unmuted row is enough for the
    // element to count as active.
    if (r >= 0 && r < kNbLignesPlages && Entete(list)->rowMuted[r] == 0) return true;
  }
  return false;
}

void SupprimeReferencePlages(Handle list, int16_t key) {
  // Keys are positions in a list that loses element key, so higher ones close the gap: removing
  // key 3 turns keys 2, 3, 5 into 2, 4.
  for (int32_t i = NbPlages(list) - 1; i >= 0; --i) {
    Plage& p = PlagesDe(list)[i];
    if (p.key == key) SupprimePlage(list, i);
    else if (p.key > key) --p.key;
  }
}

void DecalePlagesMesures(PartitionHandle score, Handle list, int32_t a, int32_t n, int32_t d) {
  if (list == nullptr) return;
  Plage* p = PlagesDe(list);
  for (int32_t i = 0; i < NbPlages(list); ++i) {
    // Both bounds are tested separately, so a range across the insertion point grows: with a = 4
    // and n = 2, 2..6 becomes 2..8, 4..6 becomes 6..8 and 1..3 stays.
    if (p[i].first >= a) p[i].first = static_cast<int16_t>(p[i].first + n);
    if (p[i].last >= a) p[i].last = static_cast<int16_t>(p[i].last + n);
  }
  const int32_t debut = GetTempsDebutMesure(score, a);
  // A negative d asks for the shift to be measured as the length of the n measures from a in the
  // score, which must therefore already contain them.
  if (d < 0) d = GetTempsDebutMesure(score, a + n) - debut;
  PourChaqueTempsEffet(list, [&](int32_t t) { return t >= debut ? t + d : t; });
  RafraichitDerniereMesure(list);
}

void SupprimeIntervallePlages(PartitionHandle score, Handle list, int32_t a, int32_t n) {
  if (list == nullptr || n <= 0) return;
  // For a = 4 and n = 3 the cut is 4..6: 5..9 becomes 4..6, 8..10 becomes 5..7, 2..5 becomes 2..3
  // and 2..9 becomes 2..6.
  const int32_t e = a + n - 1;
  for (int32_t i = NbPlages(list) - 1; i >= 0; --i) {
    Plage& p = PlagesDe(list)[i];
    const int32_t f = p.first, l = p.last;
    if (f >= a && l <= e) {
      SupprimePlage(list, i);
      continue;
    }
    if (f >= a) {
      p.first = static_cast<int16_t>(f > e ? f - n : a);
      p.last = static_cast<int16_t>(l - n);
    } else if (l >= a && l <= e) {
      p.last = static_cast<int16_t>(a - 1);
    } else if (l > e) {
      p.last = static_cast<int16_t>(l - n);
    }
  }
  // The length fin - s is that of the cut only while the score still holds these measures. Times
  // inside the cut collapse onto its start, later ones move back by its length.
  const int32_t s = GetTempsDebutMesure(score, a), fin = GetTempsDebutMesure(score, a + n);
  PourChaqueTempsEffet(list, [&](int32_t t) { return t >= fin ? t - (fin - s) : (t > s ? s : t); });
  SupprimeVidesEtRafraichit(list);
}

// Clears measures a to b without moving what follows. Clearing 4..6 out of 2..10 leaves 2..3 and a
// new range 7..10.
void EffaceIntervallePlages(Handle list, int32_t a, int32_t b) {
  if (list == nullptr) return;
  const int32_t n = NbPlages(list);  // appended pieces are not cleared again
  for (int32_t i = 0; i < n; ++i) {
    Plage p = PlagesDe(list)[i];
    if (p.last < a || p.first > b) continue;
    if (a <= p.first && p.last <= b) {
      PlagesDe(list)[i].last = static_cast<int16_t>(p.first - 1);  // emptied, removed below
    } else if (a < p.first) {
      PlagesDe(list)[i].first = static_cast<int16_t>(b + 1);
    } else if (p.first < a && p.last < b) {
      // Ranges sharing just one edge with the interval reach the split below, which produces one
      // empty piece for the final sweep.
      PlagesDe(list)[i].last = static_cast<int16_t>(a - 1);
    } else if (AppendCopie(list, i, static_cast<int16_t>(b + 1), p.last) >= 0) {
      PlagesDe(list)[i].last = static_cast<int16_t>(a - 1);
    }
  }
  SupprimeVidesEtRafraichit(list);
}

// Trims a duplicate, leaving the source untouched. Measure numbers are not rebased: 3..9 cut to
// 5..7 stays at 5..7.
Handle CopiePlagesEntre(Handle list, int32_t a, int32_t b) {
  Handle copy = DupliquePlages(list);
  if (copy == nullptr) return nullptr;
  for (int32_t i = NbPlages(copy) - 1; i >= 0; --i) {
    Plage& p = PlagesDe(copy)[i];
    if (p.last < a || p.first > b) {
      SupprimePlage(copy, i);
      continue;
    }
    if (p.first < a) p.first = static_cast<int16_t>(a);
    p.last = static_cast<int16_t>(std::min<int32_t>(p.last, b));
  }
  RafraichitDerniereMesure(copy);
  return copy;
}

void InserePlagesDepuis(Handle source, Handle dest, int32_t a, int32_t b,
                        int32_t (*map)(void* data, int32_t key), void* data) {
  if (source == nullptr || dest == nullptr || map == nullptr) return;
  for (int32_t i = 0; i < NbPlages(source); ++i) {
    Plage p = PlagesDe(source)[i];
    if (p.first > b || p.last < a || p.key < 0) continue;
    int32_t k = map(data, p.key);
    if (k < 0) continue;
    int32_t j = AjoutePlage(dest, -1, p.row, static_cast<int16_t>(std::max<int32_t>(p.first, a)),
                            static_cast<int16_t>(std::min<int32_t>(p.last, b)), static_cast<int16_t>(k));
    if (j < 0) continue;
    // Fetched after the append, which may have moved dest; the remaining fields are then carried
    // over from the source range.
    Plage& q = PlagesDe(dest)[j];
    q.rect = p.rect;
    q.patternOffset = p.patternOffset;
    q.textColour = p.textColour;
    q.fillColour = p.fillColour;
    // The new range wins over those already in its row, without a question or a redraw. Settling
    // it at once lets later source ranges meet a consistent row.
    AppliquePrecedence(dest, &j, false, nullptr);
  }
  SupprimeVidesEtRafraichit(dest);
}

int32_t ResoutChevauchementsPlage(DocumentPartition* doc, Handle list, int32_t n, bool confirm) {
  // An index outside the list counts as nothing to settle and returns 1, so 0 is kept for a
  // refusal.
  if (list == nullptr || n < 0 || n >= NbPlages(list)) return 1;
  if (!AppliquePrecedence(list, &n, confirm, doc)) return 0;
  SupprimeVidesEtRafraichit(list);
  return 1;
}

void NettoieListePlages(Handle list) {
  if (list == nullptr) return;
  int16_t h = 0;
  for (int32_t i = 0; i < NbPlages(list); ++i) h = std::max(h, PlagesDe(list)[i].row);
  // Rows are packed from the lowest up, so a range is tested against lower rows that are already
  // settled. A range 5..8 on row 2, facing 1..6 on row 0 and 1..4 on row 1, lands on row 1.
  for (int16_t r = 1; r <= h; ++r) {
    for (int32_t i = 0; i < NbPlages(list); ++i) {
      if (PlagesDe(list)[i].row != r) continue;
      const Plage p = PlagesDe(list)[i];
      for (int16_t j = 0; j < r; ++j) {
        bool libre = true;
        for (int32_t k = 0; k < NbPlages(list) && libre; ++k) {
          const Plage& q = PlagesDe(list)[k];
          if (k != i && q.row == j && q.first <= p.last && p.first <= q.last) libre = false;
        }
        if (libre) {
          PlagesDe(list)[i].row = j;
          break;
        }
      }
    }
  }
  SupprimeVidesEtRafraichit(list);
}

void SupprimePlageIndex(Handle list, int32_t i) {
  if (list == nullptr) return;
  SupprimePlage(list, i);
  RafraichitDerniereMesure(list);
}

void PoseCopiesPlages(Handle source, Handle dest, int32_t first, int32_t last, int32_t span,
                      int32_t (*map)(void* data, int32_t key), void* data) {
  if (source == nullptr || dest == nullptr || map == nullptr || last < first) return;
  // 64-bit positions keep start + span from overflowing. Source ranges count from 0: 0..3 laid
  // from 8 to 13 with a span of 4 gives 8..11 and 12..13. The results are stored in 16 bits, so
  // last must fit there.
  for (int64_t start = first; start <= last; start += span) {
    for (int32_t i = 0; i < NbPlages(source); ++i) {
      const Plage p = PlagesDe(source)[i];
      const int64_t a = start + p.first;
      const int64_t b = std::min<int64_t>(start + p.last, last);
      // Stored ranges come from outside: one starting before its copy's start is dropped.
      if (p.key < 0 || p.first < 0 || a > last || b < a) continue;
      const int32_t k = map(data, p.key);
      if (k < 0) continue;
      AjoutePlage(dest, -1, p.row, static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(k));
    }
    if (span <= 0) break;
  }
}
