// Rectangle lists: growable arrays of rectangles in one relocatable handle ('rlst').
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

typedef Handle ListeRects;  // packed Rect array; null behaves as an empty list

ListeRects NouvelleListeRects();
ListeRects NouvelleListeRectsAvec(const Rect* r);
void AjouteRectListe(const Rect* r, ListeRects liste);
int32_t NbRectsListe(ListeRects liste);
// Addresses point into the handle: valid until memory next moves.
Rect* GetRectListe(ListeRects liste, int32_t i);
Rect* GetPremierRectListe(ListeRects liste);
Rect* GetDernierRectListe(ListeRects liste);
void SupprimeRectListe(int32_t i, ListeRects liste);
ListeRects ConcateneListesRects(ListeRects a, ListeRects b);
bool EgaliteListesRects(ListeRects a, ListeRects b);
// index, when given, receives the index of the first rectangle holding the point.
bool PointDansListeRects(Point pt, ListeRects liste, int16_t* index);
bool ParcourtListeRects(ListeRects liste, bool (*fonction)(Rect* r, void* user), void* user);
void EncadreListeRects(ListeRects liste);
void InvalideListeRects(DocumentPartition* doc, ListeRects liste);
void LibereListeRects(ListeRects liste);
