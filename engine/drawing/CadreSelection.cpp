/*
 * Keeps one selection frame on screen, held in file-level state: its pane, its shape as either a
 * region or a list of rectangles, and an optional callback with its data. The frame is drawn in
 * exclusive-or, so drawing it a second time removes it. Each replacement therefore draws the old
 * frame again, frees the state, stores the new shape and draws that. The renewal flag is set when
 * a frame is shown or asked for again, and ExpireCadreSelection removes a frame whose flag is 0.
 * CadresSelectionPortees stands apart and uses none of this state.
 */
#include "engine/drawing/CadreSelection.h"

#include <cmath>
#include <cstring>

#include "engine/drawing/RegionsTemps.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kModeXorMotif = 10;

// Null here means that no frame is shown; the other fields count only while it is set.
DocumentPartition* docCadre = nullptr;
// When this is set the frame is a region and listeCadre is null; otherwise the list is drawn. Both
// are owned here.
RgnHandle regionCadre = nullptr;
ListeRects listeCadre = nullptr;
TraceCadre traceCadre = nullptr;
// A private copy of the caller's data, because the callback runs again when the frame is erased,
// perhaps long after the caller's own data has gone.
Ptr donneesCadre = nullptr;
uint8_t cadreRenouvele = 0;

// Frees without touching the screen. A visible frame must be toggled off first, since its shape is
// lost here and the pixels could no longer be undone. The pointers are cleared, so a second call
// does nothing.
void LibereEtat() {
  if (listeCadre != nullptr) LibereListeRects(listeCadre);
  if (regionCadre != nullptr) DisposeRgn(regionCadre);
  if (donneesCadre != nullptr) IxelDisposePtr(donneesCadre);
  listeCadre = nullptr;
  regionCadre = nullptr;
  donneesCadre = nullptr;
  traceCadre = nullptr;
  docCadre = nullptr;
}

// The frame is forgotten, not erased: its window may be gone.
void ResetCadreSelection() {
  LibereEtat();
  cadreRenouvele = 0;
}
[[maybe_unused]] const bool kCadreSelectionReset = RegisterStateReset(StateLayer::kEngine, ResetCadreSelection);

// A null list or a failed copy gives a new empty list instead.
ListeRects CopieListe(ListeRects liste) {
  ListeRects copie = liste != nullptr ? IxelHandToHand(liste, FourCC("fcs1")) : nullptr;
  return copie != nullptr ? copie : NouvelleListeRects();
}

// Removes the current frame and shows the new region or list in its place.
void RemplaceCadre(DocumentPartition* pane, RgnHandle region, ListeRects liste) {
  if (docCadre != nullptr) DessineCadreSelection();
  LibereEtat();
  cadreRenouvele = 0;
  if (pane == nullptr) {
    if (region != nullptr) DisposeRgn(region);
    if (liste != nullptr) LibereListeRects(liste);
    return;
  }
  regionCadre = region;
  listeCadre = liste;
  docCadre = pane;
  DessineCadreSelection();
  cadreRenouvele = 1;
}

// The rectangle turned by angle degrees around its centre, counter-clockwise on the screen as
// turned outlines and text are, one region row per pixel row.
RgnHandle RegionRectangleTourne(const Rect* r, int16_t angle) {
  // A point to the right of the centre goes up for a positive angle, as y grows downwards. A
  // rectangle 20 wide and 10 high at the origin, turned by 90, has its centre at (10, 5) and comes
  // to span x 5 to 15 and y -5 to 15.
  double a = angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  double cx = (r->left + r->right) / 2.0, cy = (r->top + r->bottom) / 2.0;
  double px[4], py[4];
  const double hx[4] = {r->left - cx, r->right - cx, r->right - cx, r->left - cx};
  const double hy[4] = {r->top - cy, r->top - cy, r->bottom - cy, r->bottom - cy};
  double haut = 1e9, bas = -1e9;
  for (int i = 0; i < 4; i++) {
    px[i] = cx + hx[i] * c + hy[i] * s;
    py[i] = cy - hx[i] * s + hy[i] * c;
    haut = std::fmin(haut, py[i]);
    bas = std::fmax(bas, py[i]);
  }
  RgnHandle region = NewRgn();
  RgnHandle rangee = NewRgn();
  if (region == nullptr || rangee == nullptr) {
    if (rangee != nullptr) DisposeRgn(rangee);
    return region;
  }
  for (int32_t y = static_cast<int32_t>(std::floor(haut)); y < static_cast<int32_t>(std::ceil(bas)); y++) {
    // Each row is sampled at its middle. The half-open test counts a corner lying exactly on that
    // height for one of its edges only and passes over horizontal edges, so the division below
    // never meets a zero height.
    double yc = y + 0.5, gauche = 1e9, droite = -1e9;
    for (int i = 0; i < 4; i++) {
      int j = (i + 1) % 4;
      if ((py[i] <= yc && py[j] > yc) || (py[j] <= yc && py[i] > yc)) {
        double x = px[i] + (yc - py[i]) * (px[j] - px[i]) / (py[j] - py[i]);
        gauche = std::fmin(gauche, x);
        droite = std::fmax(droite, x);
      }
    }
    // A row that crosses no edge still has its starting extremes and is skipped, as is one of no
    // width.
    if (droite <= gauche) continue;
    SetRectRgn(rangee, static_cast<int16_t>(std::lround(gauche)), static_cast<int16_t>(y),
               static_cast<int16_t>(std::lround(droite)), static_cast<int16_t>(y + 1));
    UnionRgn(region, rangee, region);
  }
  DisposeRgn(rangee);
  return region;
}

// Carries the callback and its data through the single user pointer of the list walk.
struct Trace {
  TraceCadre trace;
  void* data;
};

bool TraceRect(Rect* r, void* user) {
  const Trace* t = static_cast<const Trace*>(user);
  if (t->trace != nullptr)
    t->trace(r, t->data);
  else
    FrameRect(r);
  return true;
}

}  // namespace

// Showing and erasing are this same call, so shape, callback, data and clip must be the same both
// times, or stray pixels remain. The pen is left normal, not as the caller had it.
void DessineCadreSelection() {
  if (docCadre == nullptr) return;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  SetPortDocument(docCadre);
  RgnHandle clip = NewRgn();
  if (clip != nullptr) GetClip(clip);
  Rect zone;
  ZonePartition(docCadre, 0, &zone);
  ClipRect(&zone);
  PenNormal();
  PenMode(kModeXorMotif);
  PenPat(gPatGray);
  if (regionCadre != nullptr) {
    FrameRgn(regionCadre);
  } else {
    Trace t{traceCadre, donneesCadre};
    ParcourtListeRects(listeCadre, TraceRect, &t);
  }
  PenNormal();
  if (clip != nullptr) {
    SetClip(clip);
    DisposeRgn(clip);
  }
  SetPort(garde);
}

// Only upright frames are compared with the one shown; a turned frame is erased and drawn again at
// each call.
void AfficheCadreSelection(DocumentPartition* pane, const Rect* r, int16_t angle) {
  if (pane == nullptr || r == nullptr) {
    RemplaceCadre(nullptr, nullptr, nullptr);
    return;
  }
  if (angle != 0) {
    RemplaceCadre(pane, RegionRectangleTourne(r, angle), nullptr);
    return;
  }
  ListeRects liste = NouvelleListeRectsAvec(r);
  if (pane == docCadre && listeCadre != nullptr && EgaliteListesRects(liste, listeCadre)) {
    cadreRenouvele = 1;
    LibereListeRects(liste);
    return;
  }
  RemplaceCadre(pane, nullptr, liste);
}

// A turned frame is outlined as a region, so trace and data are not used for it. When no rectangle
// or time range is found, the frame already shown stays.
void AfficheCadreObjet(DocumentPartition* pane, const LongRect* position, TraceCadre trace,
                       const void* data, int32_t dataSize, int16_t angle) {
  if (pane == nullptr || position == nullptr) return;
  if (angle != 0) {
    Rect r{};
    if (GetSymbolRect(pane, position, &r)) RemplaceCadre(pane, RegionRectangleTourne(&r, angle), nullptr);
    return;
  }
  // The bars of the object's time range, one frame each.
  ListeRects liste = NouvelleListeRects();
  if (TimeRangeToRegion(pane, position, liste)) AfficheListeCadres(pane, liste, trace, data, dataSize);
  LibereListeRects(liste);
}

void AfficheListeCadres(DocumentPartition* pane, ListeRects liste, TraceCadre trace,
                        const void* data, int32_t dataSize) {
  // Only pane and rectangles are compared: a renewed frame keeps the callback and data it was
  // first drawn with.
  if (pane != nullptr && pane == docCadre && listeCadre != nullptr &&
      EgaliteListesRects(liste, listeCadre)) {
    cadreRenouvele = 1;
    return;
  }
  // The old frame must be toggled off while its own list, callback and data still exist.
  if (docCadre != nullptr) DessineCadreSelection();
  LibereEtat();
  if (pane == nullptr) {
    cadreRenouvele = 0;
    return;
  }
  listeCadre = CopieListe(liste);
  docCadre = pane;
  traceCadre = trace;
  if (data != nullptr && dataSize > 0) {
    donneesCadre = IxelNewPtr(dataSize, FourCC("sele"));
    if (donneesCadre != nullptr) std::memcpy(donneesCadre, data, static_cast<size_t>(dataSize));
  }
  DessineCadreSelection();
  cadreRenouvele = 1;
}

void AfficheRegionCadre(DocumentPartition* pane, RgnHandle region) {
  RemplaceCadre(pane, region, nullptr);
}

void EffaceCadreSelection() {
  if (docCadre != nullptr) DessineCadreSelection();
  LibereEtat();
  cadreRenouvele = 0;
}

// For a frame whose pixels are already gone: toggling it then would draw it instead of removing
// it.
void OublieCadreSelection() {
  LibereEtat();
  cadreRenouvele = 0;
}

void ExpireCadreSelection() {
  if (cadreRenouvele == 0 && docCadre != nullptr) EffaceCadreSelection();
}

void GardeCadreSelection(uint8_t renewed) { cadreRenouvele = renewed; }

// No idle task calls `ExpireCadreSelection` and no redraw calls `EffaceCadreSelection` yet.
void EcartePaletteDuCadre(int16_t placement) {
  if (docCadre == nullptr) return;
  Rect r{0, 0, 0, 0};
  if (regionCadre != nullptr) {
    r = (*regionCadre)->rgnBBox;
  } else {
    for (int32_t i = 0; i < NbRectsListe(listeCadre); ++i) {
      const Rect* x = GetRectListe(listeCadre, i);
      if (x == nullptr) continue;
      // The first non-empty rectangle replaces r outright, so the zero rectangle it starts from is
      // not joined into the bounds.
      if (r.right <= r.left || r.bottom <= r.top) r = *x;
      else UnionRect(&r, x, &r);
    }
  }
  if (r.right <= r.left || r.bottom <= r.top) return;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  // The conversion to screen coordinates depends on the current port, so the frame's own port is
  // needed for both corners.
  SetPortDocument(docCadre);
  Point a{r.top, r.left}, b{r.bottom, r.right};
  LocalToGlobal(&a);
  LocalToGlobal(&b);
  SetPort(garde);
  const Rect global{a.v, a.h, b.v, b.h};
  const RappelsPaletteStylesTexte palette = MembresInstalles<RappelsPaletteStylesTexte>(TableRappelsPaletteStylesTexte());
  if (palette.ecarte != nullptr) palette.ecarte(&global, placement != 0);
}

DocumentPartition* GetDocumentCadre() { return docCadre; }

void CadresSelectionPortees(DocumentPartition* doc, void (*parPortee)(DocumentPartition* doc, PorteeRecord** staff)) {
  if (doc == nullptr || doc->currentScore == nullptr || parPortee == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if ((*score)->staves == nullptr) return;
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  RgnHandle clip = PushClipRect(&zone);
  PenState pen{};
  GetPenState(&pen);
  PenNormal();
  PaletteForeColor(CouleurSelectionDiscontinue());
  // The staves are read through the score handle at each turn, so no raw pointer is held across
  // parPortee. Empty slots are passed over.
  for (int16_t k = 0; k < (*score)->staffCount; ++k)
    if ((*score)->staves[k] != nullptr) parPortee(doc, (*score)->staves[k]);
  SetPenState(&pen);
  PaletteForeColor(1);
  PopClip(clip);
}
