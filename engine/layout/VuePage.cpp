/*
 * Computes where the pages of the layout and their items stand in the window, and paints them
 * there. Placing turns canvas coordinates into 16-bit window rectangles and stores them in the
 * page entries, items and staff lines. Drawing places again first, then paints the entries marked
 * as shown from those stored rectangles. Both work at the page scale, which overwrites the staves'
 * frames and screen values, so they save these before and put them back after. The mirror state is
 * likewise selected page by page and restored before the next page.
 */
#include "engine/layout/VuePage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/layout/AjustementPages.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// Rectangles of the page view are 16-bit: 32-bit canvas values clamp to -32767..32767.
int16_t C16(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32767L, 32767L)); }

float Zoom(PartitionHandle score) { return static_cast<float>((*score)->resolutionH); }

// In these two modes the scale comes from the page resolution alone, and neither the zoom nor the
// document scale counts.
bool ModeRendu(PartitionHandle score) {
  const int32_t m = GetVueMode(score);
  return m == 2 || m == 3;
}

// A document without this scroll bar counts as scrolled to 0.
int32_t DefilementH(DocumentPartition* doc) {
  return doc->barreDefilementH != nullptr ? GetControlValue(doc->barreDefilementH) : 0;
}
int32_t DefilementV(DocumentPartition* doc) {
  return doc->barreDefilementV != nullptr ? GetControlValue(doc->barreDefilementV) : 0;
}

void Zone(DocumentPartition* doc, Rect* out) { EngineZonePartition(doc, 15, out); }

// A canvas rectangle (left, right, top, bottom) moved by minus the scroll position, scaled
// and moved to the area's origin.
Rect VersEcran(DocumentPartition* doc, const int32_t r[4], float echelle, const Rect& zone) {
  // The horizontal bar counts in steps of echelleDefilement canvas units, the vertical one in
  // single units: a value of 10 with a step of 4 means 40 units. MontrePage divides by the same
  // step when it sets the bar.
  const double dh = static_cast<double>(DefilementH(doc)) * doc->metriquesPages.echelleDefilement;
  const double dv = DefilementV(doc);
  // The source order is left, right, top, bottom; Rect wants top, left, bottom, right. Unscrolled,
  // {100, 700, 50, 850} at scale 0.5 in an area whose corner is top 20, left 10 gives top 45, left
  // 60, bottom 445, right 360.
  return Rect{C16((r[2] - dv) * echelle + zone.top), C16((r[0] - dh) * echelle + zone.left),
              C16((r[3] - dv) * echelle + zone.top), C16((r[1] - dh) * echelle + zone.left)};
}

// The staves' frames and screen values, which placing and drawing change for a while.
struct MetriquesPortees {
  // Both vectors are indexed by staff index and have the same length.
  std::vector<Rect> frames;
  std::vector<FormesBandePortee> formes;
};

MetriquesPortees SauveMetriques(PartitionHandle score) {
  MetriquesPortees m;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle p = (*score)->staves[i];
    // A null staff still gets a blank entry, otherwise the later staves would take back their
    // neighbour's values.
    m.frames.push_back(p != nullptr ? (*p)->frame : Rect{});
    m.formes.push_back(p != nullptr ? (*p)->formesBande : FormesBandePortee{});
  }
  return m;
}

// Works by index, so the order of the staves must not change between saving and restoring. The
// double bound copes with a staff count that has grown or shrunk meanwhile.
void RestaureMetriques(PartitionHandle score, const MetriquesPortees& m) {
  for (int16_t i = 0; i < (*score)->staffCount && static_cast<size_t>(i) < m.frames.size(); ++i) {
    PorteeHandle p = (*score)->staves[i];
    if (p == nullptr) continue;
    (*p)->frame = m.frames[static_cast<size_t>(i)];
    (*p)->formesBande = m.formes[static_cast<size_t>(i)];
  }
}

// The staves stacked from the area's top, for laying them out at the page view's scale.
void EmpilePortees(PartitionHandle score, const Rect& zone) {
  Rect courant{static_cast<int16_t>(-zone.top), static_cast<int16_t>(-zone.left), 0, 32767};
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle p = (*score)->staves[i];
    // A hidden staff takes no room and keeps the frame it had.
    if (p == nullptr || !(*p)->shown) continue;
    Rect r = courant;
    r.bottom = C16(static_cast<double>(r.top) + (*p)->staffHeight);
    (*p)->frame = r;
    // A staff joined to the next leaves the top where it is, so the next one is laid over it: with
    // heights 60 (joined) and 80, both start at the same top and the third staff starts 80 lower.
    if (!(*p)->joinToNext) courant.top = r.bottom;
  }
}

// Expects the view scale to be set already, since measure positions and DocToScreen lengths are
// mixed here with frames scaled by `contenu`.
void PlaceItems(DocumentPartition* doc, int32_t page, float contenu) {
  PartitionHandle score = doc->currentScore;
  bool miroirAvant = false;
  // The selection returns the previous state in two parts, and the RestaureMiroir call at the end
  // needs both. An early return in this function would leave the page's mirror state active.
  const int16_t somme = SelectMiroirEntree(score, page, &miroirAvant);
  Point o{};
  GetOriginePage(doc, page, &o);
  // Room for the closing bar line, drawn right of its x at the current zoom.
  const int16_t fin = static_cast<int16_t>(
      std::max<int32_t>(1, GetGraphicSetupCourant()->BreakSymbolThinLineThickNess * GetZoomResolution() / 288));
  const int32_t n = NbItemsPage(score, page);
  for (int32_t i = 0; i < n; ++i) {
    ItemMiseEnPage* it = GetItemPage(score, page, i);
    if (it == nullptr) continue;
    Rect r = it->frame;
    ScaleRect16(&r, contenu);
    OffsetRect(&r, o.h, o.v);
    if (it->kind == ItemSysteme) {
      // A system's width is taken from its measures' positions and not from the scaled frame, so
      // that it ends where its last bar does: measures from x 200 to 950 with left 40 and fin 1
      // give right 791.
      const int32_t large = GetXDebutMesure(score, it->endMeasure) - GetXDebutMesure(score, it->firstMeasure);
      r.right = C16(static_cast<double>(r.left) + large + fin);
    }
    // Stored before mirroring, because RectMiroir changes r in place and displayFrame is meant to
    // hold the mirrored rectangle.
    it->unmirroredFrame = r;
    if (IsDessinMiroir()) RectMiroir(&r);
    it->displayFrame = r;
    if (it->kind != ItemSysteme) continue;
    const int32_t lignes = NbLignesItem(it);
    if (lignes <= 0) continue;
    const LignePorteeMiseEnPage* premiere = GetLigneItem(it, 0);
    double haut = it->displayFrame.top + contenu * (premiere->area.top - it->frame.top);
    for (int32_t k = 0; k < lignes; ++k) {
      LignePorteeMiseEnPage* l = GetLigneItem(it, k);
      l->displayArea = Rect{C16(haut), it->displayFrame.left, C16(haut + DocToScreen(l->height)), it->displayFrame.right};
      // Must follow the assignment of displayArea, from whose top the name's height is worked out.
      PlaceNomLignePortee(doc, it, l);
      // Lines that share their place leave `haut` unchanged, so the next line gets the same top.
      if (!l->sharesLine) haut += DocToScreen(l->height);
    }
  }
  RestaureMiroir(somme, miroirAvant);
}

}  // namespace

float EchelleCanevasPages(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0.0f;
  PartitionHandle score = doc->currentScore;
  if (ModeRendu(score)) return static_cast<float>((*score)->resolutionV) / 72.0f;
  // The divisor is 72 x 72, so a zoom of 72 at a resolution of 72 gives a scale of 1.
  return Zoom(score) * GetResolutionVue(score) / 5184.0f;
}

float EchelleContenuPages(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0.0f;
  if (ModeRendu(doc->currentScore)) return EchelleCanevasPages(doc);
  return EchelleCanevasPages(doc) * doc->documentScale;
}

void GetOriginePage(DocumentPartition* doc, int32_t page, Point* out) {
  if (out == nullptr) return;
  *out = Point{0, 0};
  // The output is already (0, 0) here, and that is also what an unknown page gives.
  if (doc == nullptr || doc->currentScore == nullptr || ModeRendu(doc->currentScore)) return;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(doc->currentScore, page);
  if (e == nullptr) return;
  Rect zone{};
  Zone(doc, &zone);
  const Rect r = VersEcran(doc, e->canvasPrintable, EchelleCanevasPages(doc), zone);
  *out = Point{r.top, r.left};
}

void PlaceMiseEnPageVue(DocumentPartition* doc, bool visibleOnly) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  // The layout is brought up to date before calculations are suspended; from there to
  // ReprendCalculs the entries are filled from one fixed layout. No return may be added in
  // between, or calculations stay suspended.
  RecalculePartition(score, RecalculHorizontal | RecalculPages);
  SuspendCalculs(score);
  const float canevas = EchelleCanevasPages(doc);
  const float contenu = EchelleContenuPages(doc);
  Rect zone{};
  Zone(doc, &zone);
  const MetriquesPortees avant = SauveMetriques(score);
  EmpilePortees(score, zone);
  // In modes 0 and 1 the zoom cancels out: with zoom 144, resolution 36 and document scale 0.5,
  // `contenu` is 0.5 and the view scale 0.25, that is 36 x 0.5 / 72. A zoom of 0 would divide by
  // zero, so the scale then stays as it is.
  if (Zoom(score) > 0) SetViewScale(score, contenu * 72.0f / Zoom(score));
  SetZoomFromView(score);
  RecalculePortees(score);
  const bool rendu = ModeRendu(score);
  const int32_t pages = NbEntreesTablePages(score);
  for (int32_t p = 0; p < pages; ++p) {
    EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    const Rect papier = VersEcran(doc, e->canvasPage, canevas, zone);
    Rect x{};
    // A page left out keeps its old rectangles, so code that reads them has to test `shown` first,
    // as DessineVuePage does.
    if (visibleOnly && !SectRect(&papier, &zone, &x)) {
      e->shown = 0;
      continue;
    }
    e->shown = 1;
    e->drawnPage = papier;
    Rect origine = VersEcran(doc, e->canvasPrintable, canevas, zone);
    // In modes 2 and 3 the printable area is pushed onto the corner of the score area, which
    // cancels the scroll position.
    if (rendu) OffsetRect(&origine, static_cast<int16_t>(zone.left - origine.left), static_cast<int16_t>(zone.top - origine.top));
    e->drawnCanvas = origine;
    // The printable rectangle is in layout units, left, right, top, bottom, relative to the canvas
    // origin: with origin left 60, a right edge of 500 at scale 0.75 lands on 435.
    e->drawnPrintable = Rect{C16(origine.top + e->printable[2] * static_cast<double>(contenu)),
                             C16(origine.left + e->printable[0] * static_cast<double>(contenu)),
                             C16(origine.top + e->printable[3] * static_cast<double>(contenu)),
                             C16(origine.left + e->printable[1] * static_cast<double>(contenu))};
    PlaceItems(doc, p, contenu);
  }
  RestaureMetriques(score, avant);
  ReprendCalculs(score);
}

void PlaceNomLignePortee(DocumentPartition* doc, const ItemMiseEnPage* it, LignePorteeMiseEnPage* l) {
  if (doc == nullptr || doc->currentScore == nullptr || it == nullptr || l == nullptr) return;
  // Cleared before the tests, so that a line whose name is not shown never keeps an area from an
  // earlier placing.
  l->nameArea = Rect{0, 0, 0, 0};
  l->nameHandlesOnly = 0;
  PartitionHandle score = doc->currentScore;
  if (l->staff < 0 || l->staff >= (*score)->staffCount || (*score)->staves[l->staff] == nullptr) return;
  PorteeHandle staff = (*score)->staves[l->staff];
  const int16_t mode = (*staff)->fichier.TitlePrintMode;
  const bool montre = mode == 2 || (mode == 1 && it->firstSystem);
  if (!montre && !(doc->fichier.IsDisplayControlHandles && GetVueMode(score) == 1)) return;
  // Centred on the staff's middle line, half its line spacings above the bottom line.
  const float interlignes = (*staff)->kind == TypePorteePlainChant ? 3.0f : 4.0f;
  const int32_t milieu = l->displayArea.top + DocToScreen(l->baseLine) -
                         static_cast<int32_t>(std::lround(interlignes * DocToScreenF(EchelleModelePortee(staff)) / 2));
  int16_t angle = 0;
  CalculeRectNomPortee(staff, it, C16(milieu), static_cast<int8_t>((*staff)->fichier.TitleAlignment), &l->nameArea,
                       &angle);
  l->nameHandlesOnly = montre ? 0 : 1;
}

void ResynchroniseEchellePageVue(DocumentPartition* doc, int32_t flag) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  const int32_t mode = GetVueMode(doc->currentScore);
  if (mode < 1 || mode > 3) return;
  // Has to come before the placing, which multiplies the contents by the document scale.
  doc->documentScale = doc->metriquesPages.echellePage;
  PlaceMiseEnPageVue(doc, flag != 0);
}

void RafraichitPlacementPages(DocumentPartition* doc) { ResynchroniseEchellePageVue(doc, 1); }

void DessineVuePage(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const bool poignees = doc->fichier.IsDisplayControlHandles != 0;
  // `figees` holds the setting to put back at the end. With the control handles shown the setting
  // is left alone, without them it is turned off for this drawing.
  const bool figees = poignees ? MaterialiserNotesFigees() : SetMaterialiserNotesFigees(false);
  // Fills `shown` and the rectangles read by the page loop below.
  ResynchroniseEchellePageVue(doc, 1);
  const MetriquesPortees avant = SauveMetriques(score);
  RGBColor bureau{};
  GetCouleurBureau(&bureau);
  Rect zone{};
  Zone(doc, &zone);
  if (doc->peindreFondBureau) {
    // The desk is shifted by the same canvas distance as the pages, so its picture scrolls with
    // them. It is painted on request, and the request is cleared once served.
    const int32_t h = static_cast<int32_t>(DefilementH(doc) * doc->metriquesPages.echelleDefilement);
    RappelsPage().bureau(IdPictBureau(), &bureau, static_cast<int16_t>(-h), static_cast<int16_t>(-DefilementV(doc)),
                         &zone);
    doc->peindreFondBureau = 0;
  }
  const float contenu = EchelleContenuPages(doc);
  if (Zoom(score) > 0) SetViewScale(score, contenu * 72.0f / Zoom(score));
  SetZoomFromView(score);
  RecalculePortees(score);
  if (IsEngraverActif(score, nullptr) && (*score)->engraverData == nullptr) RecalculeEspacementGraveur(doc);
  const int32_t pages = NbEntreesTablePages(score);
  for (int32_t p = 0; p < pages; ++p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    if (e == nullptr || !e->shown) continue;
    // A copy, because the entry is looked up again after DessinePage while the paper rectangle is
    // still wanted.
    const Rect papier = e->drawnPage;
    RappelsPage().fondDocument(doc, &papier);
    ForeColor(33);
    PenNormal();
    FrameRect(&papier);
    // The shadow, g wide below and right of the paper, darkest next to it.
    const int32_t g = DocToScreen(8);
    // With g = 8, k runs from 8 to 15 and d from 0 to 7: the colour goes from half the desk's to
    // 15/16 of it while the line moves away from the paper. When g is 0 the loop does not run, so
    // nothing is divided by zero.
    for (int32_t k = g; k < 2 * g; ++k) {
      const int32_t d = k - g;
      RGBColor c{static_cast<uint16_t>(bureau.red * k / (2 * g)), static_cast<uint16_t>(bureau.green * k / (2 * g)),
                 static_cast<uint16_t>(bureau.blue * k / (2 * g))};
      RGBForeColor(&c);
      // One bent line per step: down, along the bottom, up the right side and back to the paper.
      // It starts 2g - d in from the paper's corners, so the shadow's ends widen as it fades.
      MoveTo(static_cast<int16_t>(papier.left + 2 * g - d), papier.bottom);
      LineTo(static_cast<int16_t>(papier.left + 2 * g - d), static_cast<int16_t>(papier.bottom + d));
      LineTo(static_cast<int16_t>(papier.right + d), static_cast<int16_t>(papier.bottom + d));
      LineTo(static_cast<int16_t>(papier.right + d), static_cast<int16_t>(papier.top + 2 * g - d));
      LineTo(papier.right, static_cast<int16_t>(papier.top + 2 * g - d));
    }
    ForeColor(33);
    bool miroirAvant = false;
    const int16_t somme = SelectMiroirEntree(score, p, &miroirAvant);
    DessinePage(doc, static_cast<int16_t>(p + 1), static_cast<int16_t>(p + 1), static_cast<int16_t>(pages));
    // Drawing the page may have changed the table of entries, so the old pointer is not used
    // again. If the entry is gone the loop stops, after the mirror state is put back; the frames
    // and the frozen notes are still restored below.
    e = GetEntreeMiseEnPage(score, p);
    if (e == nullptr) {
      RestaureMiroir(somme, miroirAvant);
      break;
    }
    if (poignees) {
      RappelsPage().poigneesPage(doc, p);
      if (doc->pageDimensions) RappelsPage().cotesPage(doc, p);
      PaletteForeColor(236);
      PenNormal();
      FrameRect(&e->drawnPrintable);
      ForeColor(33);
    } else if (doc->pageDimensions) {
      RappelsPage().cotesPage(doc, p);
    }
    RestaureMiroir(somme, miroirAvant);
  }
  RestaureMetriques(score, avant);
  SetMaterialiserNotesFigees(figees);
}

RgnHandle ClipZoneDocument(DocumentPartition* doc) {
  // Without a document the clip is empty and nothing gets drawn. The caller passes the returned
  // region to PopClip in every case.
  Rect zone{};
  if (doc != nullptr) Zone(doc, &zone);
  return PushClipRect(&zone);
}

RgnHandle ClipItemPage(DocumentPartition* doc, int32_t page, int32_t item) {
  Rect zone{};
  if (doc != nullptr) Zone(doc, &zone);
  const ItemMiseEnPage* it = doc != nullptr && doc->currentScore != nullptr ? GetItemPage(doc->currentScore, page, item) : nullptr;
  Rect r{};
  // When the item does not exist, r stays empty and so does the clip.
  if (it != nullptr) SectRect(&zone, &it->displayFrame, &r);
  return PushClipRect(&r);
}

void MontrePage(DocumentPartition* doc, int32_t page) {
  if (doc == nullptr || doc->currentScore == nullptr || GetVueMode(doc->currentScore) != 1) return;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(doc->currentScore, page);
  if (e == nullptr) return;
  // At least 1, which also avoids a division by zero. A page at canvas x 1200 with a step of 4
  // sets the bar to 300, which VersEcran turns back into 1200.
  const float echelle = std::max(doc->metriquesPages.echelleDefilement, 1.0f);
  if (doc->barreDefilementH != nullptr)
    SetControlValue(doc->barreDefilementH, static_cast<int32_t>(static_cast<float>(e->canvasPage[0]) / echelle));
  if (doc->barreDefilementV != nullptr) SetControlValue(doc->barreDefilementV, e->canvasPage[2]);
  InvalideZoneModesVue(doc, 15);
  RafraichitPalettesModePage(doc);
}

void DessineSymboleFantomePage(DocumentPartition* doc, PorteeHandle staff, int32_t point, int32_t start,
                               int32_t measure, EvenementRecord* symbol, int16_t link) {
  if (doc == nullptr || doc->currentScore == nullptr || staff == nullptr || symbol == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if ((*staff)->ops.dessineSymboles == nullptr || (*score)->measureCount <= 0) return;
  const int32_t m = std::clamp<int32_t>(measure, 0, (*score)->measureCount - 1);
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      // endMeasure is excluded: a system from 4 to 8 holds measures 4 to 7.
      if (it == nullptr || it->kind != ItemSysteme || m < it->firstMeasure || m >= it->endMeasure) continue;
      const LignePorteeMiseEnPage* ligne = nullptr;
      for (int32_t k = 0; k < NbLignesItem(it) && ligne == nullptr; ++k)
        if (GetLigneItem(it, k)->staff >= (*staff)->index) ligne = GetLigneItem(it, k);
      if (ligne == nullptr) return;
      // The staff stands on the line for the time of the drawing; the symbol takes the x of
      // its start time on the system (the staff drawing places it from there).
      const Rect cadre = (*staff)->frame;
      const int16_t base = (*staff)->formesBande.ligneBaseEcran;
      const Rect zone = ligne->displayArea;
      const int16_t ligneBase = C16(DocToScreen(ligne->baseLine));
      // Turns a score x into a window x: subtracting the x of the system's first measure leaves
      // the distance from its left edge.
      const int32_t x0 = it->displayFrame.left - GetXDebutMesure(score, it->firstMeasure);
      const int32_t x = x0 + GetXOfTemps(score, start), xMesure = x0 + GetXDebutMesure(score, m);
      // The vertical coordinate is the signed low half of the packed point: a low half of 0xFFFE
      // reads as -2.
      const int32_t y = static_cast<int16_t>(point & 0xFFFF);
      const int32_t haut = (*staff)->kind == TypePorteeBatterie
                               ? y - DocToScreen(2)
                               : y - static_cast<int32_t>((*staff)->metriquesVue.largeurTete / 2);
      (*staff)->frame = zone;
      (*staff)->formesBande.ligneBaseEcran = ligneBase;
      (*staff)->ops.dessineSymboles(staff, x, xMesure, symbol, start, 0, 1, m, link, haut, 0);
      (*staff)->frame = cadre;
      (*staff)->formesBande.ligneBaseEcran = base;
      // Stops at the first system that holds the measure, so the symbol is drawn once.
      return;
    }
  }
}

void FlashMesurePage(DocumentPartition* doc, int32_t measure) {
  if (doc == nullptr || doc->currentScore == nullptr || GetVueMode(doc->currentScore) != 1) return;
  PartitionHandle score = doc->currentScore;
  // The flash shows the layout as it stands: no relayout may move the items meanwhile.
  SuspendCalculs(score);
  const int32_t page = EntreeDeMesure(score, measure);
  const int32_t n = NbItemsPage(score, page);
  for (int32_t i = 0; i < n; ++i) {
    const ItemMiseEnPage* trouve = GetItemPage(score, page, i);
    if (trouve == nullptr || trouve->kind != ItemSysteme || measure < trouve->firstMeasure ||
        measure >= trouve->endMeasure)
      continue;
    const ItemMiseEnPage it = *trouve;
    const int32_t x0 = GetXDebutMesure(score, it.firstMeasure);
    // The bar ends where the next one starts. With the system's first bar at x 200 and this one
    // from 350 to 500, a left edge of 40 gives 190 to 340.
    Rect r{it.displayFrame.top, C16(it.displayFrame.left + GetXDebutMesure(score, measure) - x0),
           it.displayFrame.bottom, C16(it.displayFrame.left + GetXDebutMesure(score, measure + 1) - x0)};
    if (IsDessinMiroir()) RectMiroir(&r);
    RgnHandle avant = ClipZoneDocument(doc);
    // The number of waits must stay even: each one follows an inversion, and an odd number would
    // leave the bar inverted.
    static const int32_t kAttentes[8] = {40, 20, 10, 5, 2, 1, 0, 0};
    for (int32_t attente : kAttentes) {
      InvertRect(&r);
      PollEventsAndDelay(attente);
    }
    PopClip(avant);
    break;
  }
  // The search leaves its loop by `break`, not by a return, so calculations resume whether or not
  // the measure was found.
  ReprendCalculs(score);
}
