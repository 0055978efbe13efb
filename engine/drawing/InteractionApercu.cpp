/*
 * Turns a print preview page into something the mouse can edit. InteractionApercuPage clips to the
 * preview, reads the mouse and hands a redraw, hover or click to the framing, title or hit-testing
 * code. Layout items supply the positions, which a GeometrieApercu built afresh from the caller's
 * arguments converts to preview units. A click is tracked by a loop that lasts until the release,
 * then the distance goes back to page units and is written to the object's frame or to the staves'
 * measure events. Nothing is kept here between calls.
 */
#include "engine/drawing/InteractionApercu.h"

#include <algorithm>
#include <cmath>

#include "engine/drawing/Curseurs.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelDrag.h"

namespace {

constexpr int32_t kTailleMinObjet = 8;  // page units
constexpr int16_t kCoinRedimension = 8;  // preview units

// The clamp comes before the narrowing, so a far-off coordinate such as 40000.0 sticks at 32767
// instead of wrapping to a negative one.
int16_t Borne16(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32767L, 32767L)); }

// Turns a dragged distance into page units. Halves round away from zero, so opposite drags stay
// symmetrical: 3 at ratio 2.5 gives 8 and -3 gives -8.
int32_t Mise(int32_t units, float ratio) {
  return static_cast<int32_t>(std::lround(static_cast<double>(units) * static_cast<double>(ratio)));
}

// Adds in 32 bits and then clamps: 32760 + 20 gives 32767, where a 16-bit sum would wrap.
int16_t Ajoute16(int32_t a, int32_t b) { return static_cast<int16_t>(std::clamp(a + b, -32767, 32767)); }

// The right and bottom edges are outside, so adjoining rectangles never both contain a point and
// an empty one contains none.
bool Dans(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// With inverse, drawing the same rectangle a second time restores the pixels, which the tracking
// loop relies on to erase. The grey form replaces pixels, so it can be redrawn over itself. The
// port's pen is put back either way.
void Cadre(const Rect& r, bool inverse) {
  PenState avant;
  GetPenState(&avant);
  PenNormal();
  if (inverse) {
    PenSize(2, 2);
    PenMode(kModePatXor);
  } else {
    PenPatGray();
  }
  FrameRect(&r);
  SetPenState(&avant);
}

// Page units per preview unit of the object shown in `cadre`.
void Ratios(const ObjetGraphiquePage* o, const Rect& cadre, float* h, float* v) {
  // An object 200 page units wide shown 50 wide gives 4. A side with no extent gives 0, which
  // avoids the division and makes any drag along that axis count as nothing.
  int32_t lh = cadre.right - cadre.left, lv = cadre.bottom - cadre.top;
  *h = lh > 0 ? static_cast<float>(o->frame.right - o->frame.left) / static_cast<float>(lh) : 0.0f;
  *v = lv > 0 ? static_cast<float>(o->frame.bottom - o->frame.top) / static_cast<float>(lv) : 0.0f;
}

// Follows the mouse from `depart` with an inverted rectangle on the object's frame grown to
// the mouse; the distance of the release.
void SuitRedimension(const Rect& cadre, Point depart, int32_t* dh, int32_t* dv) {
  // dernier holds the last point drawn, so the distance matches the outline last shown. It starts
  // at depart, so a release before the first pass gives (0, 0).
  Point p = depart, dernier = depart;
  bool dessine = false;
  Rect trace = cadre;
  while (StillDownWait(&p)) {
    // The old outline must be inverted away before trace changes, since only the same rectangle
    // erases it.
    if (dessine) Cadre(trace, true);
    trace.right = Ajoute16(cadre.right, p.h - depart.h);
    trace.bottom = Ajoute16(cadre.bottom, p.v - depart.v);
    Cadre(trace, true);
    dessine = true;
    dernier = p;
  }
  // Erases the last outline. Without the test, a click released at once would leave one on the
  // screen.
  if (dessine) Cadre(trace, true);
  *dh = dernier.h - depart.h;
  *dv = dernier.v - depart.v;
}

// A vertical line across the preview follows the mouse until the release; the release's x.
int16_t SuitLigneVerticale(const Rect& preview, Point depart) {
  Point p = depart;
  // Starts at the press, so a release before the first pass still returns a usable position.
  int16_t x = depart.h;
  bool dessine = false;
  auto ligne = [&preview](int16_t h) {
    PenState avant;
    GetPenState(&avant);
    PenNormal();
    PenSize(2, 2);
    PenMode(kModePatXor);
    MoveTo(h, preview.top);
    LineTo(h, preview.bottom);
    SetPenState(&avant);
  };
  while (StillDownWait(&p)) {
    if (dessine) ligne(x);
    x = p.h;
    ligne(x);
    dessine = true;
  }
  if (dessine) ligne(x);
  return x;
}

bool JustifieMesures(DocumentPartition* doc, const PageSetup* setup) {
  // A setup of kind 0 answers for itself; with another kind or none, the document's setup 0 is
  // asked for, and a failed request counts as not justified.
  if (setup != nullptr && setup->kind == 0) return setup->JustifyBars != 0;
  PageSetup principal{};
  return Observateurs().reglagesPageDocument(doc, 0, &principal) && principal.JustifyBars;
}

// The two indent handles' points (preview units) of a system.
void PointsRetraits(const GeometrieApercu* g, const ItemMiseEnPage* system, Point* gauche, Point* droite) {
  const Rect r = RectPageVersApercu(g, &system->frame);
  // The sum is made in int, so two large coordinates can't overflow before the halving. Point
  // takes its vertical coordinate first.
  const int16_t milieu = static_cast<int16_t>((r.top + r.bottom) / 2);
  *gauche = Point{milieu, r.left};
  *droite = Point{milieu, r.right};
}

}  // namespace

GeometrieApercu GeometrieApercuPage(const PageSetup* setup, Point origin, const Rect* preview, float xScale,
                                    float yScale) {
  GeometrieApercu g{};
  // Missing or non-positive factors become 1, so the conversions both ways can divide by them
  // without a test.
  g.scale = setup != nullptr && setup->Scale > 0.0f ? setup->Scale : 1.0f;
  g.origin = origin;
  if (preview != nullptr) g.preview = *preview;
  g.xScale = xScale > 0.0f ? xScale : 1.0f;
  g.yScale = yScale > 0.0f ? yScale : 1.0f;
  return g;
}

Rect RectPageVersApercu(const GeometrieApercu* g, const Rect* page) {
  if (g == nullptr || page == nullptr) return Rect{0, 0, 0, 0};
  auto h = [g](int16_t x) {
    // With scale 0.5, origin.h 20, xScale 2 and preview.left 10, page x 200 gives (100 - 20) / 2 +
    // 10 = 50.
    return Borne16((static_cast<double>(x) * g->scale - g->origin.h) / g->xScale + g->preview.left);
  };
  auto v = [g](int16_t y) {
    return Borne16((static_cast<double>(y) * g->scale - g->origin.v) / g->yScale + g->preview.top);
  };
  return Rect{v(page->top), h(page->left), v(page->bottom), h(page->right)};
}

void EncadreRectApercu(DocumentPartition*, const PageSetup* setup, Rect* pageRect, Point origin,
                       const Rect* preview, float xScale, float yScale) {
  if (pageRect == nullptr || EmptyRect(pageRect)) return;
  GeometrieApercu g = GeometrieApercuPage(setup, origin, preview, xScale, yScale);
  *pageRect = RectPageVersApercu(&g, pageRect);
  Cadre(*pageRect, false);
}

void EncadreObjetsGraphiquesApercu(DocumentPartition* doc, int16_t page, const PageSetup* setup, Point origin,
                                   const Rect* preview, float xScale, float yScale) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  // Callers count pages from 1, the layout's items from 0.
  int32_t n = NbItemsPage(score, page - 1);
  for (int32_t i = 0; i < n; i++) {
    const ItemMiseEnPage* it = GetItemPage(score, page - 1, i);
    if (it == nullptr || it->kind != ItemObjetGraphique) continue;
    // A copy, because EncadreRectApercu overwrites its rectangle with preview coordinates and the
    // layout must keep page units.
    Rect r = it->frame;
    EncadreRectApercu(doc, setup, &r, origin, preview, xScale, yScale);
  }
}

int32_t DeplaceObjetApercu(PartitionHandle score, int32_t index, int32_t deplacement, float ratioH,
                           float ratioV) {
  ObjetGraphiquePage* o = GetObjetGraphique(score, index);
  if (o == nullptr) return kApercuArret;
  // Must come before the unpacking, which would read the cancel value as a distance.
  if (deplacement == kGlisserAnnule) return kApercuInchange;
  // The casts to 16 bits bring back the sign of each half: 0xFFFE0005 is 5 across and -2 down, so
  // ratios of 4 give dh 20 and dv -8.
  int32_t dh = Mise(static_cast<int16_t>(deplacement & 0xFFFF), ratioH);
  int32_t dv = Mise(static_cast<int16_t>((deplacement >> 16) & 0xFFFF), ratioV);
  // An object anchored to the far edge stores its distance from it: a move that way lowers it.
  if (o->anchors & AncrageDroite) dh = -dh;
  if (o->anchors & AncrageBas) dv = -dv;
  // Tested after the scaling, so a drag too small to reach one page unit is no change: 2 at ratio
  // 0.2 is 0.4, rounded to 0.
  if (dh == 0 && dv == 0) return kApercuInchange;
  o->frame.left = Ajoute16(o->frame.left, dh);
  o->frame.right = Ajoute16(o->frame.right, dh);
  o->frame.top = Ajoute16(o->frame.top, dv);
  o->frame.bottom = Ajoute16(o->frame.bottom, dv);
  return kApercuModifie;
}

int32_t RedimensionneObjetApercu(PartitionHandle score, int32_t index, int32_t dh, int32_t dv, float ratioH,
                                 float ratioV) {
  ObjetGraphiquePage* o = GetObjetGraphique(score, index);
  if (o == nullptr) return kApercuArret;
  Rect avant = o->frame;
  // The minimum is measured from the fixed left edge. With left 100 and right 150, a dh of -30 at
  // ratio 2 asks for 90 and gets 108. Capping the minimum at 32767 keeps the cast in range near
  // the end of the scale.
  o->frame.right = static_cast<int16_t>(
      std::max<int32_t>(Ajoute16(o->frame.right, Mise(dh, ratioH)), std::min(o->frame.left + kTailleMinObjet, 32767)));
  o->frame.bottom = static_cast<int16_t>(
      std::max<int32_t>(Ajoute16(o->frame.bottom, Mise(dv, ratioV)), std::min(o->frame.top + kTailleMinObjet, 32767)));
  // Compares the results rather than the distances, so pulling further on an object already at its
  // minimum size reports no change.
  return avant.right == o->frame.right && avant.bottom == o->frame.bottom ? kApercuInchange : kApercuModifie;
}

bool CliqueApercuPage(DocumentPartition* doc, Point mouse, int16_t page, const PageSetup* setup, Point origin,
                      const Rect* preview, float xScale, float yScale, bool hoverOnly, bool handlesShown) {
  if (doc == nullptr || doc->currentScore == nullptr || preview == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  GeometrieApercu g = GeometrieApercuPage(setup, origin, preview, xScale, yScale);
  int32_t n = NbItemsPage(score, page - 1);
  // The first item hit in layout order takes the mouse, and later ones beneath it are not looked
  // at.
  for (int32_t i = 0; i < n; i++) {
    const ItemMiseEnPage* it = GetItemPage(score, page - 1, i);
    if (it == nullptr) continue;
    // Systems take clicks only on their handles, and only with the handles shown.
    if (it->kind == ItemSysteme && handlesShown) {
      const int16_t code = TestePoigneesPortee(doc, mouse, it, 0, setup, origin, xScale, yScale, preview, true);
      if (code == 0) continue;
      // Hover has to return here, before SuitLigneVerticale waits for a release.
      if (hoverOnly) {
        SetCurseurNum(24);
        return true;
      }
      return AppliquePoigneeRetrait(score, it, code, SuitLigneVerticale(*preview, mouse), &g);
    }
    if (it->kind != ItemObjetGraphique) continue;
    const int32_t index = it->index;
    const ObjetGraphiquePage* o = GetObjetGraphique(score, index);
    if (o == nullptr) return false;  // the layout names an object the score no longer has
    const Rect cadre = RectPageVersApercu(&g, &it->frame);
    if (!Dans(mouse, cadre)) continue;
    // For a frame whose right edge is 100, the corner covers columns 92 to 99. A frame no larger
    // than 8 each way is all corner, so it resizes and doesn't move.
    const Rect coin{static_cast<int16_t>(cadre.bottom - kCoinRedimension),
                    static_cast<int16_t>(cadre.right - kCoinRedimension), cadre.bottom, cadre.right};
    const bool dansCoin = Dans(mouse, coin);
    if (hoverOnly) {
      SetCurseurNum(dansCoin ? 13 : 12);
      return true;
    }
    // Comes before any tracking, so the second press of a double click opens the settings instead
    // of starting a drag.
    if (GetExtraClicks() > 0) return ScoreSettingsDialog(doc, index, false);
    float rh = 0.0f, rv = 0.0f;
    Ratios(o, cadre, &rh, &rv);
    int32_t r = kApercuInchange;
    if (dansCoin) {
      int32_t dh = 0, dv = 0;
      SuitRedimension(cadre, mouse, &dh, &dv);
      r = RedimensionneObjetApercu(score, index, dh, dv, rh, rv);
    } else {
      // Starts as cancelled, so when no region can be made the object stays where it is.
      int32_t deplacement = kGlisserAnnule;
      RgnHandle contour = NewRgn();
      if (contour != nullptr) {
        RectRgn(contour, &cadre);
        // The preview is both the limit and the slop rectangle of the drag.
        deplacement = DragGrayRgn(contour, mouse, preview, preview, kDragNoAxis, nullptr);
        DisposeRgn(contour);
      }
      r = DeplaceObjetApercu(score, index, deplacement, rh, rv);
    }
    SetCurseurNum(21);
    return r == kApercuModifie;
  }
  return false;
}

namespace {

bool EstTitre(uint32_t kind) { return kind == ItemTitre || kind == ItemCompositeur || kind == ItemRemarques; }

// Frames the title blocks of page 1 (when its setup shows them); true when `mouse` (if any)
// lies in one of them.
bool TitresApercu(DocumentPartition* doc, int16_t page, const PageSetup* setup, Point origin,
                  const Rect* preview, float xScale, float yScale, const Point* mouse) {
  if (page != 1 || setup == nullptr || !setup->InfosOnFirstPage) return false;
  PartitionHandle score = doc->currentScore;
  int32_t n = NbItemsPage(score, 0);
  for (int32_t i = 0; i < n; i++) {
    const ItemMiseEnPage* it = GetItemPage(score, 0, i);
    if (it == nullptr || !EstTitre(it->kind)) continue;
    // r is in preview coordinates after the framing, like the mouse. An empty frame is left
    // unconverted, hence the test on the item's own frame before r is compared with the mouse.
    Rect r = it->frame;
    EncadreRectApercu(doc, setup, &r, origin, preview, xScale, yScale);
    if (mouse != nullptr && !EmptyRect(&it->frame) && Dans(*mouse, r)) return true;
  }
  return false;
}

}  // namespace

bool InteractionApercuPage(DocumentPartition* doc, const PageSetup* setup, int16_t action, int16_t page,
                           const Rect* preview, const InfoPapier*, float xScale, float yScale, Point origin,
                           bool handlesShown) {
  if (doc == nullptr || doc->currentScore == nullptr || preview == nullptr) return false;
  if (page < 1 || page > NbEntreesTablePages(doc->currentScore)) return false;
  // From here on each case leaves by break, so that PopClip is always reached and the port gets
  // its clip back.
  RgnHandle clip = PushClipRect(preview);
  bool resultat = false;
  Point souris{0, 0};
  GetMouse(&souris);
  switch (action) {
    case 0:
      if (handlesShown) DessinePoigneesApercu(doc, page, setup, origin, preview, xScale, yScale);
      TitresApercu(doc, page, setup, origin, preview, xScale, yScale, nullptr);
      EncadreObjetsGraphiquesApercu(doc, page, setup, origin, preview, xScale, yScale);
      break;
    case -1:
      resultat = CliqueApercuPage(doc, souris, page, setup, origin, preview, xScale, yScale, true, handlesShown);
      // Titles are tried only when no object or handle took the mouse, so those win where they
      // overlap.
      if (!resultat && TitresApercu(doc, page, setup, origin, preview, xScale, yScale, &souris)) {
        SetCurseurNum(12);
        resultat = true;
      }
      break;
    case 1:
      if (handlesShown) DessinePoigneesApercu(doc, page, setup, origin, preview, xScale, yScale);
      resultat = CliqueApercuPage(doc, souris, page, setup, origin, preview, xScale, yScale, false, handlesShown);
      break;
    default:
      break;
  }
  PopClip(clip);
  return resultat;
}

void DessinePoigneesApercu(DocumentPartition* doc, int16_t page, const PageSetup* setup, Point origin,
                           const Rect* preview, float xScale, float yScale) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const GeometrieApercu g = GeometrieApercuPage(setup, origin, preview, xScale, yScale);
  const bool justifie = JustifieMesures(doc, setup);
  int32_t n = NbItemsPage(score, page - 1);
  for (int32_t i = 0; i < n; i++) {
    const ItemMiseEnPage* it = GetItemPage(score, page - 1, i);
    if (it == nullptr || it->kind != ItemSysteme) continue;
    Point gauche, droite;
    PointsRetraits(&g, it, &gauche, &droite);
    DessineIcone32(336, gauche.h, static_cast<int16_t>(gauche.v - 4));
    if (justifie) DessineIcone32(336, droite.h, static_cast<int16_t>(droite.v - 4));
  }
}

int16_t TestePoigneesPortee(DocumentPartition* doc, Point mouse, const ItemMiseEnPage* system, int32_t,
                            const PageSetup* setup, Point origin, float xScale, float yScale, const Rect* preview,
                            bool firstLine) {
  if (system == nullptr || !firstLine) return 0;
  const GeometrieApercu g = GeometrieApercuPage(setup, origin, preview, xScale, yScale);
  Point gauche, droite;
  PointsRetraits(&g, system, &gauche, &droite);
  // Both ends count: a handle at h 40, v 100 answers from 40 to 45 across and 96 to 104 down. The
  // top matches the 4 units by which DessinePoigneesApercu raises the icon, so the two must change
  // together.
  auto touche = [mouse](Point p) {
    return mouse.h >= p.h && mouse.h <= p.h + 5 && mouse.v >= p.v - 4 && mouse.v <= p.v + 4;
  };
  // The left handle wins if a very narrow system makes the two areas overlap. The right one asks
  // for the page setup only once the mouse is on it.
  if (touche(gauche)) return kPoigneeRetraitGauche;
  if (touche(droite) && JustifieMesures(doc, setup)) return kPoigneeFinDroite;
  return 0;
}

bool AppliquePoigneeRetrait(PartitionHandle score, const ItemMiseEnPage* system, int16_t code, int16_t x,
                            const GeometrieApercu* g) {
  if (score == nullptr || system == nullptr || g == nullptr) return false;
  if (code != kPoigneeRetraitGauche && code != kPoigneeFinDroite) return false;
  // Back to page units.
  const double page = ((x - g->preview.left) * static_cast<double>(g->xScale) + g->origin.h) / g->scale;
  // Inverse of RectPageVersApercu: with its scale 0.5, origin 20, xScale 2 and preview.left 10, x
  // 50 is page 200. Inward is positive on both sides, so a left edge at 180 gives 20 and a right
  // edge at 230 gives 30; dragging outward gives a negative distance that lowers the value.
  const int32_t distance = code == kPoigneeRetraitGauche ? static_cast<int32_t>(std::lround(page - system->frame.left))
                                                         : static_cast<int32_t>(std::lround(system->frame.right - page));
  const int32_t delta = ScreenToDoc(distance);
  const int16_t lettre = code == kPoigneeRetraitGauche ? 'G' : 'D';
  const int16_t premiere = system->firstMeasure, apres = system->endMeasure;
  const int16_t nb = (*score)->staffCount;
  if (nb <= 0 || (*score)->staves == nullptr) return false;
  const LignePorteeMiseEnPage* ligne = GetLigneItem(system, 0);
  // The old value is read from the staff of the system's first line, or from staff 0 when that
  // line is missing or names a staff outside the score.
  const int16_t lue = ligne != nullptr && ligne->staff >= 0 && ligne->staff < nb ? ligne->staff : 0;
  const int16_t fin = code == kPoigneeRetraitGauche ? premiere : apres;
  const int32_t valeur = GetMeasureEventValue((*score)->staves[lue], lettre, premiere, fin) + delta;
  // Each staff gets the same total, not its own value plus delta: if the staff read holds 12 and
  // delta is 5, all become 17. The total is therefore worked out before the first write.
  for (int16_t i = 0; i < nb; i++) SetMeasureEventValue((*score)->staves[i], lettre, premiere, apres, valeur);
  InvalideCalculsPartition(score, 1);
  return true;
}
