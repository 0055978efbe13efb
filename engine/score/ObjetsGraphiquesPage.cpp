/*
 * Turns a score's page objects into layout items. An object that passes the document's page
 * selection has its stored distances converted to pixels, measured from the page edges it is
 * anchored to, and the resulting frame is added to a layout entry.
 */
#include "engine/score/ObjetsGraphiquesPage.h"

#include <cmath>

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/PageLayout.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
int16_t VersPixels(DocumentPartition* doc, int16_t distance) {
  float echelle = GetEchelleDocument(doc);
  // A zero or negative scale reads as 1, which keeps the division below valid.
  if (echelle <= 0.0f) echelle = 1.0f;
  // The factor turns centimetres into inches and the 100 undoes the hundredths: a distance of 254
  // is one inch, so GetZoomResolution() pixels at scale 1 and half of that at scale 2.
  double px = distance * 0.39370078740157477 * GetZoomResolution() / (echelle * 100.0);
  return static_cast<int16_t>(std::lround(px));
}

bool Selectionne(uint8_t selection, uint8_t pageFlag) {
  // Only the low two bits count: 0 takes every object, 1 the flagged ones, 2 the unflagged ones, 3
  // none.
  switch (selection & 3) {
    case 0: return true;
    case 1: return pageFlag != 0;
    case 2: return pageFlag == 0;
    default: return false;
  }
}
}  // namespace

int32_t NbObjetsGraphiques(PartitionHandle score) {
  if (score == nullptr || (*score)->graphicObjects == nullptr) return 0;
  return IxelGetHandleSize((*score)->graphicObjects) / static_cast<int32_t>(sizeof(ObjetGraphiquePage));
}

void LibereOffscreenObjetGraphique(ObjetGraphiquePage* objet) {
  if (objet == nullptr) return;
  OffscreenSlot slot = objet->cache;  // the record is packed: work on an aligned copy
  LibereOffscreen(&slot);
  objet->cache = slot;
}

int32_t AjouteObjetGraphiqueMiseEnPage(DocumentPartition* doc, int16_t, const Rect* page,
                                       int32_t n, int32_t m, bool atEnd) {
  if (doc == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) return 0;
  // Read before the item is added, and returned whether or not the object gets placed.
  int32_t entrees = NbEntreesMiseEnPage(score);
  if (page == nullptr || n < 0 || n >= NbObjetsGraphiques(score)) return entrees;
  // Copied out of the relocatable block, so the calls below may move memory.
  ObjetGraphiquePage objet =
      reinterpret_cast<ObjetGraphiquePage*>(*(*score)->graphicObjects)[n];
  if (!Selectionne(doc->pageSelection, objet.pageFlag)) return entrees;
  int16_t gauche = VersPixels(doc, objet.distances[0]);
  int16_t haut = VersPixels(doc, objet.distances[1]);
  int16_t droite = VersPixels(doc, objet.distances[2]);
  int16_t bas = VersPixels(doc, objet.distances[3]);
  ItemMiseEnPage item = {};
  item.kind = 8;
  // Distances run inward from the right edge, so the left and right ones swap roles: with the edge
  // at 600 and distances of 20 and 120 pixels the frame spans 480 to 580.
  if (objet.anchoring & AncrageDroite) {
    item.frame.left = static_cast<int16_t>(page->right - droite);
    item.frame.right = static_cast<int16_t>(page->right - gauche);
  } else {
    item.frame.left = static_cast<int16_t>(page->left + gauche);
    item.frame.right = static_cast<int16_t>(page->left + droite);
  }
  if (objet.anchoring & AncrageBas) {
    item.frame.top = static_cast<int16_t>(page->bottom - bas);
    item.frame.bottom = static_cast<int16_t>(page->bottom - haut);
  } else {
    item.frame.top = static_cast<int16_t>(page->top + haut);
    item.frame.bottom = static_cast<int16_t>(page->top + bas);
  }
  item.index = static_cast<int16_t>(n);
  item.layoutNumber = objet.kind >= 2 ? 0 : objet.layoutNumber;
  AjouteItemMiseEnPage(score, m, &item, 0, !atEnd);
  return entrees;
}
