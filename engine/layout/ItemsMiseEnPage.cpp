#include "engine/layout/ItemsMiseEnPage.h"

namespace {
constexpr int32_t kMaxRecus = 64;
struct Recu {
  ItemMiseEnPage item;
  int32_t entry;
  bool atFront;
};
int32_t gNbEntrees = 0;
Recu gRecus[kMaxRecus];
int32_t gNbRecus = 0;
}  // namespace

// Least form: no layout entries are kept; items are only collected for inspection and a blank page
//   only raises the entry count.
int32_t NbEntreesMiseEnPage(PartitionHandle) { return gNbEntrees; }

// Least form: no layout entries are kept; items are only collected for inspection and a blank page
//   only raises the entry count.
int32_t AjouteItemMiseEnPage(PartitionHandle, int32_t entry, const ItemMiseEnPage* item,
                             int32_t, bool atFront) {
  if (item == nullptr || gNbRecus >= kMaxRecus) return -1;
  gRecus[gNbRecus] = Recu{*item, entry, atFront};
  return gNbRecus++;
}

void SetNbEntreesMiseEnPage(int32_t count) { gNbEntrees = count; }
int32_t GetNbItemsMiseEnPageRecus() { return gNbRecus; }

const ItemMiseEnPage* GetItemMiseEnPageRecu(int32_t i, int32_t* entry, bool* atFront) {
  if (i < 0 || i >= gNbRecus) return nullptr;
  if (entry) *entry = gRecus[i].entry;
  if (atFront) *atFront = gRecus[i].atFront;
  return &gRecus[i].item;
}

void VideItemsMiseEnPageRecus() { gNbRecus = 0; }

// Least form: no layout entries are kept; items are only collected for inspection and a blank page
//   only raises the entry count.
int32_t AjoutePageMiseEnPage(PartitionHandle) { return ++gNbEntrees; }
