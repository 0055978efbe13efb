/*
 * Hit-tests the staff names of the page view by walking shown pages, then their system items, then
 * the staff lines of each. The first match ends the search and is framed at once, so a successful
 * query also draws.
 */
#include "engine/drawing/NomsPorteesPage.h"

#include "engine/drawing/CadreSelection.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Document.h"

bool TrouveNomPorteeAuPoint(DocumentPartition* doc, int32_t point, int16_t* staff, int16_t* item, bool* option,
                            Rect* area) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || GetVueMode(score) != 1) return false;
  // The cast to 16 bits restores the sign, so points left of or above the origin keep negative
  // coordinates.
  const int32_t h = static_cast<int16_t>(static_cast<uint32_t>(point) >> 16);
  const int32_t v = static_cast<int16_t>(point & 0xFFFF);
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    if (!GetEntreeMiseEnPage(score, p)->shown) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind != ItemSysteme) continue;
      for (int32_t l = 0; l < NbLignesItem(it); ++l) {
        // The name attribute's shaped frame is taken as its rectangle.
        const Rect& r = GetLigneItem(it, l)->nameArea;
        // Right and bottom edges are excluded. Outputs are written past this test only, so a miss
        // leaves them unchanged.
        if (h < r.left || h >= r.right || v < r.top || v >= r.bottom) continue;
        if (staff != nullptr) *staff = GetLigneItem(it, l)->staff;
        if (item != nullptr) *item = static_cast<int16_t>(i);
        if (option != nullptr) *option = IsOptionDownIfEnabled();
        if (area != nullptr) *area = r;
        AfficheCadreSelection(doc, &r, 0);
        return true;
      }
    }
  }
  return false;
}
