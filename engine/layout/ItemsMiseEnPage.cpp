/*
 * Builds, reads, copies and frees a score's page layout, held as nested handles: pageList holds
 * page entries, each entry a handle of items, each item a handle of staff lines. A page is
 * appended first, then items are placed on it through PlaceItem, which also moves the page's free
 * position and keeps a list of the graphic objects placed. Each table owns the handles below it,
 * while page setups are only pointed to. The paper and the list of placed objects are shared by
 * all scores, so ResetMiseEnPage clears them between layouts.
 */
#include "engine/layout/ItemsMiseEnPage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/layout/EntetesMesures.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/MetriquesLocalesPage.h"
#include "engine/utils/EngineUtils.h"
#include "engine/prefs/MargesPage.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kMaxRecus = 64;
// A placed graphic object with its page. The item is a plain copy that shares the page item's
// staffLines handle and does not own it.
struct Recu {
  ItemMiseEnPage item;
  int32_t entry;
  bool atFront;
};
// Stays across resets: only the first gNbRecus entries count.
Recu gRecus[kMaxRecus];
int32_t gNbRecus = 0;
// Paper of the layout that runs, for the pages it appends.
InfoPapier gPapier{0, 72, 72, Rect{0, 0, 842, 595}};

// A null handle counts as empty, and the division drops a trailing partial record.
template <typename T>
int32_t Nb(Handle h) {
  return h == nullptr ? 0 : IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(T));
}

// Unchecked pointer into the handle's block. Resizing the handle can move the block, so fetch the
// pointer again afterwards.
template <typename T>
T* Au(Handle h, int32_t i) {
  return reinterpret_cast<T*>(*h) + i;
}

int32_t NbPages(PartitionHandle score) { return Nb<EntreeMiseEnPage>((*score)->pageList); }

// Grows the handle by one record; false when memory runs out.
bool Agrandit(Handle h, int32_t taille) {
  const int32_t voulu = IxelGetHandleSize(h) + taille;
  IxelSetHandleSize(h, voulu);
  // The size is read back because that is how a failed resize shows. The added bytes have no set
  // content until the caller writes the record.
  return IxelGetHandleSize(h) == voulu;
}

// The line handles go first, since the item table holds the pointers to them.
void LibereItems(Handle items) {
  for (int32_t i = 0; i < Nb<ItemMiseEnPage>(items); ++i)
    IxelDisposeHandle(Au<ItemMiseEnPage>(items, i)->staffLines);
  IxelDisposeHandle(items);
}

// Copies of the staff-line handles of every item; false (the copies freed) when memory runs out.
bool DupliqueLignes(Handle items, OSType tag) {
  const int32_t n = Nb<ItemMiseEnPage>(items);
  for (int32_t i = 0; i < n; ++i) {
    ItemMiseEnPage* it = Au<ItemMiseEnPage>(items, i);
    if (it->staffLines == nullptr) continue;
    Handle copie = IxelHandToHand(it->staffLines, tag);
    if (copie == nullptr) {
      // Items before i hold new copies, which are freed. Items from i on still hold the source's
      // handles, so they are only cleared; freeing them would destroy the source's lines.
      for (int32_t j = 0; j < i; ++j) Au<ItemMiseEnPage>(items, j)->staffLines =
          IxelDisposeHandle(Au<ItemMiseEnPage>(items, j)->staffLines);
      for (int32_t j = i; j < n; ++j) Au<ItemMiseEnPage>(items, j)->staffLines = nullptr;
      return false;
    }
    Au<ItemMiseEnPage>(items, i)->staffLines = copie;
  }
  return true;
}

// Stored as left, right, top, bottom, unlike the field order of Rect: Rect{10, 20, 800, 500}
// becomes 20, 500, 10, 800. AjoutePageMiseEnPage reverses this when it inherits a zone.
void VersRect4(const Rect& r, int32_t out[4]) {
  out[0] = r.left;
  out[1] = r.right;
  out[2] = r.top;
  out[3] = r.bottom;
}

// Bar-line joining codes of a system's lines from the staves groups.
void LiensSysteme(PartitionHandle score, Handle lignes) {
  // LiensLignesSysteme takes a 16-bit count, so lines past 32767 keep the codes they had.
  const int32_t n = std::min<int32_t>(Nb<LignePorteeMiseEnPage>(lignes), 32767);
  if (n == 0) return;
  std::vector<int16_t> portees(static_cast<size_t>(n));
  std::vector<LiensLigneSysteme> codes(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) portees[i] = Au<LignePorteeMiseEnPage>(lignes, i)->staff;
  LiensLignesSysteme(score, portees.data(), static_cast<int16_t>(n), codes.data());
  for (int32_t i = 0; i < n; ++i) {
    // The plain pair is stored top then bottom, the styled pair bottom then top.
    int32_t* c = Au<LignePorteeMiseEnPage>(lignes, i)->joiningCodes;
    c[0] = codes[i].barreHaut;
    c[1] = codes[i].barreBas;
    c[2] = codes[i].barreStyleeBas;
    c[3] = codes[i].barreStyleeHaut;
  }
}

// Marks the system's first measure as beginning a page in the layout's measure table.
void MarqueDebutPage(PartitionHandle score, int16_t measure) {
  Handle t = (*score)->measureTables[3];
  if (t == nullptr || measure < 0 || measure >= Nb<MesureRecord>(t)) return;
  Au<MesureRecord>(t, measure)->reserveFlag = 1;
}

}  // namespace

// Recalculates before counting, so the answer is current. Don't hold entry or item pointers across
// this call; NbEntreesTablePages counts the table as it stands.
int32_t NbEntreesMiseEnPage(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  return NbPages(score);
}

int32_t NbEntreesTablePages(PartitionHandle score) {
  return score == nullptr || *score == nullptr ? 0 : NbPages(score);
}

// Pages count from 0, and a page out of range gives null. The pointer lies inside pageList, so it
// may go stale once a page is added.
EntreeMiseEnPage* GetEntreeMiseEnPage(PartitionHandle score, int32_t page) {
  if (score == nullptr || *score == nullptr || page < 0 || page >= NbPages(score)) return nullptr;
  return Au<EntreeMiseEnPage>((*score)->pageList, page);
}

int32_t NbItemsPage(PartitionHandle score, int32_t page) {
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, page);
  return e == nullptr ? 0 : Nb<ItemMiseEnPage>(e->items);
}

ItemMiseEnPage* GetItemPage(PartitionHandle score, int32_t page, int32_t item) {
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, page);
  if (e == nullptr || item < 0 || item >= Nb<ItemMiseEnPage>(e->items)) return nullptr;
  return Au<ItemMiseEnPage>(e->items, item);
}

int32_t NbLignesItem(const ItemMiseEnPage* item) {
  return item == nullptr ? 0 : Nb<LignePorteeMiseEnPage>(item->staffLines);
}

LignePorteeMiseEnPage* GetLigneItem(const ItemMiseEnPage* item, int32_t n) {
  if (n < 0 || n >= NbLignesItem(item)) return nullptr;
  return Au<LignePorteeMiseEnPage>(item->staffLines, n);
}

// Appends a page and returns its index, or -1 on failure. A null setup or printable is inherited
// from the page before; on the first page a null printable leaves an empty zone. The setup pointer
// is stored as is, so the setup must outlive the table.
int32_t AjoutePageMiseEnPage(PartitionHandle score, const PageSetup* setup, Rect* printable) {
  if (score == nullptr || *score == nullptr) return -1;
  Handle& table = (*score)->pageList;
  if (table == nullptr && (table = IxelNewHandle(0, FourCC("mapp"))) == nullptr) return -1;
  const int32_t index = NbPages(score);
  EntreeMiseEnPage e{};
  Rect zone{};
  if (index > 0) {
    const EntreeMiseEnPage* avant = Au<EntreeMiseEnPage>(table, index - 1);
    if (setup == nullptr) setup = avant->pageSetup;
    zone = Rect{static_cast<int16_t>(avant->printable[2]), static_cast<int16_t>(avant->printable[0]),
                static_cast<int16_t>(avant->printable[3]), static_cast<int16_t>(avant->printable[1])};
  }
  if (printable != nullptr) {
    // With swapped margins the rectangle depends on the page index, so it is computed again here
    // and also written back to the caller.
    if (setup != nullptr && setup->SwapLeftRightMargin) {
      InfoPapier page{};
      GetRectPageMarges(setup, index, &gPapier, &page);
      *printable = page.paper;
    }
    zone = *printable;
  }
  e.pageSetup = setup;
  VersRect4(zone, e.printable);
  e.nextFree = zone.top;
  e.firstSystem = -1;
  // The entry is complete before the table grows, and the previous page is no longer read, so a
  // moved block does no harm.
  if (!Agrandit(table, static_cast<int32_t>(sizeof(EntreeMiseEnPage)))) return -1;
  *Au<EntreeMiseEnPage>(table, index) = e;
  return index;
}

int32_t AjouteItemPage(PartitionHandle score, int32_t page, const ItemMiseEnPage* item,
                             int32_t gap, bool atFront) {
  return InsereItemMiseEnPage(score, page, atFront ? 0 : -1, item, gap);
}

namespace {

// Places the item copy, whose staff lines are its own (freed on failure), at `position` on the page.
int32_t PlaceItem(PartitionHandle score, int32_t page, int32_t position, const ItemMiseEnPage& copie, int32_t gap) {
  // The page must exist; both callers check that first.
  Handle& items = GetEntreeMiseEnPage(score, page)->items;
  if (items == nullptr && (items = IxelNewHandle(0, FourCC("msys"))) == nullptr) {
    IxelDisposeHandle(copie.staffLines);
    return -1;
  }
  const int32_t n = Nb<ItemMiseEnPage>(items);
  if (!Agrandit(items, static_cast<int32_t>(sizeof(ItemMiseEnPage)))) {
    IxelDisposeHandle(copie.staffLines);
    return -1;
  }
  const int32_t index = position < 0 || position > n ? n : position;
  // A position equal to n also counts as placed: with 3 items, positions 3 and -1 both land at
  // index 3, but only the first sets atFront.
  const bool atFront = position >= 0 && position <= n;  // placed rather than appended
  if (index < n)
    std::memmove(Au<ItemMiseEnPage>(items, index + 1), Au<ItemMiseEnPage>(items, index),
                 (n - index) * sizeof(ItemMiseEnPage));
  *Au<ItemMiseEnPage>(items, index) = copie;
  EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, page);
  if (copie.kind == ItemSysteme) {
    // Inserting a system at 1 moves a firstSystem of 2 to 3. The -1 of a new page is never moved,
    // as index is at least 0.
    if (atFront && e->firstSystem >= index) e->firstSystem++;
    if (n == 0 || index == 0) MarqueDebutPage(score, copie.firstMeasure);
  }
  // The item placed last decides the free position, even when it went in before others. A bottom
  // of 32760 with a gap of 20 is held at 32767.
  e->nextFree = static_cast<int16_t>(std::clamp<int32_t>(copie.frame.bottom + gap, -32767, 32767));
  // Beyond kMaxRecus the object is still on its page but is not recorded.
  if (copie.kind == ItemObjetGraphique && gNbRecus < kMaxRecus) gRecus[gNbRecus++] = Recu{copie, page, atFront};
  return index;
}

}  // namespace

int32_t InsereItemMiseEnPage(PartitionHandle score, int32_t page, int32_t position, const ItemMiseEnPage* item,
                             int32_t gap) {
  if (item == nullptr || GetEntreeMiseEnPage(score, page) == nullptr) return -1;
  // Copied by value before anything is allocated, so the caller's item may itself lie in a table
  // that moves.
  ItemMiseEnPage copie = *item;
  if (copie.staffLines != nullptr) {
    copie.staffLines = IxelHandToHand(item->staffLines, FourCC("dsy1"));
    if (copie.staffLines == nullptr) return -1;
    // The joining codes are written to the duplicate; the caller's lines stay unchanged.
    if (copie.kind == ItemSysteme) LiensSysteme(score, copie.staffLines);
  }
  return PlaceItem(score, page, position, copie, gap);
}

int32_t AjouteItemPageCede(PartitionHandle score, int32_t page, ItemMiseEnPage* item, int32_t gap) {
  if (item == nullptr) return -1;
  ItemMiseEnPage copie = *item;
  // Ownership of the lines passes here at once: the caller's field is null even when the call
  // fails, and the failure paths free the handle.
  item->staffLines = nullptr;
  if (GetEntreeMiseEnPage(score, page) == nullptr) {
    IxelDisposeHandle(copie.staffLines);
    return -1;
  }
  if (copie.staffLines != nullptr && copie.kind == ItemSysteme) LiensSysteme(score, copie.staffLines);
  return PlaceItem(score, page, -1, copie, gap);
}

ItemMiseEnPage* TrouveItemEntreeMiseEnPage(PartitionHandle score, int32_t page, uint32_t kind) {
  for (int32_t i = 0; i < NbItemsPage(score, page); ++i)
    if (GetItemPage(score, page, i)->kind == kind) return GetItemPage(score, page, i);
  return nullptr;
}

LignePorteeMiseEnPage* TrouveLignePorteeMiseEnPage(PartitionHandle score, int32_t page, int32_t item,
                                                   int16_t staff) {
  const ItemMiseEnPage* it = GetItemPage(score, page, item);
  for (int32_t i = 0; i < NbLignesItem(it); ++i)
    if (GetLigneItem(it, i)->staff == staff) return GetLigneItem(it, i);
  return nullptr;
}

bool GetRectItemPage(PartitionHandle score, int32_t number, uint32_t kind, Rect* out) {
  if (out == nullptr) return false;
  // number counts from 1, so 1 reads entry 0. When nothing is found, out is still set to an empty
  // rectangle.
  const ItemMiseEnPage* it = TrouveItemEntreeMiseEnPage(score, number - 1, kind);
  *out = it != nullptr ? it->displayFrame : Rect{};
  return it != nullptr;
}

// Deep copy of items and staff lines; the page setups stay shared with the source.
Handle DupliqueMiseEnPage(Handle table) {
  if (table == nullptr) return nullptr;
  Handle copie = IxelHandToHand(table, FourCC("Dmp1"));
  if (copie == nullptr) return nullptr;
  const int32_t n = Nb<EntreeMiseEnPage>(copie);
  for (int32_t p = 0; p < n; ++p) {
    EntreeMiseEnPage* e = Au<EntreeMiseEnPage>(copie, p);
    if (e->items == nullptr) continue;
    Handle items = IxelHandToHand(e->items, FourCC("Dmp2"));
    if (items == nullptr || !DupliqueLignes(items, FourCC("dMeP"))) {
      IxelDisposeHandle(items);
      // Entries from p on still point at the source's items. Clearing them lets
      // LibereTableMiseEnPage free only the copies already made.
      for (int32_t q = p; q < n; ++q) Au<EntreeMiseEnPage>(copie, q)->items = nullptr;
      LibereTableMiseEnPage(copie);
      return nullptr;
    }
    Au<EntreeMiseEnPage>(copie, p)->items = items;
  }
  return copie;
}

void LibereTableMiseEnPage(Handle table) {
  for (int32_t p = 0; p < Nb<EntreeMiseEnPage>(table); ++p) LibereItems(Au<EntreeMiseEnPage>(table, p)->items);
  IxelDisposeHandle(table);
}

void LibereMiseEnPage(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  LibereTableMiseEnPage((*score)->pageList);
  (*score)->pageList = nullptr;
  // Tables 1 to 3 go with the pages; table 0 is kept.
  for (int v = 1; v <= 3; ++v) (*score)->measureTables[v] = IxelDisposeHandle((*score)->measureTables[v]);
}

void InitItemMiseEnPage(ItemMiseEnPage* item) {
  if (item != nullptr) *item = ItemMiseEnPage{};
}

// Set this before adding pages: the paper is read when a page with swapped margins is appended,
// and earlier pages are not updated.
void SetPapierMiseEnPage(const InfoPapier* paper) {
  if (paper != nullptr) gPapier = *paper;
}

void ResetMiseEnPage() {
  gNbRecus = 0;
  gPapier = InfoPapier{0, 72, 72, Rect{0, 0, 842, 595}};
  ResetLargeurClef();
}

int32_t GetNbItemsMiseEnPageRecus() { return gNbRecus; }

// The pointer leads into the shared list, so a later reset and new placements overwrite it. entry
// and atFront may be null.
const ItemMiseEnPage* GetItemMiseEnPageRecu(int32_t i, int32_t* entry, bool* atFront) {
  if (i < 0 || i >= gNbRecus) return nullptr;
  if (entry) *entry = gRecus[i].entry;
  if (atFront) *atFront = gRecus[i].atFront;
  return &gRecus[i].item;
}

void VideItemsMiseEnPageRecus() { gNbRecus = 0; }

int32_t PremiereMesureEntree(PartitionHandle score, int32_t entry) {
  const ItemMiseEnPage* it = TrouveItemEntreeMiseEnPage(score, entry, ItemSysteme);
  return it != nullptr ? it->firstMeasure : NbEntreesTablePages(score);
}

// Finds the first page that starts after the bar and answers the one before. With pages starting
// at 0, 8 and 16, bar 10 gives 1 and bar 20 gives 2; -1 without pages.
int32_t EntreeDeMesure(PartitionHandle score, int32_t bar) {
  const int32_t n = NbEntreesTablePages(score);
  if (n <= 0) return -1;
  for (int32_t p = 0; p < n; ++p)
    if (PremiereMesureEntree(score, p) > bar) return p - 1;
  return n - 1;
}

bool ChangeReglageMesures(PartitionHandle score, int16_t staff, int32_t page, int32_t item, int16_t code,
                          int32_t value) {
  if (score == nullptr || *score == nullptr || staff < 0 || staff >= (*score)->staffCount) return false;
  const ItemMiseEnPage* it = GetItemPage(score, page, item);
  if (it == nullptr || it->kind != ItemSysteme || it->endMeasure <= it->firstMeasure) return false;
  PositionMiseEnPage ligne{};
  ligne.page = static_cast<int16_t>(page);
  ligne.item = static_cast<int16_t>(item);
  ligne.staffLine = -1;
  ligne.ligne.staff = staff;
  if (!SetLocalMetricForSelection(score, (*score)->staves[staff], &ligne, code, value, true, false)) return false;
  // Reached only when the setting was accepted, so a refused change costs no new layout.
  // NbEntreesMiseEnPage asks for both of these calculations again.
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  return true;
}
