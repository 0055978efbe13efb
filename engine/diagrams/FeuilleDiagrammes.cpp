/*
 * Places a list's diagrams in a grid of equal cells and draws the one page asked for. No position
 * is kept between calls: each walk starts again at page 1, places the cells of earlier pages
 * without drawing them, and stops at the first cell beyond the wanted page. Cell sizes go through
 * DocToScreen, so they follow the screen scale. The walk sets the port's font and size for the
 * cells and puts the caller's back when it ends.
 */
#include "engine/diagrams/FeuilleDiagrammes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/diagrams/DessinDiagrammes.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/Manches.h"
#include "engine/layout/Zoom.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

constexpr int16_t kPoliceTitre = 20;
constexpr int32_t kNeckPianoFeuille = 4000;

struct Geometrie {
  int32_t espace, largeur, hauteur, colonnes, gauche, premiereRangee;
};

Geometrie Calcule(const Rect& area, bool piano, int32_t premiere) {
  Geometrie g{};
  g.espace = DocToScreen(12);
  g.largeur = DocToScreen(7 * 12);
  g.hauteur = piano ? DocToScreen(30) : g.largeur;
  // A page narrower than one cell still places one column.
  g.colonnes = std::max<int32_t>(1, (area.right - area.left - g.espace) / std::max<int32_t>(g.largeur + g.espace, 1));
  // The columns without a gap after the last, so that the block can be centred. At scale 1, a
  // width of 300 holds (300 - 12) / 96 = 3 columns; they take 3 * 96 - 12 = 276, which leaves 12
  // on the left.
  const int32_t grille = g.colonnes * (g.largeur + g.espace) - g.espace;
  g.gauche = area.left + (area.right - area.left - grille) / 2;
  g.premiereRangee = area.top + DocToScreen(premiere);
  return g;
}

void Titre(const char* title, int32_t page, int32_t total, const Rect& area) {
  char indicateur[32] = "";
  if (total > 1) std::snprintf(indicateur, sizeof indicateur, " (%d/%d)", static_cast<int>(page), static_cast<int>(total));
  TextFont(kPoliceTitre);
  TextFace(0);
  TextSize(static_cast<float>(DocToScreen(24)));
  // Each width is measured at the size its text is drawn with, since the centring adds the two.
  const int32_t l1 = CStringWidth(title);
  TextSize(static_cast<float>(DocToScreen(20)));
  const int32_t l2 = CStringWidth(indicateur);
  const int32_t x = (area.left + area.right - l1 - l2) / 2, y = area.top + DocToScreen(24);
  TextSize(static_cast<float>(DocToScreen(24)));
  MoveToDrawCString(static_cast<int16_t>(x), static_cast<int16_t>(y), title);
  if (indicateur[0] != 0) {
    TextSize(static_cast<float>(DocToScreen(20)));
    MoveToDrawCString(static_cast<int16_t>(x + l1), static_cast<int16_t>(y), indicateur);
  }
}

bool DuNeck(const AccordRecord& r, int32_t neck) { return neck == kNeckPianoFeuille || r.chord.neck == neck; }

}  // namespace

int32_t DessinePageDiagrammes(const char* title, Handle list, int32_t neck, int32_t page, int32_t total,
                              const Rect* area) {
  if (area == nullptr) return -1;
  const bool avecTitre = title != nullptr && title[0] != 0;
  const int16_t police = GetPortTextFont(), face = GetPortTextFace();
  const float taille = GetPortTextSizeF();
  if (avecTitre && page != 9999) Titre(title, page, total, *area);
  if (list == nullptr) return -1;
  const bool piano = neck == kNeckPianoFeuille;
  const int32_t n = GetNbAccords(list);
  int32_t premiere = 28;
  if (!avecTitre && total == 1) {
    // A sheet of one page without a title starts lower when everything fits below.
    int32_t nb = 0;
    for (int32_t i = 0; i < n; ++i) nb += DuNeck(reinterpret_cast<const AccordRecord*>(*list)[i], neck) ? 1 : 0;
    const Geometrie g = Calcule(*area, piano, 200);
    // Rounded up: 7 diagrams in 3 columns take 3 rows.
    const int32_t rangees = (nb + g.colonnes - 1) / g.colonnes;
    if (g.premiereRangee + rangees * (g.hauteur + g.espace) - g.espace <= area->bottom) premiere = 200;
  }
  const Geometrie g = Calcule(*area, piano, premiere);
  TextFont(0);
  TextSize(10);
  int32_t courante = 1, colonne = 0, rangee = 0;
  for (int32_t i = 0; i < n; ++i) {
    const AccordRecord r = reinterpret_cast<const AccordRecord*>(*list)[i];
    if (!DuNeck(r, neck)) continue;
    // The row changes only when another diagram needs a place, so a full last row opens no empty
    // one.
    if (colonne >= g.colonnes) {
      colonne = 0;
      ++rangee;
    }
    int32_t haut = g.premiereRangee + rangee * (g.hauteur + g.espace);
    // A cell too tall for the area still goes on the first row; without the row test, page 1 would
    // be left empty.
    if (haut + g.hauteur > area->bottom && rangee > 0) {
      ++courante;
      rangee = 0;
      colonne = 0;
      haut = g.premiereRangee;
      if (courante > page) {
        TextFont(police);
        TextFace(face);
        TextSize(taille);
        return courante;
      }
    }
    if (courante == page) {
      const int32_t gauche = g.gauche + colonne * (g.largeur + g.espace);
      const Rect cellule{static_cast<int16_t>(haut), static_cast<int16_t>(gauche), static_cast<int16_t>(haut + g.hauteur),
                         static_cast<int16_t>(gauche + g.largeur)};
      if (piano) DessineDiagrammePiano(&r.chord, &cellule, true, false, 0, 0, 0);
      else DessineDiagrammeAccord(&r, nullptr, 0, &cellule, true, 0, 0, 0, 8);
    }
    ++colonne;
  }
  TextFont(police);
  TextFace(face);
  TextSize(taille);
  // The walk reached the end of the list, so courante is the page count. An empty list gives -1.
  return -courante;
}
