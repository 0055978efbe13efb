/*
 * Keeps a growable array of rectangles packed end to end in one relocatable block, whose byte size
 * is the only record of the length. Lookups go through one bounds-checked accessor that returns a
 * pointer into the block, so such a pointer goes stale once an append or a removal resizes it. A
 * null list reads as empty.
 */
#include "engine/score/ListesRectangles.h"

#include <initializer_list>

#include "engine/drawing/ZonePartition.h"
#include "toolkit/drawing/IxelPenColors.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
constexpr OSType kTagListe = FourCC("rlst");
constexpr int32_t kTailleRect = static_cast<int32_t>(sizeof(Rect));
}  // namespace

ListeRects NouvelleListeRects() { return IxelNewHandle(0, kTagListe); }

ListeRects NouvelleListeRectsAvec(const Rect* r) {
  ListeRects liste = NouvelleListeRects();
  if (liste != nullptr && r != nullptr) AjouteRectListe(r, liste);
  return liste;
}

void AjouteRectListe(const Rect* r, ListeRects liste) {
  if (r == nullptr || liste == nullptr) return;
  Rect copie = *r;  // r may point into the list itself
  // Growing the block can move it, which would leave such an r dangling.
  IxelPtrAndHand(&copie, liste, kTailleRect);
}

int32_t NbRectsListe(ListeRects liste) {
  if (liste == nullptr) return 0;
  // The division drops an incomplete tail: a block of 20 bytes counts as two 8-byte rectangles.
  return IxelGetHandleSize(liste) / kTailleRect;
}

Rect* GetRectListe(ListeRects liste, int32_t i) {
  if (i < 0 || i >= NbRectsListe(liste)) return nullptr;
  return reinterpret_cast<Rect*>(*liste) + i;
}

Rect* GetPremierRectListe(ListeRects liste) { return GetRectListe(liste, 0); }

Rect* GetDernierRectListe(ListeRects liste) {
  // On an empty list the index is -1, which the accessor turns into null.
  return GetRectListe(liste, NbRectsListe(liste) - 1);
}

void SupprimeRectListe(int32_t i, ListeRects liste) {
  int32_t n = NbRectsListe(liste);
  if (i < 0 || i >= n) return;
  Rect* rects = reinterpret_cast<Rect*>(*liste);
  // Order is kept: removing entry 1 of 4 moves 2 to 1 and 3 to 2, then the resize cuts the
  // leftover last entry.
  for (int32_t k = i; k + 1 < n; k++) rects[k] = rects[k + 1];
  IxelSetHandleSize(liste, (n - 1) * kTailleRect);
}

ListeRects ConcateneListesRects(ListeRects a, ListeRects b) {
  ListeRects liste = NouvelleListeRects();
  if (liste == nullptr) return nullptr;
  for (ListeRects source : {a, b}) {
    int32_t n = NbRectsListe(source);
    for (int32_t i = 0; i < n; i++) {
      // Fetched again on each turn, because the append allocates and may move the source block.
      Rect* r = GetRectListe(source, i);
      if (r != nullptr) AjouteRectListe(r, liste);
    }
  }
  return liste;
}

bool EgaliteListesRects(ListeRects a, ListeRects b) {
  int32_t n = NbRectsListe(a);
  // The comparison goes place by place, so the same rectangles in another order are unequal; two
  // empty lists are equal.
  if (n != NbRectsListe(b)) return false;
  for (int32_t i = 0; i < n; i++) {
    if (!EqualRect(GetRectListe(a, i), GetRectListe(b, i))) return false;
  }
  return true;
}

bool PointDansListeRects(Point pt, ListeRects liste, int16_t* index) {
  int32_t n = NbRectsListe(liste);
  for (int32_t i = 0; i < n; i++) {
    if (PtInRect(pt, GetRectListe(liste, i))) {
      // With overlapping rectangles the first in list order wins; without a hit, index is left
      // untouched.
      if (index != nullptr) *index = static_cast<int16_t>(i);
      return true;
    }
  }
  return false;
}

// False means the callback stopped the walk. The length is read once, so a callback that shortens
// the list is then handed null for the places past the new end.
bool ParcourtListeRects(ListeRects liste, bool (*fonction)(Rect* r, void* user), void* user) {
  if (fonction == nullptr) return true;
  int32_t n = NbRectsListe(liste);
  for (int32_t i = 0; i < n; i++) {
    if (!fonction(GetRectListe(liste, i), user)) return false;
  }
  return true;
}

void EncadreListeRects(ListeRects liste) {
  int32_t n = NbRectsListe(liste);
  for (int32_t i = 0; i < n; i++) {
    Rect* r = GetRectListe(liste, i);
    if (r != nullptr) FrameRect(r);
  }
}

void InvalideListeRects(DocumentPartition* doc, ListeRects liste) {
  int32_t n = NbRectsListe(liste);
  for (int32_t i = 0; i < n; i++) {
    Rect* r = GetRectListe(liste, i);
    if (r == nullptr) continue;
    Rect copie = *r;
    InvalideRectDocument(doc, &copie);
  }
}

void LibereListeRects(ListeRects liste) {
  if (liste != nullptr) IxelDisposeHandle(liste);
}
