// Items of the page layout's entries and the layout's pages.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

#pragma pack(push, 1)
struct ItemMiseEnPage {
  int16_t kind;          // 8: a graphic object of the score
  Rect frame;
  int16_t index;         // the object's index in its list
  int16_t layoutNumber;
  uint8_t rest[42];
};
#pragma pack(pop)
static_assert(sizeof(ItemMiseEnPage) == 56);

// Number of entries of the current score's page-layout table.
int32_t NbEntreesMiseEnPage(PartitionHandle score);
// Adds the item to the item list of layout entry `entry` (front or end), the value
// added to its position; its index.
int32_t AjouteItemMiseEnPage(PartitionHandle score, int32_t entry, const ItemMiseEnPage* item,
                             int32_t value, bool atFront);
// Until page layouts are kept: the entry count answered, and the items received.
void SetNbEntreesMiseEnPage(int32_t count);
int32_t GetNbItemsMiseEnPageRecus();
const ItemMiseEnPage* GetItemMiseEnPageRecu(int32_t i, int32_t* entry, bool* atFront);
void VideItemsMiseEnPageRecus();
// Appends a blank page to the layout; the new number of entries.
int32_t AjoutePageMiseEnPage(PartitionHandle score);
