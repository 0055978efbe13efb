/*
 * Draws the adjustment marks laid over a page in the page view, and the bar number labels of its
 * systems. The page entry gives the rectangles for the margin, title and band marks; a second pass
 * then marks each system's staves, bars and edges. Looking up a bar's rectangle may lay the pages
 * out again, so items and staff lines are copied before such a lookup and each system is found
 * again before it is marked. Labels also need those lookups, and they read the bar records afresh
 * for each bar.
 */
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/tools/page/PoigneesPage.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Tablature.h"
#include "engine/tools/EtiquettesMesures.h"
#include "engine/score/Document.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

int16_t C16(int32_t v) { return static_cast<int16_t>(v); }

// The page setup comes from the registered observer; when that answers false, the structure is
// filled with the defaults instead, so callers get a usable setup either way.
PageSetup ReglagesImpression(DocumentPartition* doc) {
  PageSetup ps{};
  if (!Observateurs().reglagesPageDocument(doc, 0, &ps)) InitReglagesPage(&ps, 0);
  return ps;
}

// The bar records the page view lays out by; null when there are none.
const MesureRecord* Mesures(PartitionHandle score, int32_t* count) {
  Handle t = nullptr;
  const int32_t vue = (*score)->viewKind;
  // Views 1 to 3 have their own table, and table 0 stands in when that one is null or the view is
  // of another kind. The pointer returned goes straight into the handle's block, so it must be
  // fetched again after anything that could rebuild the table.
  if (vue >= 1 && vue <= 3) t = (*score)->measureTables[vue];
  if (t == nullptr) t = (*score)->measureTables[0];
  *count = t != nullptr ? IxelGetHandleSize(t) / static_cast<int32_t>(sizeof(MesureRecord)) : 0;
  return t != nullptr ? reinterpret_cast<const MesureRecord*>(*t) : nullptr;
}

void Ligne(int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
  MoveTo(C16(h1), C16(v1));
  LineTo(C16(h2), C16(v2));
}

// The marks of one system's staves, bars and edges.
void MarquesSysteme(DocumentPartition* doc, const ItemMiseEnPage* it, const PageSetup& ps) {
  PartitionHandle score = doc->currentScore;
  // Copied before the bar lookups, which may lay the pages out again.
  std::vector<LignePorteeMiseEnPage> lignes;
  for (int32_t l = 0; l < NbLignesItem(it); ++l)
    if (const LignePorteeMiseEnPage* ligne = GetLigneItem(it, l)) lignes.push_back(*ligne);
  const ItemMiseEnPage systeme = *it;
  it = &systeme;
  Rect premiere{};
  // The staff marks stand at the right edge of the system's first bar; without a rectangle for
  // that bar they fall back to the right edge of the system.
  const bool aMesure = GetBarItemRect(doc, it->firstMeasure, &premiere, nullptr, false);
  const int32_t x = aMesure ? premiere.right : it->displayFrame.right;
  for (size_t l = 0; l < lignes.size(); ++l) {
    const LignePorteeMiseEnPage* ligne = &lignes[l];
    if (ligne->staff < 0 || ligne->staff >= (*score)->staffCount) continue;
    PorteeHandle staff = (*score)->staves[ligne->staff];
    if (staff == nullptr) continue;
    // The offsets of a staff line are in document units from the top of its area, while the area
    // is already in screen units, hence DocToScreen on the offsets only. With a top of 100 and a
    // base line that converts to 30, the icon goes at 100 - 4 + 30 = 126.
    const int32_t y0 = ligne->displayArea.top - 4;
    const bool visible = ligne->dollarOnly == 0;
    if (visible) {
      if (l == 0 && it->firstOnPage) DessineIcone32(85, C16(x), C16(y0));
      const bool partie = GetPartStaffRecord(staff) != nullptr;
      // A staff of kind 7 shows the base line mark only when bit 2 of its part record is set, but
      // its tablature mark whenever it has that record. On other kinds the base line mark is
      // unconditional.
      if ((*staff)->kind != 7) {
        DessineIcone32(96, C16(x), C16(y0 + DocToScreen(ligne->baseLine)));
        if (partie) DessineIcone32(127, C16(x), C16(y0 + DocToScreen(ligne->tablatureOffset)));
      } else if (partie) {
        if ((*GetPartStaffRecord(staff))->flags & 2) DessineIcone32(96, C16(x), C16(y0 + DocToScreen(ligne->baseLine)));
        DessineIcone32(127, C16(x), C16(y0 + DocToScreen(ligne->tablatureOffset)));
      }
      DessineIcone32(85, C16(x), C16(ligne->displayArea.bottom - 4));
      if ((*staff)->barNumbering.type != 0) DessineIcone32(126, C16(x), C16(y0 + DocToScreen(ligne->barNumbersLine)));
    }
    // This stands outside the visibility test, so a line with dollarOnly set still gets its lyrics
    // and chord marks.
    if ((*staff)->groupRole != 1) {
      if ((*staff)->lyricsFlag) DessineIcone32(124, C16(x), C16(y0 + DocToScreen(ligne->lyricsLine)));
      if ((*staff)->secondTextLine) DessineIcone32(125, C16(x), C16(y0 + DocToScreen(ligne->chordLine)));
    }
  }
  if (!ps.PrintRuler && IsPoigneesAffichees(score)) DessineEtiquettesMesures(doc, it);
  // Copied: the bar lookups may lay the pages out again.
  const Rect f = it->displayFrame;
  const int16_t debut = it->firstMeasure, fin = it->endMeasure;
  const bool dernier = it->lastSystem != 0;
  // endMeasure is exclusive: a system from 4 to 8 holds bars 4 to 7, and bar 7 is the one that
  // loses its end mark under JustifyBars.
  for (int32_t m = debut; m < fin; ++m) {
    Rect bande{};
    if (!GetBarItemRect(doc, m, &bande, nullptr, false)) continue;
    const bool miroir = IsDessinMiroir();
    if (miroir) OffsetRect(&bande, -4, 0);
    if (!(m == fin - 1 && ps.JustifyBars)) DessineIcone32(86, C16(bande.right - 4), C16(bande.bottom - 4));
    const int32_t espace = DocToScreen(GetEspaceFinMesure(score, m));
    const int32_t decalage = DocToScreen(GetDecalageNotesMesure(score, m));
    const int16_t y = C16(bande.bottom - 4);
    // Mirrored drawing swaps the sides the two distances are measured from. For a band from 100 to
    // 300, an end space of 10 and a notes offset of 20, the icons go at 284 and 116; mirrored, the
    // band first shifts to 96..296 and they go at 100 and 280.
    if (miroir) {
      DessineIcone32(87, C16(bande.left + espace - 6), y);
      DessineIcone32(87, C16(bande.right - decalage + 4), y);
    } else {
      DessineIcone32(87, C16(bande.right - espace - 6), y);
      DessineIcone32(87, C16(bande.left + decalage - 4), y);
    }
  }
  const int32_t milieu = (f.top + f.bottom) / 2;
  Ligne(f.left, f.top, f.left, f.bottom);
  DessineIcone32(336, C16(f.left - 4), C16(milieu - 4));
  // The right edge is marked only where justification applies to it, so the score's last system
  // needs JustifyLastSystem as well.
  if (ps.JustifyBars && (!dernier || ps.JustifyLastSystem)) {
    Ligne(f.right, f.top, f.right, f.bottom);
    DessineIcone32(336, C16(f.right - 4), C16(milieu - 4));
  }
}

}  // namespace

// The index i counts from 0 and the label from 1. For i = 4, a displayed number of 5 gives "5", 0
// or less gives "(5)", and 12 gives "12 (5)". Text longer than the buffer is cut by snprintf.
void TexteEtiquetteMesure(int32_t i, int32_t displayed, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  if (displayed == i + 1) std::snprintf(out, size, "%d", displayed);
  else if (displayed <= 0) std::snprintf(out, size, "(%d)", i + 1);
  else std::snprintf(out, size, "%d (%d)", displayed, i + 1);
}

void DessineEtiquettesMesures(DocumentPartition* doc, const ItemMiseEnPage* system) {
  if (doc == nullptr || doc->currentScore == nullptr || system == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const int16_t debut = system->firstMeasure, fin = system->endMeasure;
  const int16_t gauche = system->displayFrame.left;
  int16_t haut = system->displayFrame.top;
  for (int32_t i = debut; i < fin; ++i) {
    Rect r{};
    if (!GetBarItemRect(doc, i, &r, nullptr, true) || EmptyRect(&r)) continue;
    haut = r.top;
    int32_t n = 0;
    // The records are read after the rectangle lookup and not before the loop, because that lookup
    // may have replaced the table.
    const MesureRecord* m = Mesures(score, &n);
    if (m == nullptr || i >= n) continue;
    // The run of invisible bars after i gives the markers.
    int32_t j = i;
    while (j + 1 < n && m[j + 1].invisible != 0) ++j;
    const RGBColor texte{24576, 24576, 24576};
    const RGBColor fond{61440, 61440, 61440};
    const RGBColor cadre{40960, 40960, 40960};
    RGBForeColor(&texte);
    RGBBackColor(&fond);
    char etiquette[32];
    TexteEtiquetteMesure(i, m[i].DisplayedBarNumber, etiquette, sizeof etiquette);
    TextFont(GetInterfaceFontNum());
    TextSize(9);
    TextFace(0);
    const RGBColor blanc{65535, 65535, 65535};
    RGBForeColor(&blanc);
    PaintRect(&r);
    RGBForeColor(&texte);
    DessineTexteRect(etiquette, C16(std::strlen(etiquette)), &r, 1, 0);
    RGBForeColor(&cadre);
    FrameRect(&r);
    // The label's greys are replaced before the icons are drawn, so they do not carry over into
    // them.
    ForeColor(33);
    BackColor(30);
    bool marque = false;
    // The number comes from record i but this marker from record j. If bar 4 is followed by
    // invisible bars 5 and 6, the label shows bar 4 and the marker is read from bar 6.
    if (m[j].hasTarget) {
      DessineIcone32(844, C16(r.left + 3), C16(r.top + 2));
      marque = true;
    }
    const int16_t depart = (*score)->playStartMeasure;
    // A negative start bar means none. The icon moves 15 to the right when the target icon already
    // holds the corner.
    if (depart >= 0 && (depart == i || depart == j)) DessineIcone32(97, C16(r.left + (marque ? 15 : 0)), r.top);
    if (m[j].IsEndOfLine) DessineIcone32(95, C16(r.right - DocToScreen(16)), r.top);
    if (j > 0 && m[j - 1].DontBreakLine) DessineIcone32(391, C16(r.left - 8), r.top);
    if (m[j].IsEndOfPage) DessineIcone32(387, C16(r.right - DocToScreen(16)), r.top);
    if (m[j].IsSplitMultiRest) DessineIcone32(83, C16(r.right - DocToScreen(22)), r.top);
  }
  // One icon per system, level with the last bar that had a rectangle, or with the system's top if
  // none had.
  DessineIcone32(121, C16(gauche - 12), haut);
}

// Page numbers start at 1 and table entries at 0. The answer is 1 on every path, so it does not
// tell whether anything was drawn.
int16_t DessinePoigneesPage(DocumentPartition* doc, int16_t page) {
  if (doc == nullptr || doc->currentScore == nullptr) return 1;
  PartitionHandle score = doc->currentScore;
  const int32_t index = page - 1;
  if (index < 0 || index >= NbEntreesTablePages(score)) return 1;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, index);
  if (e == nullptr || !e->shown || e->items == nullptr) return 1;
  const PageSetup ps = ReglagesImpression(doc);
  const Rect p = e->drawnPage;
  Rect m = e->drawnPrintable;
  if (IsDessinMiroir()) RectMiroir(&m);
  PenNormal();
  PenPatGray();
  // The margins, in red.
  ForeColor(205);
  for (int32_t y : {m.top, m.bottom}) {
    Ligne(p.left, y, p.right, y);
    DessineIcone32(319, p.left, C16(y - 3));
    DessineIcone32(319, C16(p.right - 6), C16(y - 3));
  }
  for (int32_t x : {m.left, m.right}) {
    Ligne(x, p.top, x, p.bottom);
    DessineIcone32(319, C16(x - 3), C16(p.bottom - 7));
    DessineIcone32(319, C16(x - 3), p.top);
  }
  // Copied: the items may be laid out again while the systems' bars are looked up.
  const int32_t n = NbItemsPage(score, index);
  std::vector<ItemMiseEnPage> items;
  for (int32_t i = 0; i < n; ++i)
    if (const ItemMiseEnPage* it = GetItemPage(score, index, i)) items.push_back(*it);
  bool systemeVu = false;
  for (const ItemMiseEnPage& it : items) {
    const Rect& f = it.displayFrame;
    switch (it.kind) {
      case ItemSysteme:
        // Only the first system item on the page is considered, since systemeVu is set whether or
        // not the line is drawn. The line follows the edge where the music begins, which is the
        // right one when mirrored.
        if (!systemeVu && it.firstSystem) {
          const int32_t x = IsDessinMiroir() ? f.right : f.left;
          ForeColor(137);
          Ligne(x, p.top, x, f.bottom);
          DessineIcone32(320, C16(x - 3), p.top);
        }
        systemeVu = true;
        break;
      case ItemTitre:
      case ItemCompositeur:
      case ItemRemarques:
        ForeColor(69);
        FrameRect(&f);
        DessineIcone32(323, f.left, f.top);
        break;
      case ItemBandeHaut:
      case ItemBandeBas: {
        const bool haut = it.kind == ItemBandeHaut;
        const int16_t icone = haut ? 321 : 322;
        ForeColor(haut ? 341 : 409);
        FrameRect(&f);
        // The guides of a top band run down from the page's top to the band's top, and those of a
        // bottom band from 6 above the page's bottom to the band's bottom.
        const int32_t bord = haut ? p.top : p.bottom - 6;
        const int32_t zone = haut ? f.top : f.bottom;
        for (int32_t x : {f.right, f.left}) {
          Ligne(x, bord, x, zone);
          DessineIcone32(icone, C16(x - 3), C16(bord));
        }
        Ligne(f.right, zone, p.right, zone);
        DessineIcone32(icone, C16(p.right - 6), C16(zone - 3));
        break;
      }
      default: break;
    }
  }
  ForeColor(409);
  for (const ItemMiseEnPage& it : items)
    if (it.kind == ItemSysteme && it.staffLines != nullptr) {
      // The live item: its staff lines are read from it.
      for (int32_t i = 0; i < NbItemsPage(score, index); ++i) {
        const ItemMiseEnPage* vif = GetItemPage(score, index, i);
        // The item is matched by its first bar, as its position in the page can change after a new
        // layout. If no system starts at that bar any more, nothing is drawn for it.
        if (vif != nullptr && vif->kind == ItemSysteme && vif->firstMeasure == it.firstMeasure) {
          const ItemMiseEnPage copie = *vif;
          MarquesSysteme(doc, &copie, ps);
          break;
        }
      }
    }
  PenNormal();
  ForeColor(33);
  return 1;
}
