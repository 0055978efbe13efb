/*
 * Draws the chord grid as a band: a menu button and title on request, then one cell per bar,
 * shared equally among the bar's chords, each with its name and, if set, its diagram. The same
 * code serves the window and the page, with pageMode choosing where bar positions come from and
 * whether sizes are scaled. The grid is recomputed before anything is measured. Each drawing step
 * narrows the port's clip and then puts the saved one back, and the text settings are restored at
 * the end.
 */
#include "engine/diagrams/BandeGrille.h"

#include <algorithm>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/diagrams/DessinDiagrammes.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/GrilleCalcul.h"
#include "engine/diagrams/Manches.h"
#include "engine/chords/GrilleAccords.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/language/Messages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

constexpr int16_t kIconeMenuGrille = 115;
constexpr int32_t kDiagramme = 48;  // points: the diagram row's height and a diagram's width

// Clamps instead of wrapping, so a bar far outside the view, say at 40000, stays at the right edge
// (32767) and does not come back as a negative position.
int16_t C16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// A null clip means that everything is to be drawn.
bool Rencontre(const Rect& r, const Rect* clip) {
  Rect commun{};
  return clip == nullptr || SectRect(&r, clip, &commun);
}

void Texte(const char* t, int32_t x, int32_t y) {
  MoveTo(C16(x), C16(y));
  IxelDrawText(t, 0, static_cast<int16_t>(strnlen(t, 255)));
}

// The slot's diagram under its name, in r.
void DiagrammeCase(PartitionHandle score, PartieAccord slot, const Rect& r) {
  const int32_t neck = (*score)->fichier.ChordGridDiagramNeck;
  // The slot is a copy, so setting the neck leaves the grid's own chord unchanged. It must be set
  // before the search, which receives the slot with it.
  slot.neck = neck;
  // The piano diagram is drawn from the slot itself; other necks need a chord record of the score,
  // and without one the space stays blank.
  if (neck == kNeckPiano) {
    DessineDiagrammePiano(&slot, &r, false, false, 0, 0, 0);
    return;
  }
  int32_t decalage = 0;
  const AccordRecord* a = GetAccordPartition(score, FindAccordPartition(score, &slot, &decalage, false));
  if (a != nullptr) DessineDiagrammeAccord(a, nullptr, decalage, &r, false, 0, 0, 0, 8);
}

}  // namespace

// Returns the height of the band, title or not, even when the clip leaves nothing to draw; 0 means
// no document, score or band, or a grid hidden in the window.
int16_t DessineGrilleAccords(DocumentPartition* doc, const Rect* band, bool title, int32_t from, int32_t to,
                             const Rect* clip, bool pageMode) {
  if (doc == nullptr || doc->currentScore == nullptr || band == nullptr) return 0;
  if (!pageMode && !doc->fichier.IsChordGridDisplayed) return 0;
  PartitionHandle score = doc->currentScore;
  // The page layout is made already when a page draws its bands.
  if (!pageMode) RecalculePartition(score, 7);
  CalculeGrilleAccords(score);
  const ChampsFichierPartition& f = (*score)->fichier;
  const bool diagrammes = f.IsChordGridDisplayDiagrams != 0;
  // A row is at least 16 high and its name area 3 less: in the window, 16 gives 13 for the names
  // and a band of 16, or 64 with diagrams.
  const int32_t rangee = std::max<int32_t>((*score)->chordGridRowHeight, 16);
  const int32_t h = pageMode ? DocToScreen(rangee - 3) : rangee - 3;
  const int32_t hDiagramme = DocToScreen(kDiagramme);
  const int16_t hauteur = C16(pageMode ? DocToScreen(rangee) + (diagrammes ? hDiagramme : 0)
                                       : rangee + (diagrammes ? kDiagramme : 0));
  const int16_t police = GetPortTextFont(), face = GetPortTextFace();
  const float taille = GetPortTextSizeF();
  RgnHandle avant = NewRgn();
  GetClip(avant);
  PenNormal();
  const RGBColor noir{0, 0, 0}, blanc{0xFFFF, 0xFFFF, 0xFFFF};
  const int16_t bouton = IsIconeZoomAffichee() ? 24 : 12;
  if (title) {
    const Rect menu{band->top, band->left, band->bottom, C16(band->left + bouton)};
    if (Rencontre(menu, clip)) {
      RGBForeColor(&blanc);
      PaintRect(&menu);
      DessinePicture(&menu, kIconeMenuGrille, true);
    }
    const Rect libelle{C16(band->top + 2), C16(menu.right + 3), C16(band->bottom - 1),
                       C16(band->left + bouton + (*score)->widestHeader)};
    if (Rencontre(libelle, clip)) {
      RGBForeColor(&noir);
      TextFont(GetInterfaceFontNum());
      TextSize(9);
      TextFace(1);
      Texte(GetChaineMessage(kMessageTitreGrille), libelle.left, libelle.top + 10);
    }
  }
  // The cells stay right of the header column (a page's band is the system's width), inside
  // the clip.
  Rect cases{band->top, C16(pageMode ? band->left : band->left + bouton + (*score)->widestHeader), band->bottom,
             band->right};
  // With no common area the rectangle is emptied, so every later cut fails and no cell is drawn.
  if (clip != nullptr && !SectRect(&cases, clip, &cases)) cases = Rect{0, 0, 0, 0};
  // Limits drawing to the part of r inside the cell area. On false the clip is untouched; after
  // true the caller must put the saved clip back before the next step.
  auto coupe = [&cases](const Rect& r) {
    Rect dedans{};
    if (!SectRect(&r, &cases, &dedans)) return false;
    ClipRect(&dedans);
    return true;
  };
  const int32_t m0 = std::max(GetMesureAtTemps(score, from), 0);
  // A page's bars follow each other from the system's left edge.
  const int32_t decalage = pageMode ? band->left - GetXDebutMesure(score, m0) : XFenetreDeXScore(doc, 0);
  auto xMesure = [&](int32_t m) {
    return int64_t{pageMode ? GetXDebutMesure(score, m) : BarStartX(score, m)} + decalage;
  };
  // The upper limit keeps the loop on bars the grid has; an empty grid gives -1 and the loop does
  // not run.
  const int32_t m1 = std::min(std::max(GetMesureAtTemps(score, to), m0), int32_t{(*score)->chordGridCount} - 1);
  for (int32_t m = m0; m <= m1; ++m) {
    // A page's cell starts at its bar's notes (past a system's clef and key); the cells end at
    // the next bar's start, its notes less their offset.
    const int64_t gauche = pageMode ? int64_t{GetXDebutNotesMesure(score, m)} + decalage : xMesure(m);
    Rect cellule{band->top, C16(gauche), band->bottom, C16(xMesure(m + 1))};
    if (cellule.right <= cellule.left || !coupe(cellule)) continue;
    if (pageMode) {
      // A page's cells are erased and set in by a point, without a frame.
      RGBForeColor(&blanc);
      PaintRect(&cellule);
      SetClip(avant);
      const int16_t point = C16(std::max<int32_t>(DocToScreen(1), 1));
      InsetRect(&cellule, point, point);
    } else {
      RGBForeColor(&noir);
      FrameRect(&cellule);
      SetClip(avant);
      // The slots painted white below would otherwise erase the frame.
      InsetRect(&cellule, 1, 1);
    }
    const CaseGrille* c = GetCaseGrille(score, m);
    // The count is held to kMaxAccordsCase before it is used as an index limit and a divisor.
    const int32_t t = std::clamp<int32_t>(c->count, 0, kMaxAccordsCase);
    if (t == 0) continue;
    // Whole division: three chords in a cell 100 wide get 33 each, and the last unit stays unused
    // at the right.
    const int32_t w = (cellule.right - cellule.left) / t;
    for (int32_t k = 0; k < t; ++k) {
      // The cell is fetched again for each chord and the chord copied, so the drawing below does
      // not rely on a pointer into the grid.
      const PartieAccord slot = GetCaseGrille(score, m)->chords[k];
      const int32_t fin = pageMode ? std::max<int32_t>(DocToScreen(1), 1) : 1;
      const Rect r{cellule.top, C16(cellule.left + k * w), C16(cellule.top + h), C16(cellule.left + (k + 1) * w - fin)};
      if (!coupe(r)) continue;
      RGBForeColor(&blanc);
      PaintRect(&r);
      const int32_t taille = f.chordGridStyle.size > 0 ? f.chordGridStyle.size : 12;
      SetTextStyle(f.chordGridStyle.font, slot.User ? 1 : 0, pageMode ? std::max<int32_t>(DocToScreen(taille), 1) : taille);
      RGBForeColor(&noir);
      // One byte longer than the field and zeroed, so a name that fills the field still ends with
      // a zero.
      char nom[sizeof slot.name + 1] = {};
      std::memcpy(nom, slot.name, sizeof slot.name);
      const int32_t largeur = CStringWidth(nom);
      int32_t x = (r.left + r.right - largeur) / 2;
      // Left-aligned names are centred over the width of the diagram when diagrams show, else set
      // 2 from the slot's edge.
      if (f.IsChordGridLeftAligned) x = diagrammes ? r.left + (hDiagramme - largeur) / 2 : r.left + 2;
      Texte(nom, x, r.bottom - (pageMode ? DocToScreen(2) : 2));
      SetClip(avant);
      // In the window a line separates a chord from the one before it. It takes its own cut
      // because it runs the full height of the band, past the name area.
      if (!pageMode && k > 0 && coupe(Rect{cellule.top, r.left, C16(cellule.top + hauteur), C16(r.left + 1)})) {
        MoveTo(r.left, cellule.top);
        LineTo(r.left, C16(cellule.top + hauteur - 1));
        SetClip(avant);
      }
      if (!diagrammes) continue;
      Rect d{C16(r.top + h), C16(r.left + 1), C16(r.top + h + hDiagramme), C16(r.right - 1)};
      if (f.IsChordGridLeftAligned) {
        d.left = C16(r.left + DocToScreen(2));
        // The diagram keeps its full 48 points here, even in a narrower slot; the cut below only
        // limits it to the cell area.
        d.right = C16(r.left + DocToScreen(2 + kDiagramme));
      } else if (d.right - d.left > hDiagramme) {
        const int32_t milieu = (r.left + r.right) / 2;
        d.left = C16(milieu - hDiagramme / 2);
        d.right = C16(d.left + hDiagramme);
      }
      if (!coupe(d)) continue;
      DiagrammeCase(score, slot, d);
      SetClip(avant);
    }
  }
  // The loop leaves a cell only with continue, so this point is always reached once the region
  // exists, and the region is disposed.
  SetClip(avant);
  DisposeRgn(avant);
  TextFont(police);
  TextFace(face);
  TextSize(taille);
  return hauteur;
}
