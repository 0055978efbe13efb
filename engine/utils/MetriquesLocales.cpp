/*
 * Reads and edits the per-measure records in each staff's eventTable, a flat array in a handle.
 * Reads go through GetMeasureEventValue, which uses a sorted per-thread index while the score's
 * content is frozen and a plain scan otherwise; both answer with the first matching record in
 * table order. Edits go through SetMlPortee and FiltreMl or change records in place, and they call
 * ModifieMl so that no index outlives the table it was built from. Operations on a whole score
 * visit the staves through ChaquePorteeMl.
 */
#include "engine/utils/MetriquesLocales.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"
#include "engine/utils/EngineUtils.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleMl = static_cast<int32_t>(sizeof(EntreeTableEvenements));

// A null or emptied handle counts as no records. The loops depend on this, since RecsMl
// dereferences the handle without a test.
int32_t NbMl(Handle h) { return h != nullptr && *h != nullptr ? IxelGetHandleSize(h) / kTailleMl : 0; }
EntreeTableEvenements* RecsMl(Handle h) { return reinterpret_cast<EntreeTableEvenements*>(*h); }

bool Valide(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

// Every change of a table made here; the lookup index below is made again after one.
uint64_t gGenerationMl = 0;
void ModifieMl() { ++gGenerationMl; }

// Within a span of unchanged content the layouts ask each staff's table for every system:
// each table is sorted once by kind and measure, keeping each record's place in the table.
struct EntreeIndexMl {
  // a, b and c are copied from the record. ordre settles ties in the sort and lets a lookup over
  // several measures find the record that stands first in the table.
  int16_t a, b;
  int32_t ordre, c;
};
struct IndexMl {
  // table and n record what the entries were built from; another handle or another count means
  // building them again.
  Handle table = nullptr;
  int32_t n = 0;
  std::vector<EntreeIndexMl> entrees;
};
struct MemoMl {
  PartitionHandle score = nullptr;
  uint64_t serie = 0, generation = 0;
  std::unordered_map<PorteeHandle, IndexMl> staves;
};
// One memo per thread: lookups fill it as they read, so two reading threads never build the same
// index.
thread_local MemoMl tMemoMl;
void ResetMemoMl() {
  tMemoMl = MemoMl{};
  gGenerationMl = 0;
}
[[maybe_unused]] const bool kMemoMlReset = RegisterStateReset(StateLayer::kEngine, ResetMemoMl);

// Gives null outside a span of frozen content, and the caller then scans the table itself. The
// pointer holds until the memo is cleared or this staff's index is built again.
const IndexMl* IndexFige(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  const uint64_t serie = SerieContenuFige(score);
  if (serie == 0) return nullptr;
  MemoMl& memo = tMemoMl;
  // Another score, another frozen span or any edit drops the indexes of all staves, not just the
  // one asked for.
  if (memo.score != score || memo.serie != serie || memo.generation != gGenerationMl) {
    memo.score = score;
    memo.serie = serie;
    memo.generation = gGenerationMl;
    memo.staves.clear();
  }
  Handle h = (*staff)->eventTable;
  const int32_t n = NbMl(h);
  IndexMl& index = memo.staves[staff];
  // A staff without a table matches a fresh IndexMl at once (null handle, 0 records), so its empty
  // index needs no building.
  if (index.table != h || index.n != n || index.entrees.size() != static_cast<size_t>(n)) {
    index.table = h;
    index.n = n;
    index.entrees.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const EntreeTableEvenements& e = RecsMl(h)[i];
      index.entrees[static_cast<size_t>(i)] = EntreeIndexMl{e.a, e.b, i, e.c};
    }
    std::sort(index.entrees.begin(), index.entrees.end(), [](const EntreeIndexMl& x, const EntreeIndexMl& y) {
      // Records (H,3), (G,0), (H,1) sort to (G,0), (H,1), (H,3) and keep their places 1, 2 and 0
      // in ordre.
      return x.a != y.a ? x.a < y.a : x.b != y.b ? x.b < y.b : x.ordre < y.ordre;
    });
  }
  return &index;
}

// The score and its staff list are dereferenced anew at each turn, because f may resize handles
// and so move blocks.
template <typename F>
void ChaquePorteeMl(PartitionHandle score, F f) {
  if (score == nullptr || *score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (Valide((*score)->staves[i])) f((*score)->staves[i]);
}

// Keeps the records the test lets through, in order.
template <typename F>
void FiltreMl(PorteeHandle staff, F garde) {
  // garde is asked once per record in table order, which BorneLocalMetrics needs to keep the first
  // of several duplicates.
  ModifieMl();
  Handle h = (*staff)->eventTable;
  const int32_t n = NbMl(h);
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    // Copied out before the test. k never passes i, so writing a kept record cannot overwrite one
    // still to be read.
    const EntreeTableEvenements e = RecsMl(h)[i];
    if (garde(e)) RecsMl(h)[k++] = e;
  }
  if (k != n) IxelSetHandleSize(h, k * kTailleMl);
}

// Sets (kind, m) for m in first..last on one staff: existing records change in place, the
// missing ones are appended in measure order.
bool SetMlPortee(PorteeHandle staff, int16_t kind, int16_t first, int16_t last, int32_t value) {
  // An empty range succeeds without creating a table.
  if (last < first) return true;
  ModifieMl();
  // h refers to the staff's own field, so a table created here is attached at once.
  Handle& h = (*staff)->eventTable;
  if (h == nullptr && (h = IxelNewHandle(0, FourCC("evth"))) == nullptr) return false;
  std::vector<bool> vu(static_cast<size_t>(last - first + 1), false);
  const int32_t n = NbMl(h);
  for (int32_t i = 0; i < n; ++i) {
    EntreeTableEvenements& e = RecsMl(h)[i];
    // Every matching record takes the value, duplicates included, and vu notes which measures need
    // no new record.
    if (e.a != kind || e.b < first || e.b > last) continue;
    e.c = value;
    vu[static_cast<size_t>(e.b - first)] = true;
  }
  const int32_t manque = static_cast<int32_t>(std::count(vu.begin(), vu.end(), false));
  if (manque == 0) return true;
  IxelSetHandleSize(h, (n + manque) * kTailleMl);
  // The resize is judged by the size it leaves. On failure the table returns to n records, but
  // those already present hold the new value by then.
  if (IxelGetHandleSize(h) != (n + manque) * kTailleMl) {
    IxelSetHandleSize(h, n * kTailleMl);
    return false;
  }
  int32_t k = n;
  // m is wider than last, so the loop still ends when last is 32767. For measures 2 to 5 with a
  // record only at 3, it appends 2, 4 and 5.
  for (int32_t m = first; m <= last; ++m)
    if (!vu[static_cast<size_t>(m - first)]) RecsMl(h)[k++] = EntreeTableEvenements{kind, static_cast<int16_t>(m), value};
  return true;
}

// The staff's own setting a relative kind adds to; null for the others.
int16_t* ReglageMl(PorteeHandle staff, int16_t kind) {
  switch (kind) {
    case kMetriqueHauteur: return &(*staff)->staffHeight;
    case kMetriqueBase: return &(*staff)->baseLine;
    case kMetriqueAccords: return &(*staff)->fichier.ChordYPosition;
    case kMetriqueParoles: return &(*staff)->fichier.LyricsYPosition;
    case kMetriqueNumeros: return &(*staff)->barNumbering.yPosition;
    case kMetriqueTablature: {
      TablatureRecord** t = GetPartStaffRecord(staff);
      return t != nullptr && *t != nullptr ? &(*t)->extraSpace : nullptr;
    }
    default: return nullptr;
  }
}

// Clamps where a plain cast would wrap: 40000 becomes 32767.
int16_t S16Ml(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

// 0 stands both for no record and for a record of value 0.
int32_t GetMeasureEventValue(PorteeHandle staff, int16_t letter, int16_t first, int16_t last) {
  if (!Valide(staff)) return 0;
  if (const IndexMl* index = IndexFige(staff)) {
    // The first record in table order among those of the kind within the measures.
    auto it = std::lower_bound(index->entrees.begin(), index->entrees.end(), std::pair<int16_t, int16_t>{letter, first},
                               [](const EntreeIndexMl& e, const std::pair<int16_t, int16_t>& k) {
                                 return e.a != k.first ? e.a < k.first : e.b < k.second;
                               });
    // The sort is by measure, so the earliest record has to be searched for. With (H,4) made
    // before (H,2), asking for measures 1 to 5 gives the value of measure 4, as the scan below
    // would.
    const EntreeIndexMl* trouve = nullptr;
    for (; it != index->entrees.end() && it->a == letter && it->b <= last; ++it)
      if (trouve == nullptr || it->ordre < trouve->ordre) trouve = &*it;
    return trouve != nullptr ? trouve->c : 0;
  }
  Handle h = (*staff)->eventTable;
  const int32_t n = NbMl(h);
  for (int32_t i = 0; i < n; ++i) {
    const EntreeTableEvenements& e = RecsMl(h)[i];
    if (e.a == letter && e.b >= first && e.b <= last) return e.c;
  }
  return 0;
}

bool SetMeasureEventValue(PorteeHandle staff, int16_t letter, int16_t first, int16_t last, int32_t value) {
  if (!Valide(staff)) return false;
  bool ok = SetMlPortee(staff, letter, first, last, value);
  // Lyrics and chord positions stay with the one staff.
  if (letter == kMetriqueParoles || letter == kMetriqueAccords) return ok;
  // The staves joined below it take the same value.
  PartitionHandle score = (*staff)->score;
  if (score == nullptr || *score == nullptr || (*score)->staves == nullptr) return ok;
  int16_t i = GetIndexPortee(score, staff);
  if (i < 0) return ok;
  // Walks down while each staff is joined to the next. If staves 3 and 4 carry the flag, a value
  // set on 3 also reaches 4 and 5, and one set on 4 reaches 5 but not 3.
  for (PorteeHandle s = staff; (*s)->joinToNext && i + 1 < (*score)->staffCount;) {
    s = (*score)->staves[++i];
    if (!Valide(s)) break;
    // The call stands before ok so that a failure on one staff does not skip the staves after it.
    ok = SetMlPortee(s, letter, first, last, value) && ok;
  }
  return ok;
}

bool SetLocalMetricLeftMargin(PorteeHandle staff, int16_t first, int16_t last, int32_t value) {
  return SetMeasureEventValue(staff, kMetriqueGauche, first, last, value);
}

int32_t CountLocalMetrics(PorteeHandle staff) { return Valide(staff) ? NbMl((*staff)->eventTable) : 0; }

bool HasLocalMetrics(PartitionHandle score) {
  bool oui = false;
  ChaquePorteeMl(score, [&](PorteeHandle s) { oui = oui || CountLocalMetrics(s) > 0; });
  return oui;
}

bool HasLocalMetricKind(PartitionHandle score, int16_t kind) {
  bool oui = false;
  ChaquePorteeMl(score, [&](PorteeHandle s) {
    Handle h = (*s)->eventTable;
    for (int32_t i = 0; i < NbMl(h) && !oui; ++i) oui = RecsMl(h)[i].a == kind;
  });
  return oui;
}

void ClearLocalMetricKind(PartitionHandle score, int16_t kind) {
  ModifieMl();
  ChaquePorteeMl(score, [&](PorteeHandle s) {
    Handle h = (*s)->eventTable;
    for (int32_t i = 0; i < NbMl(h); ++i)
      if (RecsMl(h)[i].a == kind) RecsMl(h)[i].c = 0;
  });
}

void EffaceValeursItemsMesure(PartitionHandle score, int16_t letter) { ClearLocalMetricKind(score, letter); }

void RemoveLocalMetricKind(PorteeHandle staff, int16_t kind) {
  if (Valide(staff) && (*staff)->eventTable != nullptr)
    FiltreMl(staff, [kind](const EntreeTableEvenements& e) { return e.a != kind; });
}

void PurgeZeroLocalMetrics(PorteeHandle staff) {
  // A missing record reads as 0, so a single measure's value is the same after its zero record
  // goes.
  if (Valide(staff)) FiltreMl(staff, [](const EntreeTableEvenements& e) { return e.c != 0; });
}

void PurgeZeroLocalMetricsScore(PartitionHandle score) { ChaquePorteeMl(score, PurgeZeroLocalMetrics); }

// With a setting of 40 and records 5 and 8 on the first two of three measures, max is 8: the
// records become -3 and 0, the third measure gets -8 and the setting becomes 48. The effective
// values stay 45, 48 and 40.
void NormaliseLocalMetrics(PartitionHandle score) {
  ModifieMl();
  if (score == nullptr || *score == nullptr) return;
  const int16_t mesures = (*score)->measureCount;
  ChaquePorteeMl(score, [&](PorteeHandle s) {
    for (const int16_t kind : {kMetriqueHauteur, kMetriqueBase, kMetriqueNumeros, kMetriqueAccords, kMetriqueParoles,
                               kMetriqueTablature}) {
      int16_t* reglage = ReglageMl(s, kind);
      if (reglage == nullptr) continue;
      Handle h = (*s)->eventTable;
      int32_t max = -999999999;
      bool trouve = false;
      for (int32_t i = 0; i < NbMl(h); ++i)
        if (RecsMl(h)[i].a == kind) max = std::max(max, RecsMl(h)[i].c), trouve = true;
      // With max at 0 the setting is already right, and measures without a record are left without
      // one.
      if (!trouve || max == 0) continue;
      std::vector<bool> vu(static_cast<size_t>(std::max<int16_t>(mesures, 0)), false);
      for (int32_t i = 0; i < NbMl(h); ++i) {
        EntreeTableEvenements& e = RecsMl(h)[i];
        if (e.a != kind) continue;
        e.c -= max;
        if (e.b >= 0 && e.b < mesures) vu[static_cast<size_t>(e.b)] = true;
      }
      // A measure without a record was worth 0, so it needs -max to offset the raised setting.
      for (int16_t m = 0; m < mesures; ++m)
        if (!vu[static_cast<size_t>(m)]) SetMlPortee(s, kind, m, m, -max);
      reglage = ReglageMl(s, kind);  // the staff's block may have moved
      if (reglage != nullptr) *reglage = S16Ml(int64_t{*reglage} + max);
    }
  });
}

// Call it once measureCount already includes the new measures. Inserting 2 at 3 in a score that
// had 10 gives c = 12: old measure 3 becomes 5, and the new 3 and 4 take its left margin.
void InsertMeasuresLocalMetrics(PartitionHandle score, int16_t a, int16_t n) {
  ModifieMl();
  if (score == nullptr || *score == nullptr || n <= 0 || a < 0) return;
  // c counts the new measures: they lie inside the score.
  const int32_t c = (*score)->measureCount;
  if (c - n < 0) return;
  // A place past the old end is pulled back to it, which makes the insertion an append.
  a = S16Ml(std::min<int32_t>(a, c - n));
  ChaquePorteeMl(score, [&](PorteeHandle s) {
    Handle h = (*s)->eventTable;
    for (int32_t i = 0; i < NbMl(h); ++i)
      if (RecsMl(h)[i].b >= a) RecsMl(h)[i].b = S16Ml(int32_t{RecsMl(h)[i].b} + n);
    int32_t gauche = 0;
    // Read after the shift, so a + n is the measure that stood at a. An append looks at the last
    // old measure instead, and a score with no old measures gives 0.
    if (a + n < c) gauche = GetMeasureEventValue(s, kMetriqueGauche, S16Ml(a + n), S16Ml(a + n));
    else if (a > 0) gauche = GetMeasureEventValue(s, kMetriqueGauche, S16Ml(c - n - 1), S16Ml(c - n - 1));
    // Set staff by staff with SetMlPortee, so that each keeps its own margin and nothing spreads
    // to joined staves.
    SetMlPortee(s, kMetriqueGauche, a, S16Ml(int32_t{a} + n - 1), gauche);
  });
}

void DeleteMeasuresLocalMetrics(PartitionHandle score, int16_t a, int16_t n) {
  ModifieMl();
  if (score == nullptr || *score == nullptr || n <= 0 || a < 0) return;
  ChaquePorteeMl(score, [&](PorteeHandle s) {
    if ((*s)->eventTable == nullptr && a != 0) return;
    // Must be read before the filter removes measure 0's record. The write at the end then
    // replaces the margin of the measure that has moved into place 0.
    const int32_t gauche = a == 0 ? GetMeasureEventValue(s, kMetriqueGauche, 0, 0) : 0;
    const int32_t fin = int32_t{a} + n;
    if ((*s)->eventTable != nullptr) {
      // Deleting 2 measures from 3 gives fin = 5: records of 3 and 4 go, and those of 5 move to 3.
      FiltreMl(s, [&](const EntreeTableEvenements& e) { return e.b < a || e.b >= fin; });
      Handle h = (*s)->eventTable;
      for (int32_t i = 0; i < NbMl(h); ++i)
        if (RecsMl(h)[i].b >= fin) RecsMl(h)[i].b = S16Ml(int32_t{RecsMl(h)[i].b} - n);
    }
    if (a == 0) SetMlPortee(s, kMetriqueGauche, 0, 0, gauche);
  });
}

// n counts the given measure too, which stays: measure 4 with n = 3 deletes 5 and 6, and n = 1
// deletes nothing.
void DeleteMeasuresLocalMetricsAfter(PartitionHandle score, int16_t measure, int16_t n) {
  DeleteMeasuresLocalMetrics(score, S16Ml(int32_t{measure} + 1), S16Ml(int32_t{n} - 1));
}

void BorneLocalMetrics(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  const int16_t mesures = (*score)->measureCount;
  ChaquePorteeMl(score, [&](PorteeHandle s) {
    if ((*s)->eventTable == nullptr) return;
    std::set<std::pair<int16_t, int16_t>> vus;
    FiltreMl(s, [&](const EntreeTableEvenements& e) {
      // insert reports false for a kind and measure already seen, so the later duplicate goes.
      return e.b >= 0 && e.b < mesures && vus.insert({e.a, e.b}).second;
    });
  });
}

Handle DuplicateLocalMetrics(PorteeHandle staff) {
  return Valide(staff) ? IxelHandToHand((*staff)->eventTable, FourCC("dSHe")) : nullptr;
}

void DisposeLocalMetrics(PorteeHandle staff) {
  // Needed even though the handle changes: a later table could get the same handle and count,
  // which the index's own check would take for the old one.
  ModifieMl();
  if (Valide(staff)) (*staff)->eventTable = IxelDisposeHandle((*staff)->eventTable);
}

void DisposeAllLocalMetrics(PartitionHandle score) { ChaquePorteeMl(score, DisposeLocalMetrics); }

void ReinitialiseEvenementsPortees(PartitionHandle score) { DisposeAllLocalMetrics(score); }
