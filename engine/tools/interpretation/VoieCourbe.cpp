// The curve lane of a staff: the shown curve drawn with its range and labelled points, and the
// mouse gestures that add, drag, remove points and cut segments.
#include "engine/tools/interpretation/Interpretation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/devices/SortiePcm.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/VuePage.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/stream/Courbes.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kEcartMinPoints = 1260;
constexpr int16_t kCouleurLignes = 254, kCouleurTextes = 251;

int16_t CourtVoie(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

ParamEffetRecord* CourbeVoie(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || (*staff)->effectCurves == nullptr) return nullptr;
  const int32_t nb = IxelGetHandleSize((*staff)->effectCurves) / static_cast<int32_t>(sizeof(ParamEffetRecord));
  return n < nb ? &reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[n] : nullptr;
}

int32_t NbPointsVoie(const ParamEffetRecord* c) {
  if (c == nullptr || c->points == nullptr) return 0;
  const int32_t place = IxelGetHandleSize(c->points) / static_cast<int32_t>(sizeof(PointCourbe));
  return std::clamp<int32_t>(c->NumberOfValues, 0, place);
}

PointCourbe* PointsVoie(ParamEffetRecord* c) { return reinterpret_cast<PointCourbe*>(*c->points); }

// The staff's lane height in window pixels: on a page at the page's scale (the field is in
// view units of the score's zoom), so that the lane keeps to its staff as in the scrolled view.
int32_t HauteurVoie(PartitionHandle score, PorteeHandle staff) {
  const int32_t h = (*staff)->staffHeight;
  if (!IsVueMode1(score)) return h;
  const float echelle = EchelleContenuPages((*score)->document);
  if (echelle <= 0.0f) return h;
  return std::max<int32_t>(8, static_cast<int32_t>(std::lround(static_cast<float>(ViewUnitsToPoints(score, h)) * echelle)));
}

// The lane's rectangle over the staff's box: the staff's lane height below its top moved by
// the offset; outside the page view its left edge clears the header icons and the headers.
Rect RectVoie(PartitionHandle score, PorteeHandle staff, const Rect* box, int32_t decalageV) {
  Rect r = *box;
  r.top = CourtVoie(box->top + decalageV);
  r.bottom = CourtVoie(r.top + HauteurVoie(score, staff));
  if (!IsVueMode1(score) && !IsPartitionVueModePage(score)) r.left = CourtVoie(r.left + MargePartition() + (*score)->widestHeader);
  return r;
}

int32_t YDeValeur(const Rect& r, const ParamEffetRecord& c, int32_t v) {
  const int32_t etendue = std::max(1, c.MaxValue - c.MinValue);
  const float y = static_cast<float>(r.bottom - 4) -
                  static_cast<float>(v - c.MinValue) * static_cast<float>(r.bottom - r.top - 8) / static_cast<float>(etendue);
  return static_cast<int32_t>(y);
}

// The value under y, rounded half away from zero (not limited to the range).
int32_t ValeurDeY(const Rect& r, const ParamEffetRecord& c, int32_t y) {
  const float echelle = static_cast<float>(std::max(1, r.bottom - r.top - 8)) / static_cast<float>(std::max(1, c.MaxValue - c.MinValue));
  return c.MinValue + static_cast<int32_t>(std::lround(static_cast<float>(r.bottom - 4 - y) / echelle));
}

int16_t BorneCourbe(const ParamEffetRecord& c, int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, c.MinValue, c.MaxValue)); }

void TexteVoie(int16_t left, int16_t top, int16_t bottom, int16_t base, const char* texte) {
  const Rect b{top, left, bottom, CourtVoie(left + CStringWidth(texte) + 2)};
  BackColor(kWhiteColor);
  EraseRect(&b);
  MoveToDrawCString(left, base, texte);
}

// The piece of line from (x0, y0) to (x1, y1) with both ends held to +-32000 horizontally.
void SegmentVoie(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool debut) {
  auto coupe = [&](int32_t& x, int32_t& y, int32_t xa, int32_t ya) {
    const int32_t lim = x < -32000 ? -32000 : x > 32000 ? 32000 : x;
    if (lim != x && xa != x) y = y + static_cast<int32_t>(static_cast<int64_t>(ya - y) * (lim - x) / (xa - x));
    x = lim;
  };
  int32_t ax = x0, ay = y0, bx = x1, by = y1;
  coupe(ax, ay, x1, y1);
  coupe(bx, by, x0, y0);
  if (debut) MoveTo(CourtVoie(ax), CourtVoie(ay));
  LineTo(CourtVoie(bx), CourtVoie(by));
}

void EtiquetteVoie(int32_t x, int32_t y, int32_t valeur, bool discret, bool hautDeVoie) {
  PenState pen{};
  GetPenState(&pen);
  const int16_t couleur = GetLastPaletteForeColor();
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", valeur);
  TextFont(13);
  const int16_t taille = discret ? 12 : 8;
  TextFace(discret ? 1 : 0);
  TextSize(taille);
  const int16_t largeur = CourtVoie(CStringWidth(texte) + 4);
  Rect b{};
  b.left = CourtVoie(x - largeur / 2);
  b.right = CourtVoie(b.left + largeur);
  if (hautDeVoie) {
    b.top = CourtVoie(y + 4);
    b.bottom = CourtVoie(y + 6 + taille);
  } else {
    b.top = CourtVoie(y - 2 - taille);
    b.bottom = CourtVoie(y);
  }
  BackColor(kWhiteColor);
  EraseRect(&b);
  PenSize(1, 1);
  FrameRect(&b);
  ForeColor(kBlackColor);
  MoveToDrawCString(CourtVoie(b.left + 2), CourtVoie(b.bottom - 2), texte);
  TextFace(0);
  SetPenState(&pen);
  PaletteForeColor(couleur);
}

// The shown curve of a staff: its index, -1 when the lane shows none or the staff lacks it.
int32_t CourbeMontree(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->currentEffect == 0) return -1;
  return FindParamEffet(staff, (*staff)->currentEffect);
}

// The lane geometry a gesture works in: the staff's lane in window points and its time scale.
// In the scrolled view origineX is the window point of score x 0 (the mouse's window x minus
// its score x); on a page it is the page x of the system's first bar, at the lane's left edge.
struct Voie {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  int32_t n = -1;
  Rect r{};
  int32_t origineX = 0;
  bool page = false;
};

// The page view: on the shown page nearest the point, the first line of a system whose lane
// (its box as high as the staff's lane at the page's scale) holds the point and whose staff
// shows a curve.
bool VoiePageAuPoint(DocumentPartition* doc, Point local, Voie* v) {
  PartitionHandle score = doc->currentScore;
  PositionMiseEnPage pos{};
  if (!GetPositionPage(doc, PackePointFenetre(local.h, local.v), &pos, 0)) return false;
  for (int32_t i = 0; i < NbItemsPage(score, pos.page); ++i) {
    const ItemMiseEnPage* it = GetItemPage(score, pos.page, i);
    if (it == nullptr || it->kind != ItemSysteme) continue;
    for (int32_t l = 0; l < NbLignesItem(it); ++l) {
      const LignePorteeMiseEnPage* ligne = GetLigneItem(it, l);
      if (ligne->dollarOnly || ligne->staff < 0 || ligne->staff >= (*score)->staffCount) continue;
      PorteeHandle staff = (*score)->staves[ligne->staff];
      const int32_t n = CourbeMontree(staff);
      if (n < 0) continue;
      const Rect r = RectVoie(score, staff, &ligne->displayArea, 0);
      if (local.h < r.left || local.h >= r.right || local.v < r.top || local.v >= r.bottom) continue;
      v->doc = doc;
      v->score = score;
      v->staff = staff;
      v->n = n;
      v->r = r;
      v->origineX = GetXDebutMesure(score, it->firstMeasure);
      v->page = true;
      return true;
    }
  }
  return false;
}

bool VoieAuPoint(DocumentPartition* doc, Point local, Voie* v) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  if (IsVueMode1(doc->currentScore)) return VoiePageAuPoint(doc, local, v);
  if (IsPartitionVueModePage(doc->currentScore)) return false;
  PorteeHandle staff = GetPorteeAtWindowPoint(doc, local);
  const int32_t n = CourbeMontree(staff);
  if (n < 0) return false;
  v->doc = doc;
  v->score = doc->currentScore;
  v->staff = staff;
  v->n = n;
  v->r = RectVoie(v->score, staff, &(*staff)->frame, 0);
  const Point sp = PointPorteeFenetre(doc, staff, PackePointFenetre(local.h, local.v));
  v->origineX = local.h - sp.h;
  return true;
}

// On a page, times map as the lane draws them and window x back as the page view's points do.
int32_t XDuTemps(const Voie& v, int32_t t) {
  if (v.page) return v.r.left + GetXOfTemps(v.score, t) - v.origineX;
  return v.origineX + TimeToPixel(v.score, t);
}
int32_t TempsDuX(const Voie& v, int32_t x) {
  if (v.page) return std::max(0, PixelToTime(v.score, PageModeX(v.score, x - v.r.left + v.origineX)));
  return std::max(0, PixelToTime(v.score, x - v.origineX));
}

// The staff's selection holds the tick strictly inside its time span.
bool DansSelection(PartitionHandle score, PorteeHandle staff, int32_t t) {
  const int32_t i = (*staff)->index;
  return (*score)->selectionShown && (*score)->selectionStart < t && t < (*score)->selectionEnd &&
         i >= (*score)->firstSelectedStaff && i <= (*score)->lastSelectedStaff;
}

// The value box beside the pointer, kept inside the score area.
void BoiteValeur(DocumentPartition* doc, Point souris, int32_t valeur) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", valeur);
  Rect b{CourtVoie(souris.v - 38), CourtVoie(souris.h + 24), CourtVoie(souris.v - 24), CourtVoie(souris.h + 56)};
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  if (b.right > zone.right) OffsetRect(&b, CourtVoie(zone.right - b.right), 0);
  if (b.left < zone.left) OffsetRect(&b, CourtVoie(zone.left - b.left), 0);
  if (b.top < zone.top) OffsetRect(&b, 0, CourtVoie(zone.top - b.top));
  if (b.bottom > zone.bottom) OffsetRect(&b, 0, CourtVoie(zone.bottom - b.bottom));
  BackColor(kWhiteColor);
  EraseRect(&b);
  PenNormal();
  ForeColor(kBlackColor);
  FrameRect(&b);
  TextFont(3);
  TextFace(0);
  TextSize(9);
  MoveToDrawCString(CourtVoie((b.left + b.right - CStringWidth(texte)) / 2), CourtVoie(b.bottom - 3), texte);
}

// Drags point k until the release: its value (with the selection's points) and its time, then
// the earlier points a Shift drag has passed removed.
void GlissePoint(Voie& v, int32_t k, Point souris) {
  ParamEffetRecord* c = CourbeVoie(v.staff, v.n);
  if (c == nullptr || k < 0 || k >= NbPointsVoie(c)) return;
  const int32_t nb = NbPointsVoie(c);
  std::vector<PointCourbe> avant(PointsVoie(c), PointsVoie(c) + nb);
  const PointCourbe depart = avant[static_cast<size_t>(k)];
  std::vector<int32_t> groupe;
  if (DansSelection(v.score, v.staff, depart.temps))
    for (int32_t i = 0; i < nb; ++i)
      if (i != k && avant[static_cast<size_t>(i)].temps >= (*v.score)->selectionStart &&
          avant[static_cast<size_t>(i)].temps < (*v.score)->selectionEnd)
        groupe.push_back(i);
  Point p{}, precedent = souris;
  while (StillDownWait(&p)) {
    if (p.h == precedent.h && p.v == precedent.v) continue;
    precedent = p;
    c = CourbeVoie(v.staff, v.n);
    if (c == nullptr || NbPointsVoie(c) != nb) break;
    PointCourbe* pts = PointsVoie(c);
    const int32_t valeur = BorneCourbe(*c, ValeurDeY(v.r, *c, p.v));
    // The play step reads the curves under the sound lock.
    VerrouilleSon();
    pts[k].valeur = static_cast<int16_t>(valeur);
    for (int32_t i : groupe)
      pts[i].valeur = BorneCourbe(*c, avant[static_cast<size_t>(i)].valeur + valeur - depart.valeur);
    int32_t t = TempsDuX(v, p.h);
    if (IsShiftDown()) {
      t = std::max(t, 0);
      const int32_t delta = t - depart.temps;
      for (int32_t i = k; i < nb; ++i) pts[i].temps = std::max(0, avant[static_cast<size_t>(i)].temps + delta);
    } else {
      const int32_t bas = k > 0 ? pts[k - 1].temps + kEcartMinPoints : 0;
      const int32_t haut = k + 1 < nb ? pts[k + 1].temps - kEcartMinPoints : INT32_MAX;
      if (bas <= haut) pts[k].temps = std::clamp(t, bas, haut);
    }
    DeverrouilleSon();
    RedessinePartition(v.doc, 0);
    BoiteValeur(v.doc, p, valeur);
    DefilementAutomatique(v.doc, PackePointFenetre(p.h, p.v), 1, 0);
  }
  // The earlier points a Shift drag to the left has passed.
  c = CourbeVoie(v.staff, v.n);
  if (c != nullptr && NbPointsVoie(c) == nb) {
    const int32_t t = PointsVoie(c)[k].temps;
    int32_t premiers = 0;
    while (premiers < k && PointsVoie(c)[premiers].temps < t) ++premiers;
    VerrouilleSon();
    for (int32_t i = k - 1; i >= premiers; --i) SupprimePointCourbe(v.staff, v.n, i);
    DeverrouilleSon();
  }
}

}  // namespace

// Least form: the point marker is a filled 5 x 5 square in the curve's colour (icon 382 is not
//   authored).
void DessineCourbePortee(PartitionHandle score, PorteeHandle staff, const Rect* box, int32_t decalageV, int32_t debut,
                         int32_t fin) {
  if (score == nullptr || staff == nullptr || box == nullptr || (*staff)->currentEffect == 0) return;
  const int32_t n = GetOuCreeCourbe(staff, (*staff)->currentEffect);
  const ParamEffetRecord* c = CourbeVoie(staff, n);
  if (c == nullptr) return;
  const Rect r = RectVoie(score, staff, box, decalageV);
  if (r.bottom <= r.top || r.right <= r.left) return;
  PenState pen{};
  GetPenState(&pen);
  RgnHandle avant = NewRgn();
  GetClip(avant);
  RgnHandle voie = NewRgn();
  RectRgn(voie, &r);
  SectRgn(avant, voie, voie);
  SetClip(voie);
  DisposeRgn(voie);
  const int16_t mi = CourtVoie((r.top + r.bottom) / 2);
  PenNormal();
  PaletteForeColor(kCouleurLignes);
  MoveTo(r.left, mi);
  LineTo(r.right, mi);
  MoveTo(r.left, r.top);
  LineTo(r.right, r.top);
  MoveTo(r.left, CourtVoie(r.bottom - 1));
  LineTo(r.right, CourtVoie(r.bottom - 1));

  char nom[64] = "";
  GetNomParamEffet((*staff)->currentEffect, nom, sizeof nom);
  char max[16], min[16];
  std::snprintf(max, sizeof max, "%d", c->MaxValue);
  std::snprintf(min, sizeof min, "%d", c->MinValue);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  PaletteForeColor(kCouleurTextes);
  TexteVoie(r.left, CourtVoie(mi - 8), CourtVoie(mi + 4), mi, nom);
  TexteVoie(r.left, CourtVoie(r.top + 6), CourtVoie(r.top + 18), CourtVoie(r.top + 14), max);
  TexteVoie(r.left, CourtVoie(r.bottom - 12), r.bottom, CourtVoie(r.bottom - 4), min);

  SetPenSizeAndColor(1, 2, 72, c->Color);
  PaletteForeColor(c->Color);
  const int32_t nb = NbPointsVoie(c);
  if (nb > 0) {
    const PointCourbe* pts = reinterpret_cast<const PointCourbe*>(*c->points);
    int32_t premier = 0;
    while (premier + 1 < nb && pts[premier + 1].temps < debut) ++premier;
    int32_t dernier = premier;
    while (dernier + 1 < nb && pts[dernier].temps < fin) ++dernier;
    const int32_t x0 = r.left - GetXOfTempsEx(score, debut);
    std::vector<Point> positions;
    for (int32_t k = premier; k <= dernier; ++k) {
      const int32_t x = GetXOfTemps(score, pts[k].temps) + x0;
      const int32_t y = YDeValeur(r, *c, pts[k].valeur);
      positions.push_back(Point{CourtVoie(y), CourtVoie(std::clamp(x, -32768, 32767))});
      if (!c->IsDiscrete && k > premier) {
        const Point& a = positions[positions.size() - 2];
        const bool nouveau = k - 1 == premier || pts[k - 2].rupture != 0;
        if (pts[k - 1].rupture == 0) SegmentVoie(a.h, a.v, x, y, nouveau);
      }
    }
    const int16_t couleur = c->Color;
    for (int32_t k = premier; k <= dernier; ++k) {
      const Point& p = positions[static_cast<size_t>(k - premier)];
      if (p.h < r.left - 9 || p.h >= r.right - 10) continue;
      PaletteForeColor(couleur);
      EtiquetteVoie(p.h, p.v, pts[k].valeur, c->IsDiscrete != 0, p.v < mi);
      // The marker over the label's box, which reaches the point from above.
      const Rect marque{CourtVoie(p.v - 2), CourtVoie(p.h - 2), CourtVoie(p.v + 3), CourtVoie(p.h + 3)};
      PaintRect(&marque);
    }
  }
  SetPenState(&pen);
  BackColor(kWhiteColor);
  ForeColor(kBlackColor);
  SetClip(avant);
  DisposeRgn(avant);
}

bool PointCourbeSousSouris(PorteeHandle staff, int32_t n, int32_t pointFenetre, int32_t* index) {
  DocumentPartition* doc = staff != nullptr && (*staff)->score != nullptr ? (*(*staff)->score)->document : nullptr;
  const Point local = UnpackPoint(pointFenetre);
  Voie v{};
  if (!VoieAuPoint(doc, local, &v) || v.staff != staff) return false;
  ParamEffetRecord* c = CourbeVoie(staff, n);
  const int32_t nb = NbPointsVoie(c);
  for (int32_t k = 0; k < nb; ++k) {
    const PointCourbe& p = PointsVoie(c)[k];
    const int32_t x = XDuTemps(v, p.temps);
    if (x < v.r.left - 9 || x > v.r.right + 9) continue;
    if (std::abs(x - local.h) <= 3 && std::abs(YDeValeur(v.r, *c, p.valeur) - local.v) <= 3) {
      if (index != nullptr) *index = k;
      return true;
    }
  }
  return false;
}

int32_t SegmentCourbeSousSouris(PorteeHandle staff, int32_t n, int32_t pointFenetre) {
  DocumentPartition* doc = staff != nullptr && (*staff)->score != nullptr ? (*(*staff)->score)->document : nullptr;
  const Point local = UnpackPoint(pointFenetre);
  Voie v{};
  if (!VoieAuPoint(doc, local, &v) || v.staff != staff) return -1;
  ParamEffetRecord* c = CourbeVoie(staff, n);
  if (c == nullptr || c->IsDiscrete) return -1;
  const int32_t nb = NbPointsVoie(c);
  const int32_t t = TempsDuX(v, local.h);
  int32_t avant = -1;  // the last point before t
  while (avant + 1 < nb && PointsVoie(c)[avant + 1].temps < t) ++avant;
  int32_t reference = 0;
  if (c->valeurFixe != kSansValeurCourbe) {
    if (nb == 0) return -2;
    reference = c->valeurFixe;
  } else {
    if (c->desactive || avant < 0 || avant + 1 >= nb || PointsVoie(c)[avant].rupture != 0) return -1;
    const PointCourbe& a = PointsVoie(c)[avant];
    const PointCourbe& b = PointsVoie(c)[avant + 1];
    reference = a.valeur + static_cast<int32_t>(static_cast<int64_t>(b.valeur - a.valeur) * (t - a.temps) /
                                                std::max(1, b.temps - a.temps));
  }
  // The value under the mouse read as the drawing places values.
  const float echelle = static_cast<float>(std::max(1, v.r.bottom - v.r.top - 8)) /
                        static_cast<float>(std::max(1, c->MaxValue - c->MinValue));
  const float valeur = static_cast<float>(v.r.bottom - 4 - local.v) / echelle + static_cast<float>(c->MinValue);
  if (std::fabs(valeur - static_cast<float>(reference)) >= 10.0f / echelle) return -1;
  return avant;
}

int16_t TestCurseurCourbe(DocumentPartition* doc, int32_t pointFenetre) {
  Voie v{};
  if (!VoieAuPoint(doc, UnpackPoint(pointFenetre), &v)) return 0;
  int32_t k = -1;
  if (PointCourbeSousSouris(v.staff, v.n, pointFenetre, &k)) return 1;
  return SegmentCourbeSousSouris(v.staff, v.n, pointFenetre) >= 0 ? 2 : 0;
}

// Least form: the point marker is a filled 5 x 5 square in the curve's colour (icon 382 is not
//   authored).
bool EditeCourbeSouris(DocumentPartition* doc, int32_t pointFenetre, bool effacement) {
  const Point local = UnpackPoint(pointFenetre);
  Voie v{};
  if (!VoieAuPoint(doc, local, &v)) return false;
  EngineRememberUndoStepForPart(v.staff, 152);
  EngineMarkPartSungDirty(v.staff);
  int32_t k = -1;
  if (PointCourbeSousSouris(v.staff, v.n, pointFenetre, &k)) {
    if (effacement) {
      VerrouilleSon();
      SupprimePointCourbe(v.staff, v.n, k);
      DeverrouilleSon();
      RedessinePartition(doc, 0);
      EngineActiveDocument(doc, v.staff);
      return true;
    }
  } else if (effacement) {
    const int32_t b = SegmentCourbeSousSouris(v.staff, v.n, pointFenetre);
    ParamEffetRecord* c = CourbeVoie(v.staff, v.n);
    const int32_t nb = NbPointsVoie(c);
    if (b < 0 || b >= nb) return false;
    VerrouilleSon();
    if (b + 1 < nb && (PointsVoie(c)[b + 1].rupture != 0 || b + 1 == nb - 1)) SupprimePointCourbe(v.staff, v.n, b + 1);
    c = CourbeVoie(v.staff, v.n);
    if (b > 0 && PointsVoie(c)[b - 1].rupture == 0)
      PointsVoie(c)[b].rupture = 1;
    else
      SupprimePointCourbe(v.staff, v.n, b);
    DeverrouilleSon();
    RedessinePartition(doc, 0);
    EngineActiveDocument(doc, v.staff);
    return true;
  } else {
    ParamEffetRecord* c = CourbeVoie(v.staff, v.n);
    const int32_t valeur = ValeurDeY(v.r, *c, local.v);
    const int32_t temps = TempsDuX(v, local.h);
    const uint8_t rupture = IsShiftDown() ? 1 : 0;
    // The points' block may move: not while the play step reads it.
    VerrouilleSon();
    k = AjoutePointCourbe(v.staff, v.n, temps, BorneCourbe(*c, valeur), rupture);
    DeverrouilleSon();
    if (k < 0) return false;
  }
  GlissePoint(v, k, local);
  RedessinePartition(doc, 0);
  EngineActiveDocument(doc, v.staff);
  return true;
}
