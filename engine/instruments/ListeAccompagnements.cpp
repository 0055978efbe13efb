// A score's accompaniment list: its entries, their copies and names, the instrument an entry
// plays with, and the accompaniments matrix that names entries by index.
#include "engine/instruments/Instruments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/language/Messages.h"
#include "engine/score/ListesPlages.h"
#include "engine/score/Portee.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleEntree = static_cast<int32_t>(sizeof(AccompagnementRecord));

// The address is read from the handle on each call, so callers ask again after anything that can
// resize or allocate instead of keeping an old pointer.
AccompagnementRecord* EntreesAccompagnements(Handle list) { return reinterpret_cast<AccompagnementRecord*>(*list); }

// The count stands for nothing without a handle, so a null list has zero entries whatever
// accompanimentCount holds.
int16_t NbEntrees(PartitionHandle score) {
  return (*score)->accompaniments != nullptr ? (*score)->accompanimentCount : 0;
}

bool NomPris(PartitionHandle score, const char* name) { return ChercheAccompagnement(score, name) >= 0; }

void NomParDefaut(PartitionHandle score, char* buffer) {
  // The search starts at the entry count, so a score with 3 entries tries "Acc 3", then "Acc 4" if
  // that is taken. It ends because a finite list can block only as many candidates as it has
  // names.
  for (int32_t k = NbEntrees(score);; ++k) {
    std::snprintf(buffer, sizeof AccompagnementRecord{}.name, "Acc %d", k);
    if (!NomPris(score, buffer)) return;
  }
}

}  // namespace

// Makes a deep copy that owns its own staff. Null comes back both for a null pattern and for a
// failed allocation, so callers test the source pointer first to tell the two apart.
MotifAccompagnement* DupliqueMotifAccompagnement(const MotifAccompagnement* pattern) {
  if (pattern == nullptr) return nullptr;
  auto* copy = reinterpret_cast<MotifAccompagnement*>(IxelNewPtrClear(sizeof(MotifAccompagnement), FourCC("T260")));
  if (copy == nullptr) return nullptr;
  *copy = *pattern;
  // The structure copy has just duplicated the staff pointer. Clearing it keeps the copy from
  // sharing the original's staff, which LibereMotifAccompagnement would otherwise free twice.
  copy->staff = nullptr;
  if (pattern->staff != nullptr) {
    copy->staff = DupliquePortee(nullptr, pattern->staff, 0);
    if (copy->staff == nullptr) {
      IxelDisposePtr(reinterpret_cast<Ptr>(copy));
      return nullptr;
    }
  }
  return copy;
}

void LibereMotifAccompagnement(MotifAccompagnement* pattern) {
  if (pattern == nullptr) return;
  // The staff goes first, because its pointer is stored in the block that is disposed next.
  if (pattern->staff != nullptr) LiberePortee(pattern->staff);
  IxelDisposePtr(reinterpret_cast<Ptr>(pattern));
}

Handle NouvelleMatriceAccompagnements(PartitionHandle) { return NouvelleListePlagesAccompagnements(); }

// Appends one blank entry and returns its index, or -1 with the count unchanged.
int16_t AjouteAccompagnement(PartitionHandle score) {
  if (score == nullptr) return -1;
  const int16_t n = NbEntrees(score);
  // The count is an int16_t, so a list of 32767 entries cannot take one more without overflowing
  // it.
  if (n == 32767) return -1;
  if ((*score)->accompaniments == nullptr) {
    Handle h = IxelNewHandleClear(kTailleEntree, FourCC("T087"));
    if (h == nullptr) return -1;
    (*score)->accompaniments = h;
  } else {
    IxelSetHandleSize((*score)->accompaniments, (n + 1) * kTailleEntree);
    // The size is read back to learn whether the handle really grew; writing entry n without that
    // check could run past the block.
    if (IxelGetHandleSize((*score)->accompaniments) < (n + 1) * kTailleEntree) return -1;
  }
  AccompagnementRecord* e = EntreesAccompagnements((*score)->accompaniments) + n;
  std::memset(e, 0, sizeof *e);
  // Zero would read as an index here, so both staff fields are set to -1 after the clear.
  e->staff = -1;
  e->generatedStaff = -1;
  (*score)->accompanimentCount = static_cast<int16_t>(n + 1);
  return n;
}

// The caller owns the returned handle. It carries no count of its own, and null means either no
// list or a failed copy.
Handle DupliqueListeAccompagnements(PartitionHandle score) {
  if (score == nullptr || (*score)->accompaniments == nullptr) return nullptr;
  const int16_t n = NbEntrees(score);
  // A list whose count is zero still gets room for one cleared entry; its null pattern makes it
  // harmless to LibereListeAccompagnements.
  Handle copy = IxelNewHandleClear(std::max<int32_t>(n, 1) * kTailleEntree, FourCC("dta1"));
  if (copy == nullptr) return nullptr;
  for (int16_t i = 0; i < n; ++i) {
    // The entry is worked on as a local value, since duplicating its pattern allocates memory. It
    // is stored through a freshly read address once its pattern belongs to the copy.
    AccompagnementRecord e = EntreesAccompagnements((*score)->accompaniments)[i];
    e.generatedStaff = -1;
    if (e.pattern != nullptr) {
      e.pattern = DupliqueMotifAccompagnement(e.pattern);
      if (e.pattern == nullptr) {
        // Only entries below i have been stored, so only their patterns are undone: a failure at i
        // = 2 frees entries 1 and 0, then the handle.
        for (int16_t j = static_cast<int16_t>(i - 1); j >= 0; --j) LibereMotifAccompagnement(EntreesAccompagnements(copy)[j].pattern);
        IxelDisposeHandle(copy);
        return nullptr;
      }
    }
    EntreesAccompagnements(copy)[i] = e;
  }
  return copy;
}

// Nothing is freed here: the score just forgets the handle, and whoever kept it must release it.
void DetacheListeAccompagnements(PartitionHandle score) {
  if (score == nullptr) return;
  (*score)->accompaniments = nullptr;
  (*score)->accompanimentCount = 0;
}

void DetacheMatriceAccompagnements(PartitionHandle score) {
  if (score != nullptr) (*score)->rangeList0 = nullptr;
}

// The entry count comes from the handle's size, so a list that no score holds any more, or a
// duplicate, can be freed without its count.
void LibereListeAccompagnements(Handle list) {
  if (list == nullptr) return;
  const int32_t n = IxelGetHandleSize(list) / kTailleEntree;
  for (int32_t i = 0; i < n; ++i) LibereMotifAccompagnement(EntreesAccompagnements(list)[i].pattern);
  IxelDisposeHandle(list);
}

// Removes entry n and renumbers what refers to entries by index in the matrix. An index out of
// range changes nothing.
void SupprimeAccompagnement(PartitionHandle score, int16_t n) {
  if (score == nullptr || (*score)->accompaniments == nullptr || n < 0 || n >= (*score)->accompanimentCount)
    return;
  int16_t count = (*score)->accompanimentCount;
  // The pattern is freed before the move below overwrites the only pointer to it.
  LibereMotifAccompagnement(EntreesAccompagnements((*score)->accompaniments)[n].pattern);
  // With 5 entries and n = 1, the 3 entries at 2 to 4 move to 1 to 3. For the last entry the
  // length is zero.
  std::memmove(EntreesAccompagnements((*score)->accompaniments) + n, EntreesAccompagnements((*score)->accompaniments) + n + 1,
               sizeof(AccompagnementRecord) * static_cast<size_t>(count - n - 1));
  --count;
  (*score)->accompanimentCount = count;
  if (count == 0)
    (*score)->accompaniments = IxelDisposeHandle((*score)->accompaniments);
  else
    IxelSetHandleSize((*score)->accompaniments, count * kTailleEntree);
  // The ranges that named n go; the higher ones move down.
  Handle m = (*score)->rangeList0;
  if (m == nullptr) return;
  ListePlages* l = reinterpret_cast<ListePlages*>(*m);
  Plage* p = PlagesDe(m);
  const int32_t total = NbPlages(m);
  int32_t kept = 0;
  for (int32_t i = 0; i < total; ++i) {
    // The ranges are compacted in place, and selected is kept in the numbering of the compacted
    // list. With keys 0, 2, 2, 3, selected 3 and n = 2, the two dropped ranges lower it to 2, then
    // 1, which is where the last range lands with its key now 2.
    if (p[i].key == n) {
      if (l->selected == kept) l->selected = -1;
      else if (l->selected > kept) --l->selected;
      continue;
    }
    Plage r = p[i];
    if (r.key > n) --r.key;
    p[kept++] = r;
  }
  // Equal counts mean no range was dropped; lowered keys have already been written in place, so no
  // resize is needed.
  if (kept == total) return;
  // The count is written before the resize, as l points into the block that may move.
  l->count = static_cast<int16_t>(kept);
  IxelSetHandleSize(m, static_cast<int32_t>(sizeof(ListePlages)) + kept * static_cast<int32_t>(sizeof(Plage)));
}

void SupprimeTousAccompagnements(PartitionHandle score) {
  while (score != nullptr && (*score)->accompaniments != nullptr) SupprimeAccompagnement(score, 0);
  if (score != nullptr) (*score)->accompanimentCount = 0;
}

void LibereMatriceAccompagnements(PartitionHandle score) {
  if (score != nullptr) LibereListePlages(&(*score)->rangeList0);
}

int16_t CopieAccompagnement(PartitionHandle source, PartitionHandle destination, int16_t n) {
  if (source == nullptr || destination == nullptr || n < 0 || n >= NbEntrees(source)) return -1;
  return AjouteCopieAccompagnement(destination, EntreesAccompagnements((*source)->accompaniments)[n]);
}

// The entry arrives by value, so it stays readable if the append moves the list it came from, as
// when an entry is copied within one score. Its other fields, the instrument index included, are
// taken over unchanged.
int16_t AjouteCopieAccompagnement(PartitionHandle destination, AccompagnementRecord e) {
  if (destination == nullptr) return -1;
  const int16_t i = AjouteAccompagnement(destination);
  if (i < 0) return -1;
  if (e.pattern != nullptr) {
    e.pattern = DupliqueMotifAccompagnement(e.pattern);
    if (e.pattern == nullptr) {
      // The blank entry is taken back. Its pattern is still null, so the deletion cannot touch the
      // source's pattern.
      SupprimeAccompagnement(destination, i);
      return -1;
    }
  }
  EntreesAccompagnements((*destination)->accompaniments)[i] = e;
  return i;
}

bool AccompagnementUtilise(PartitionHandle score, int16_t n) {
  if (score == nullptr || (*score)->rangeList0 == nullptr) return false;
  const Plage* p = PlagesDe((*score)->rangeList0);
  for (int32_t i = 0; i < NbPlages((*score)->rangeList0); ++i)
    if (p[i].key == n) return true;
  return false;
}

// Returns the first entry whose name matches with case ignored, or -1. NomPris relies on this, so
// default names are also unique regardless of case.
int16_t ChercheAccompagnement(PartitionHandle score, const char* name) {
  if (score == nullptr || name == nullptr) return -1;
  for (int16_t i = 0; i < NbEntrees(score); ++i)
    if (strcasecmp(EntreesAccompagnements((*score)->accompaniments)[i].name, name) == 0) return i;
  return -1;
}

void NommeAccompagnement(PartitionHandle score, int16_t n, const char* name) {
  if (score == nullptr || n < 0 || n >= NbEntrees(score)) return;
  // Building the name in a zeroed local buffer guarantees a terminator and clears what a longer
  // old name left behind. It also lets name point at the entry's own text.
  char texte[sizeof AccompagnementRecord{}.name] = {0};
  if (name == nullptr || name[0] == 0) {
    NomParDefaut(score, texte);
  } else {
    // If the limit falls between the bytes C3 and A9 of one character, name[l] is A9, so l steps
    // back to C3 and the whole character is dropped.
    size_t l = std::min(std::strlen(name), sizeof texte - 1);
    // A longer name is cut before a character's continuation bytes.
    if (l < std::strlen(name))
      while (l > 0 && (static_cast<unsigned char>(name[l]) & 0xC0) == 0x80) --l;
    std::memcpy(texte, name, l);
  }
  std::memcpy(EntreesAccompagnements((*score)->accompaniments)[n].name, texte, sizeof texte);
}

// The buffer must be at least as long as an entry's name field, the size NomParDefaut writes with.
void ProposeNomAccompagnement(PartitionHandle score, char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  if (score != nullptr) NomParDefaut(score, buffer);
}

int16_t CreeInstrumentAccompagnement(PartitionHandle score, int16_t n) {
  if (score == nullptr || n < 0 || n >= NbEntrees(score)) return -1;
  const int16_t slot = AllocInstrumentSlot(score);
  if (slot < 0) return -1;
  // The entry's address is taken after the slot allocation, which can move memory.
  AccompagnementRecord* e = EntreesAccompagnements((*score)->accompaniments) + n;
  e->instrument = slot;
  char base[sizeof e->name];
  // The conversion works on a copy, so the entry keeps its own name as it was.
  std::memcpy(base, e->name, sizeof base);
  base[sizeof base - 1] = 0;
  ConvertitChaineExterne(base);
  // The 24 extra bytes hold "Instr ", a space and a number of up to five digits, which the bound
  // on k ensures.
  char nom[sizeof base + 24];
  std::snprintf(nom, sizeof nom, "Instr %s", base);
  // The new slot itself is skipped in the search. If "Instr Valse" is taken, "Instr Valse 1" is
  // tried next, then "Instr Valse 2".
  for (int32_t k = 1; FindInstrumentByName(score, nom, slot) >= 0 && k < 100000; ++k)
    std::snprintf(nom, sizeof nom, "Instr %s %d", base, k);
  SetNomInstrument(score, slot, nom);
  return slot;
}
