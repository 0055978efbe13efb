/*
 * Keeps the jump targets as a packed array in one resizable block, whose size alone gives their
 * number. Additions go at the end, so list order is measure order only after a sort, and the
 * lookups depend on that order. Edits that insert, delete or join measures renumber the targets
 * and raise targetsChanged; the pass that rebuilds the measures' hasTarget marks clears it.
 */
#include "engine/score/CiblesSaut.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTaille = static_cast<int32_t>(sizeof(CibleSaut));

}  // namespace

// The pointer goes into a resizable block: fetch it again after adding or removing a target.
CibleSaut* CiblesSaut(PartitionHandle score) {
  if (score == nullptr || (*score)->jumpTargets == nullptr) return nullptr;
  return reinterpret_cast<CibleSaut*>(*(*score)->jumpTargets);
}

int32_t NbCibles(PartitionHandle score) {
  if (score == nullptr || (*score)->jumpTargets == nullptr) return 0;
  return IxelGetHandleSize((*score)->jumpTargets) / kTaille;
}

// With several targets on one measure, the first in list order wins.
int32_t IndexCibleMesure(PartitionHandle score, int32_t measure) {
  const int32_t n = NbCibles(score);
  for (int32_t i = 0; i < n; ++i)
    if (CiblesSaut(score)[i].mesure == measure) return i;
  return -1;
}

void NomCibleMesure(PartitionHandle score, int32_t measure, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  const int32_t n = NbCibles(score);
  // The scan runs to the end and later matches overwrite earlier ones. On a sorted list that gives
  // the nearest target at or before the measure; with targets listed as 8 then 3, measure 10 gets
  // the name of 3.
  for (int32_t i = 0; i < n; ++i) {
    const CibleSaut& c = CiblesSaut(score)[i];
    if (c.mesure <= measure) std::snprintf(out, static_cast<size_t>(size), "%s", c.nom);
  }
}

void CopieNomCible(char* name, const char* text) {
  // Null text counts as empty. At 255 bytes, text[255] is the first byte left out: if it continues
  // a character, n steps back to that character's lead byte. A three-byte character at 253 to 255
  // is dropped whole and 253 bytes are copied.
  size_t n = std::min<size_t>(std::strlen(text ? text : ""), 255);
  // A cut inside a character drops its lead and continuation bytes.
  if (n == 255 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  if (n > 0) std::memmove(name, text, n);
  name[n] = 0;
}

int32_t AjouteCible(PartitionHandle score, int16_t measure, const char* base) {
  if (score == nullptr) return -1;
  const int32_t n = NbCibles(score);
  Handle h = (*score)->jumpTargets;
  if (h == nullptr) {
    h = IxelNewHandleClear(kTaille, FourCC("cibl"));
    if (h == nullptr) return -1;
    (*score)->jumpTargets = h;
  } else {
    IxelSetHandleSize(h, (n + 1) * kTaille);
    // The size is read back to detect a failed growth before anything is written at index n.
    if (IxelGetHandleSize(h) != (n + 1) * kTaille) return -1;
  }
  CibleSaut c{};
  // Larger than the stored name, so the cut to 255 bytes is made by CopieNomCible, at a character
  // boundary.
  char nom[300];
  std::snprintf(nom, sizeof nom, "%s #%d", base ? base : "", measure + 1);
  CopieNomCible(c.nom, nom);
  c.mesure = measure;
  c.nonNumerotee = (*score)->textMarks.automatique ? 0 : 1;
  CiblesSaut(score)[n] = c;
  return n;
}

void SupprimeCibleIndex(PartitionHandle score, int32_t index) {
  const int32_t n = NbCibles(score);
  if (index < 0 || index >= n) return;
  // Removing the last target frees the block, since a null handle is how an empty list is
  // represented.
  if (n == 1) {
    (*score)->jumpTargets = IxelDisposeHandle((*score)->jumpTargets);
    return;
  }
  CibleSaut* c = CiblesSaut(score);
  // The tail moves down before the block shrinks, or its last record would be lost. Removing index
  // 1 of 5 moves 3 records.
  std::memmove(c + index, c + index + 1, static_cast<size_t>(n - index - 1) * sizeof(CibleSaut));
  IxelSetHandleSize((*score)->jumpTargets, (n - 1) * kTaille);
}

int CompareCibles(const CibleSaut* a, const CibleSaut* b) {
  return a->mesure < b->mesure ? -1 : a->mesure > b->mesure ? 1 : 0;
}

void TrieCibles(PartitionHandle score) {
  const int32_t n = NbCibles(score);
  if (n < 2) return;
  std::vector<CibleSaut> v(CiblesSaut(score), CiblesSaut(score) + n);
  // Stability matters because the lookups choose by list order among targets on one measure.
  std::stable_sort(v.begin(), v.end(),
                   [](const CibleSaut& a, const CibleSaut& b) { return CompareCibles(&a, &b) < 0; });
  std::memcpy(CiblesSaut(score), v.data(), v.size() * sizeof(CibleSaut));
}

void MarqueMesuresCibles(PartitionHandle score) {
  if (score == nullptr) return;
  (*score)->targetsChanged = 0;
  Handle table = (*score)->measureTables[0];
  // The table may hold a different number of records than measureCount, so marks are bounded by
  // its real size. A null table gives 0 and is not dereferenced.
  const int32_t entrees = table ? IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord)) : 0;
  for (int32_t i = 0; i < entrees; ++i) reinterpret_cast<MesureRecord*>(*table)[i].hasTarget = 0;
  const int32_t mesures = (*score)->measureCount;
  const int32_t n = NbCibles(score);
  for (int32_t i = 0; i < n; ++i) {
    CibleSaut& c = CiblesSaut(score)[i];
    if (c.mesure < mesures) {
      if (c.mesure >= 0 && c.mesure < entrees) reinterpret_cast<MesureRecord*>(*table)[c.mesure].hasTarget = 1;
    } else {
      c.mesure = static_cast<int16_t>(std::max(mesures - 1, 0));
    }
  }
}

void DecaleCiblesInsertion(PartitionHandle score, int16_t first, int16_t count) {
  const int32_t n = NbCibles(score);
  for (int32_t i = 0; i < n; ++i) {
    CibleSaut& c = CiblesSaut(score)[i];
    // A target on the insertion point moves with its measure: inserting 2 at 4 sends 4 to 6 and
    // leaves 3.
    if (c.mesure >= first) c.mesure = static_cast<int16_t>(c.mesure + count);
  }
  if (n > 0) (*score)->targetsChanged = 1;
}

void SupprimeMesuresCibles(PartitionHandle score, int16_t first, int16_t count) {
  // Runs backwards because a removal shifts the later entries down. Deleting 3 measures from 5
  // removes targets on 5 to 7 and moves 8 to 5.
  for (int32_t i = NbCibles(score) - 1; i >= 0; --i) {
    const int16_t m = CiblesSaut(score)[i].mesure;
    if (m >= first && m < first + count) {
      SupprimeCibleIndex(score, i);
      (*score)->targetsChanged = 1;
    } else if (m >= first + count) {
      CiblesSaut(score)[i].mesure = static_cast<int16_t>(m - count);
      (*score)->targetsChanged = 1;
    }
  }
}

void FusionneMesuresCibles(PartitionHandle score, int16_t first, int16_t count) {
  for (int32_t i = NbCibles(score) - 1; i >= 0; --i) {
    CibleSaut& c = CiblesSaut(score)[i];
    if (c.mesure <= first) continue;
    // Joining 3 measures from 4 sends targets on 5 and 6 to 4, and 7 to 5.
    c.mesure = static_cast<int16_t>(c.mesure < first + count ? first : c.mesure - count + 1);
    (*score)->targetsChanged = 1;
  }
}
