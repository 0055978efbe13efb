/*
 * Places, draws, finds and resizes the graphic objects of a staff, which are pictures, bitmaps or
 * lines with shaped ends. An object's horizontal edges are times plus offsets, or 1/32 points when
 * its scale is fixed; its heights are points from the staff's top. RectGraphique turns these into
 * view units, and RectGraphiqueFenetre takes them on to the window, through the page's lines in
 * page view. Hit testing, handles and invalidation build on these rectangles, and SetRectGraphique
 * converts the other way. Bitmap images are rendered once and kept in the object's record.
 */
#include "engine/drawing/DessinGraphiques.h"

#include <algorithm>
#include <cmath>

#include "engine/drawing/Courbes.h"
#include "engine/drawing/CadreSelection.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/drawing/FormesTournees.h"
#include "engine/drawing/Offscreens.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "engine/drawing/RegionsTemps.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

constexpr int16_t kTaillePoignee = 8;

// Points to screen units at the zoom without rounding: 1.5 points at zoom 144 give 3.
float DocF(float v) { return v * static_cast<float>(GetZoomResolution()) / 72.0f; }

// The crossed box shown where a picture cannot be found or rendered.
void Croix(const Rect* r) {
  FrameRect(r);
  MoveTo(r->left, r->top);
  LineTo(r->right, r->bottom);
  MoveTo(r->left, r->bottom);
  LineTo(r->right, r->top);
}

void DessineVectoriel(Handle picture, const ObjetGraphique* o, const Rect* r) {
  // Colour 0 leaves the current foreground as it is.
  if (o->colour != 0) PaletteForeColor(o->colour);
  // Kinds 0 and 1 are drawn upright whatever the record's rotation says.
  if (o->kind == 1 || o->kind == 0)
    DrawPicture(picture, r);
  else
    DrawPictureRotated(picture, r, static_cast<float>(o->rotation));
  // Back to opaque black, so the object's colour does not carry over into what is drawn next.
  PaletteForeColor(0);
  IxelSetForeColorAlpha(0, 0, 0, 255);
}

struct PointF2 {
  float x, y;
};

// End shape of a graphic line at p; u is the unit direction from begin to end, sign -1 at
// the begin point so that arrows point outward. Returns how far the line end moves in.
float DessineExtremite(int32_t kind, PointF2 p, PointF2 u, float sign, float w, float s) {
  const float pen = std::max(0.1f, w);
  // 90 degrees clockwise on screen (y down) of the line's direction.
  const PointF2 n{u.y, -u.x};
  switch (kind) {
    case 1:
    case 2: {
      // For a line running right, u = (1, 0) gives n = (0, -1), which is up on the screen, so kind
      // 1 turns up and kind 2 down.
      const float d = kind == 1 ? 1.0f : -1.0f;
      // The stroke starts half a pen width beyond the line on the other side, which fills the
      // corner where the two meet.
      TraitF(p.x - n.x * d * pen / 2, p.y - n.y * d * pen / 2, p.x + n.x * d * s, p.y + n.y * d * s, pen);
      return 0;
    }
    case 3:
      TraitF(p.x - n.x * s, p.y - n.y * s, p.x + n.x * s, p.y + n.y * s, pen);
      return 0;
    case 4: {
      const float h = 4 * w;
      const PointF2 out{u.x * sign, u.y * sign};
      const PointF2 base{p.x - out.x * h, p.y - out.y * h};
      CurvePointF* pts = EnsureCurvePoints(3);
      // Without points there is no arrowhead, and returning 0 leaves the line at its full length.
      if (pts == nullptr) return 0;
      const PointF2 corners[3] = {p, {base.x + n.x * h / 2, base.y + n.y * h / 2},
                                  {base.x - n.x * h / 2, base.y - n.y * h / 2}};
      for (int i = 0; i < 3; ++i) {
        pts[i].anchor = {corners[i].x, corners[i].y};
        // Control points lying on their anchor make the polygon's sides straight.
        pts[i].in = pts[i].anchor;
        pts[i].out = pts[i].anchor;
      }
      IxelSetForeColorAlpha(0, 0, 0, 255);
      IxelPaintCurvePolygon(pts, 3);
      // Slightly less than the arrow's length (7.76 for 8), so the line ends just inside the base
      // and no gap shows.
      return 0.97f * h;
    }
    default:
      return 0;
  }
}

void DessineLigne(const Rect* r, const ObjetGraphique* o) {
  PaletteForeColor(o->colour);
  const float w = DocF(o->lineWidth);
  const float s = DocF(o->bracketSize);
  // The line's heights are measured from the middle of its frame: beginY and endY are offsets in
  // points, positive downward.
  const float mid = (r->top + r->bottom) / 2.0f;
  PointF2 a{static_cast<float>(r->left), mid + DocF(o->beginY)};
  PointF2 b{static_cast<float>(r->right), mid + DocF(o->endY)};
  float dx = b.x - a.x, dy = b.y - a.y;
  float len = std::sqrt(dx * dx + dy * dy);
  // A line of no length has no direction, so it is taken to run to the right, which also avoids a
  // division by zero.
  PointF2 u = len > 0 ? PointF2{dx / len, dy / len} : PointF2{1, 0};
  float inA = DessineExtremite(o->beginKind, a, u, -1, w, s);
  float inB = DessineExtremite(o->endKind, b, u, 1, w, s);
  // An arrowhead leaves the foreground black, so the colour is set again for the line itself.
  PaletteForeColor(o->colour);
  // Both ends move inward by what their shapes cover, which is 0 for anything but an arrowhead.
  a = {a.x + u.x * inA, a.y + u.y * inA};
  b = {b.x - u.x * inB, b.y - u.y * inB};
  const float pen = std::max(0.1f, static_cast<float>(DocToScreen(o->lineWidth)));
  switch (o->lineKind) {
    case 0:
      TraitF(a.x, a.y, b.x, b.y, pen);
      break;
    case 1:
      LigneTirets(a.x, a.y, b.x, b.y, static_cast<float>(DocToScreen(16)), 0.75f, pen);
      break;
    case 2:
      LignePointillee(a.x, a.y, b.x, b.y, static_cast<float>(DocToScreen(o->lineWidth)));
      break;
    case 3:
      LigneOndulee(a.x, a.y, b.x, b.y, static_cast<float>(DocToScreen(8 * o->lineWidth)));
      break;
    case 4:
    case 5:
    case 6:
    case 7: {
      static const int16_t kStyles[4] = {0, 4, 6, 7};
      // The curve is pulled towards the middle of the shortened line moved by curveWidth and
      // curveHeight: ends at x 10 and 110 with a width offset of 20 screen units give 80.
      const int32_t cx = static_cast<int32_t>((a.x + b.x) / 2) + DocToScreen(o->curveWidth);
      const int32_t cy = static_cast<int32_t>((a.y + b.y) / 2) + DocToScreen(o->curveHeight);
      DessineCourbeLiaison(kStyles[o->lineKind - 4], static_cast<int32_t>(a.x), static_cast<int32_t>(a.y),
                           static_cast<int32_t>(b.x), static_cast<int32_t>(b.y), cx, 0.0f, cy,
                           DocToScreen(8 * o->lineWidth));
      IxelPenSizeF(pen, pen);
      break;
    }
    default:
      break;
  }
  // Colour and pen go back to their plain state, since the cases above leave them changed.
  IxelSetForeColorAlpha(0, 0, 0, 255);
  PenNormal();
}

// The rendered image of a bitmap kind, made into the record's cache on first use (turned by
// minus the rotation); null when the data cannot be read.
PortRecord* ImageGraphique(ObjetGraphique* o) {
  if (o == nullptr || o->donnees == nullptr || !EstGraphiqueBitmap(o->kind)) return nullptr;
  // The cached image belongs to the rotation and data of the first call. Code that changes either
  // must empty the cache for the change to show. A failed rendering leaves it null, so the next
  // call tries again.
  if (o->dessinCache == nullptr)
    o->dessinCache = OffscreenDePicture(static_cast<int16_t>(o->kind), o->donnees, o->rotation);
  return static_cast<PortRecord*>(o->dessinCache);
}

// Through the chain of open files, where the application's file holds the built-in pictures.
Handle PictureRessource(int16_t id) { return id == 0 ? nullptr : GetResource(FourCC("PICT"), id); }

// This conversion and the next undo each other, up to rounding; without a score both return the
// value unchanged.
int32_t EnPoints(PartitionHandle score, int32_t units) { return score ? ViewUnitsToPoints(score, units) : units; }
int32_t EnUnites(PartitionHandle score, int32_t points) { return score ? PointsToViewUnits(score, points) : points; }

}  // namespace

void TraitF(float x1, float y1, float x2, float y2, float pen) {
  // Pens are rounded to whole widths, but never to nothing: 1.6 becomes 2 and 0.4 becomes 0.1.
  const float p = std::max(0.1f, std::round(pen));
  IxelPenSizeF(p, p);
  // Flat ends stop the stroke exactly at its two points, which the corners of end shapes rely on;
  // the other cap is set again afterwards.
  LineCap(CAP_BUTT);
  IxelMoveToF(x1, y1);
  IxelLineToF(x2, y2);
  LineCap(CAP_QD);
}

// Gives the upright rectangle that encloses r turned about its centre: 100 wide and 40 high at 90
// degrees becomes 40 wide and 100 high, so (left 0, top 0) moves to (30, -30).
void RectImageTournee(const Rect* r, int16_t angle, Rect* out) {
  if (r == nullptr || out == nullptr) return;
  *out = *r;
  // Full turns keep the exact copy and skip the rounding below.
  if (angle % 360 == 0) return;
  const double a = angle * 3.14159265358979323846 / 180.0;
  const double w = r->right - r->left, h = r->bottom - r->top;
  const double tw = std::abs(w * std::cos(a)) + std::abs(h * std::sin(a));
  const double th = std::abs(w * std::sin(a)) + std::abs(h * std::cos(a));
  const double cx = (r->left + r->right) / 2.0, cy = (r->top + r->bottom) / 2.0;
  // Rect fields have 16 bits, so a large turned frame is clamped instead of wrapping round.
  auto court = [](double v) { return static_cast<int16_t>(std::clamp<long>(std::lround(v), -32767, 32767)); };
  *out = Rect{court(cy - th / 2), court(cx - tw / 2), court(cy + th / 2), court(cx + tw / 2)};
}

// Least form: resource pictures come from the first open file holding the id; the vertical origin is the
//   staff frame's top.
//   `SelectionneGraphiques` leaves the view and display flags and the invalidation out.
void DessineObjetGraphique(const Rect* rect, ObjetGraphique* o) {
  if (rect == nullptr || o == nullptr) return;
  if (o->eraseBackground) {
    IxelSetBackColorAlpha(0xFFFF, 0xFFFF, 0xFFFF, 255);
    EraseRect(rect);
  }
  // Data stored in the object win over its resource number. Without data, one special number means
  // a line and any other is looked up as a picture.
  if (o->donnees != nullptr) {
    if (EstGraphiqueVectoriel(o->kind)) {
      DessineVectoriel(o->donnees, o, rect);
    } else if (PortRecord* image = ImageGraphique(o)) {
      // The turned image keeps its proportions: it covers the frame turned about its centre.
      Rect tourne{};
      RectImageTournee(rect, o->rotation, &tourne);
      CopieOffscreenDansRect(image, &tourne);
    } else {
      Croix(rect);
    }
    return;
  }
  if (o->resource == kRessourceLigneGraphique) {
    DessineLigne(rect, o);
    return;
  }
  Handle pict = PictureRessource(o->resource);
  if (pict != nullptr)
    DessineVectoriel(pict, o, rect);
  else
    Croix(rect);
}

// Least form: resource pictures come from the first open file holding the id; the vertical origin is the
//   staff frame's top.
//   `SelectionneGraphiques` leaves the view and display flags and the invalidation out.
int32_t GetImageObjetGraphique(const ObjetGraphique* o, Rect* out) {
  *out = {0, 0, 32, 32};
  // Every return of 0 before a size is found leaves the 32 x 32 square set above, so the caller
  // has a usable rectangle even then.
  if (o == nullptr) return 0;
  if (o->donnees != nullptr) {
    if (EstGraphiqueBitmap(o->kind)) {
      // The cast is there because rendering stores the image in the record's cache; nothing else
      // in the object changes.
      PortRecord* image = ImageGraphique(const_cast<ObjetGraphique*>(o));
      if (image == nullptr) return 0;
      BornesOffscreen(image, out);
      // Moved to the origin, so right and bottom are the width and height.
      OffsetRect(out, static_cast<int16_t>(-out->left), static_cast<int16_t>(-out->top));
      return 1;
    }
    // A picture starts with a 2-byte size and an 8-byte frame, so fewer than 10 bytes cannot hold
    // the frame read next.
    if (!EstGraphiqueVectoriel(o->kind) || IxelGetHandleSize(o->donnees) < 10) return 0;
    Rect f{};
    GetPictureFrame(o->donnees, &f);
    *out = {0, 0, static_cast<int16_t>(f.bottom - f.top), static_cast<int16_t>(f.right - f.left)};
    return 1;
  }
  // A line has no natural size and gets a starting frame 120 wide and 8 high.
  if (o->resource == kRessourceLigneGraphique) {
    *out = {0, 0, 8, 120};
    return 1;
  }
  if (o->resource == 0) return 0;
  // A size resource comes before the picture's own frame. It holds width then height, high byte
  // first: 01 2C 00 64 means 300 wide and 100 high.
  Handle size = Get1Resource(FourCC("Tpic"), o->resource);
  if (size != nullptr && IxelGetHandleSize(size) >= 4) {
    const auto* b = reinterpret_cast<const uint8_t*>(*size);
    int16_t w = static_cast<int16_t>(b[0] << 8 | b[1]);
    int16_t h = static_cast<int16_t>(b[2] << 8 | b[3]);
    *out = {0, 0, h, w};
    return 1;
  }
  Handle pict = PictureRessource(o->resource);
  if (pict == nullptr || IxelGetHandleSize(pict) < 10) return 0;
  Rect f{};
  GetPictureFrame(pict, &f);
  *out = {0, 0, static_cast<int16_t>(f.bottom - f.top), static_cast<int16_t>(f.right - f.left)};
  return 1;
}

// Least form: resource pictures come from the first open file holding the id; the vertical origin is the
//   staff frame's top.
//   `SelectionneGraphiques` leaves the view and display flags and the invalidation out.
int32_t RectGraphique(DocumentPartition*, PorteeHandle staff, int32_t index, LongRect* out) {
  // The document argument is not used, so callers may pass null. A missing object returns 0 and
  // leaves out untouched.
  const ObjetGraphique* o = GetGraphiquePortee(staff, index);
  if (o == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  const int32_t origin = (*staff)->frame.top;
  if (o->fixedScale) {
    // Edges are in 1/32 points: 3200 stands for 100 points. Dividing after the conversion keeps
    // the fraction of a point in the calculation.
    out->left = EnUnites(score, o->left) / 32;
    out->right = EnUnites(score, o->right) / 32;
  } else {
    // The time gives the x and the offset, in points, is added to it, so the object follows the
    // music while keeping its distance from it.
    out->left = (score ? TimeToPixel(score, o->left) : o->left) + EnUnites(score, o->leftOffset);
    out->right = (score ? TimeToPixel(score, o->right) : o->right) + EnUnites(score, o->rightOffset);
  }
  out->top = origin + EnUnites(score, o->top);
  out->bottom = origin + EnUnites(score, o->bottom);
  return 1;
}

namespace {

// The times of the object's edges (fixed-scale edges through their x).
void TempsGraphique(PartitionHandle score, const ObjetGraphique* o, const LongRect& vue, int32_t* gauche,
                    int32_t* droite) {
  *gauche = o->fixedScale ? PixelToTime(score, vue.left) : o->left;
  *droite = o->fixedScale ? PixelToTime(score, vue.right) : o->right;
}

// Page view: the window frame of the object on the line that shows its left edge.
bool RectGraphiquePage(DocumentPartition* doc, PorteeHandle staff, int32_t index, Rect* out) {
  const ObjetGraphique* o = GetGraphiquePortee(staff, index);
  if (o == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  LongRect vue{};
  RectGraphique(doc, staff, index, &vue);
  // Points sent to the page are measured from the staff's band in the view, not from its frame, so
  // the object's heights are hung from the band here.
  const int32_t haut = (*staff)->metriquesVue.bande.top;
  Point coin{}, bas{}, fin{};
  int16_t ligne = -1, ligneFin = -1;
  // Both heights are mapped at the left edge's x, so top and bottom are taken at the same place in
  // the music. If either cannot be shown, the object has no page rectangle.
  if (!StaffPointToWindow(doc, staff, PointPartition{vue.left, haut + EnUnites(score, o->top)}, &coin, &ligne) ||
      !StaffPointToWindow(doc, staff, PointPartition{vue.left, haut + EnUnites(score, o->bottom)}, &bas, nullptr))
    return false;
  // The right edge on the same line, else the width at the line's scale.
  const int32_t hauteur = std::max(1, EnUnites(score, o->bottom - o->top));
  // Used when the right edge is on another line: the view width is scaled as the height was. A
  // width of 200 with a height of 50 shown as 25 gives 100.
  int64_t droite = coin.h + int64_t{vue.right - vue.left} * std::max(1, bas.v - coin.v) / hauteur;
  if (StaffPointToWindow(doc, staff, PointPartition{vue.right, haut}, &fin, &ligneFin) && ligneFin == ligne)
    droite = fin.h;
  // The clamp keeps results in 16 bits, and the limits below keep the frame at least one unit wide
  // and high.
  auto court = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32767, 32767)); };
  *out = Rect{coin.v, coin.h, std::max<int16_t>(bas.v, court(coin.v + 1)), court(std::max<int64_t>(droite, coin.h + 1))};
  return true;
}

}  // namespace

bool RectGraphiqueFenetre(DocumentPartition* doc, PorteeHandle staff, int32_t index, Rect* out) {
  if (doc == nullptr || staff == nullptr || out == nullptr || doc->currentScore == nullptr) return false;
  // Page view needs the line that shows the object, while the score view only needs the horizontal
  // shift below; its heights are already the window's.
  if (IsVueMode1(doc->currentScore)) return RectGraphiquePage(doc, staff, index, out);
  LongRect l{};
  if (!RectGraphique(doc, staff, index, &l)) return false;
  const int32_t dx = XFenetreDeXScore(doc, 0);
  auto court = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32767, 32767)); };
  *out = Rect{court(l.top), court(int64_t{l.left} + dx), court(l.bottom), court(int64_t{l.right} + dx)};
  return true;
}

bool TrouveObjetEnteteSysteme(DocumentPartition* doc, Point point, int32_t* object) {
  if (object != nullptr) *object = -1;
  if (doc == nullptr || doc->currentScore == nullptr || IsVueMode1(doc->currentScore)) return false;
  const Rect& zone = doc->rectVue;
  // Only a strip 8 wide, just right of the header icon's extent, answers to the pointer;
  // elsewhere, and in page view, nothing is found.
  const int32_t gauche = zone.left + HauteurIconeEntete();
  if (point.h < gauche || point.h >= gauche + 8 || point.v < zone.top || point.v >= zone.bottom) return false;
  PartitionHandle score = doc->currentScore;
  const int16_t n = GetIndexPorteeAtY(score, point.v);
  if (n < 0 || n >= (*score)->staffCount || (*score)->staves == nullptr) return false;
  PorteeHandle staff = (*score)->staves[n];
  // The first match wins, so where objects overlap the one with the lowest index is returned.
  for (int32_t i = 0; i < NbGraphiquesPortee(staff); ++i) {
    Rect r{};
    if (RectGraphiqueFenetre(doc, staff, i, &r) && PtInRect(point, &r)) {
      if (object != nullptr) *object = i;
      return true;
    }
  }
  return false;
}

bool ZonesGraphiqueSysteme(DocumentPartition* doc, PorteeHandle staff, int32_t index, const Rect* system,
                           bool wholeRange, ListeRects liste) {
  const ObjetGraphique* o = GetGraphiquePortee(staff, index);
  if (doc == nullptr || doc->currentScore == nullptr || o == nullptr || liste == nullptr) return false;
  // Rectangles are gathered apart first, so that the filter by system applies to the new ones and
  // not to what the caller's list already holds.
  ListeRects trouves = NouvelleListeRects();
  if (trouves == nullptr) return false;
  if (wholeRange) {
    // The range in score units: view x, heights hung from the staff's band.
    LongRect l{};
    RectGraphique(doc, staff, index, &l);
    PartitionHandle score = (*staff)->score;
    // Only the x values of RectGraphique are kept; its heights hang from the frame and are
    // replaced by heights from the band.
    l.top = (*staff)->metriquesVue.bande.top + EnUnites(score, o->top);
    l.bottom = std::max((*staff)->metriquesVue.bande.top + EnUnites(score, o->bottom), l.top + 1);
    TimeRangeToRegion(doc, &l, trouves);
  } else {
    Rect w{};
    if (RectGraphiqueFenetre(doc, staff, index, &w)) {
      auto court = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32767, 32767)); };
      // A fixed-scale object takes its width straight from the zoom: edges 3200 apart are 100
      // points.
      if (o->fixedScale) w.right = court(int64_t{w.left} + DocToScreen(o->right - o->left) / 32);
      // At least 2 wide and 4 high, so that a flat or very narrow object still has a zone.
      w.right = std::max(w.right, court(int64_t{w.left} + 2));
      w.bottom = std::max(w.bottom, court(int64_t{w.top} + 4));
      // Only when it shows in the score area.
      Rect zone{}, vu{};
      ZonePartition(doc, 0, &zone);
      // The intersection only serves as a test; the whole rectangle is added, including any part
      // outside the score area.
      if (SectRect(&w, &zone, &vu)) AjouteRectListe(&w, trouves);
    }
  }
  const int32_t avant = NbRectsListe(liste);
  for (int32_t i = 0; i < NbRectsListe(trouves); ++i) {
    Rect r = *GetRectListe(trouves, i), commun{};
    // Here too the full rectangle is kept when it touches the system. A null system lets
    // everything through.
    if (system == nullptr || SectRect(&r, system, &commun)) AjouteRectListe(&r, liste);
  }
  LibereListeRects(trouves);
  // True only if this call added something, whatever the list held before.
  return NbRectsListe(liste) > avant;
}

bool ZonesGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t index, bool wholeRange, ListeRects liste) {
  return ZonesGraphiqueSysteme(doc, staff, index, nullptr, wholeRange, liste);
}

void InvalideGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t index) {
  ListeRects liste = NouvelleListeRects();
  if (liste == nullptr) return;
  // The zones come from the object's present position, so before moving or resizing it this must
  // be called once for the area it leaves.
  if (ZonesGraphique(doc, staff, index, true, liste)) InvalideListeRects(doc, liste);
  LibereListeRects(liste);
}

// Takes a rectangle in the view units RectGraphique returns and stores it back in the object's own
// units, leaving its time offsets as they are.
void SetRectGraphique(PorteeHandle staff, int32_t index, const LongRect* r) {
  ObjetGraphique* o = GetGraphiquePortee(staff, index);
  if (o == nullptr || r == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t origin = (*staff)->frame.top;
  // At least 8 units each way, growing to the right and down: left 100 with right 103 is stored as
  // 108.
  const int32_t right = std::max(r->right, r->left + 8);
  const int32_t bottom = std::max(r->bottom, r->top + 8);
  if (o->fixedScale) {
    o->left = EnPoints(score, r->left) * 32;
    o->right = EnPoints(score, right) * 32;
  } else {
    // RectGraphique adds the offset after converting the time, so it is taken off here before
    // converting back.
    o->left = score ? PixelToTime(score, r->left - EnUnites(score, o->leftOffset)) : r->left;
    o->right = score ? PixelToTime(score, right - EnUnites(score, o->rightOffset)) : right;
  }
  o = GetGraphiquePortee(staff, index);
  o->top = EnPoints(score, r->top - origin);
  o->bottom = EnPoints(score, bottom - origin);
}

// Least form: resource pictures come from the first open file holding the id; the vertical origin is the
//   staff frame's top.
//   `SelectionneGraphiques` leaves the view and display flags and the invalidation out.
int32_t DessineGraphiquesPortee(PorteeHandle staff, const Rect* clip, int32_t xOffset, int32_t first,
                                int32_t last, int32_t layer) {
  if (staff == nullptr) return 1;
  PartitionHandle score = (*staff)->score;
  for (int16_t i = 0; i < NbGraphiquesPortee(staff); ++i) {
    ObjetGraphique* o = GetGraphiquePortee(staff, i);
    // Linked objects are passed over. Layer 2 draws the objects of all layers, any other value
    // only its own.
    if (o->linkId != 0 || (layer != 2 && o->layer != layer)) continue;
    if (!GraphiqueChevaucheTemps(score, o, first, last)) continue;
    LongRect l{};
    // These view edges are used as they are in the score view; on a page the lines below replace
    // them.
    RectGraphique(nullptr, staff, i, &l);
    DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
    Rect fenetre{};
    Point haut{};
    if (score != nullptr && doc != nullptr && IsVueMode1(score) && RectGraphiquePage(doc, staff, i, &fenetre)) {
      // On a page: the x its line gives the times (as the effect objects take theirs) and the
      // heights its line gives the frame, from the staff's frame drawn now.
      int32_t gauche = 0, droite = 0;
      TempsGraphique(score, o, l, &gauche, &droite);
      // A fixed-scale object's times were derived from its edges and already include its full
      // position, so no offset is added.
      const int32_t decalageG = o->fixedScale ? 0 : EnUnites(score, o->leftOffset);
      const int32_t decalageD = o->fixedScale ? 0 : EnUnites(score, o->rightOffset);
      l.left = GetXOfTemps(score, gauche) + decalageG;
      l.right = std::max(GetXOfTemps(score, droite) + decalageD, l.left + 1);
      if (StaffPointToWindow(doc, staff, PointPartition{TimeToPixel(score, gauche), (*staff)->metriquesVue.bande.top},
                             &haut, nullptr)) {
        // The object's distance below the band in the window is carried over to the frame being
        // drawn: a band at 300 and an object at 320 put it 20 below the frame's top.
        l.top = (*staff)->frame.top + fenetre.top - haut.v;
        l.bottom = std::max<int32_t>((*staff)->frame.top + fenetre.bottom - haut.v, l.top + 1);
      }
    }
    Rect r{static_cast<int16_t>(std::clamp(l.top, -32767, 32767)),
           static_cast<int16_t>(std::clamp<int64_t>(int64_t{l.left} + xOffset, -32767, 32767)),
           static_cast<int16_t>(std::clamp(l.bottom, -32767, 32767)),
           static_cast<int16_t>(std::clamp<int64_t>(int64_t{l.right} + xOffset, -32767, 32767))};
    // Objects that only touch the clip's edge are still drawn.
    if (clip != nullptr && (r.right < clip->left || r.left > clip->right || r.bottom < clip->top ||
                            r.top > clip->bottom))
      continue;
    DessineObjetGraphique(&r, GetGraphiquePortee(staff, i));
  }
  return 1;
}

Point FenetreDePointGraphique(DocumentPartition* doc, PorteeHandle staff, Point p) {
  if (doc == nullptr || staff == nullptr || doc->currentScore == nullptr) return p;
  if (!IsVueMode1(doc->currentScore)) {
    const int64_t h = int64_t{p.h} + XFenetreDeXScore(doc, 0);
    return Point{p.v, static_cast<int16_t>(std::clamp<int64_t>(h, -32767, 32767))};
  }
  // The height in the staff's band, on the line that shows the x.
  Point w{};
  // The height is moved from the frame to the band: with the frame at 40 and the band at 100, 55
  // becomes 115.
  const int32_t y = (*staff)->metriquesVue.bande.top + p.v - (*staff)->frame.top;
  // This pair means that no line shows the point. The score view's x is clamped to -32767 and so
  // cannot be mistaken for it.
  if (!StaffPointToWindow(doc, staff, PointPartition{p.h, y}, &w, nullptr)) return Point{-32768, -32768};
  return w;
}

void PoigneesGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t index, Rect out[5]) {
  // An empty rectangle means no handle. Slot 0 is the begin point, 1 the end, 2 the bracket and 4
  // the curve; slot 3 stays empty. Anything but a line leaves all five empty.
  for (int i = 0; i < 5; ++i) out[i] = {0, 0, 0, 0};
  const ObjetGraphique* g = GetGraphiquePortee(staff, index);
  if (g == nullptr || g->resource != kRessourceLigneGraphique) return;
  const ObjetGraphique o = *g;
  PartitionHandle score = (*staff)->score;
  // On a page the rectangle's units are the view's, which the page's lines map to the window.
  const bool page = doc != nullptr && doc->currentScore != nullptr && IsVueMode1(doc->currentScore);
  auto unites = [&](int32_t points) { return page ? PointsToViewUnits(score, points) : DocToScreen(points); };
  LongRect l{};
  RectGraphique(doc, staff, index, &l);
  const int32_t mid = (l.top + l.bottom) / 2;
  const int32_t by = mid + unites(o.beginY), ey = mid + unites(o.endY);
  auto place = [](int32_t left, int32_t top) {
    return Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + kTaillePoignee),
                static_cast<int16_t>(left + kTaillePoignee)};
  };
  // The begin and end handles lie inside the frame's left and right edges, each centred on the
  // height of its line end.
  out[0] = place(l.left, by - kTaillePoignee / 2);
  out[1] = place(l.right - kTaillePoignee, ey - kTaillePoignee / 2);
  if (o.beginKind == 2 || o.beginKind == 3 || o.endKind == 1) {
    // At the tip of the bracket, across the line's slope.
    const bool atBegin = o.beginKind == 2 || o.beginKind == 3;
    const float dx = static_cast<float>(l.right - l.left), dy = static_cast<float>(ey - by);
    const float len = std::sqrt(dx * dx + dy * dy);
    const float ux = len > 0 ? dx / len : 1, uy = len > 0 ? dy / len : 0;
    const float s = static_cast<float>(unites(o.bracketSize));
    const float d = atBegin ? -1.0f : 1.0f;  // kind 2 turns down, kind 1 up
    const float px = (atBegin ? l.left : l.right) + uy * -d * s;
    const float py = (atBegin ? by : ey) + -ux * -d * s;
    out[2] = place(static_cast<int32_t>(px) - kTaillePoignee / 2, static_cast<int32_t>(py) - kTaillePoignee / 2);
  }
  if (o.lineKind >= 4 && o.lineKind <= 7) {
    // The curve's handle follows curveWidth sideways but sits on the frame's top or bottom edge,
    // depending on whether the curve bends up or down.
    const int32_t x = (l.left + l.right) / 2 + unites(o.curveWidth) - kTaillePoignee / 2;
    out[4] = place(x, o.curveHeight < 0 ? l.top : l.bottom - kTaillePoignee);
  }
  if (!page) return;
  // Each handle moves onto the line of the page that shows its x, centred where that line
  // draws its centre.
  for (int i = 0; i < 5; ++i) {
    Rect& r = out[i];
    if (r.right <= r.left) continue;
    const Point c = FenetreDePointGraphique(
        doc, staff, Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)});
    // A handle whose centre no line shows becomes empty again, so drawing skips it.
    r = c.h == -32768 ? Rect{0, 0, 0, 0} : place(c.h - kTaillePoignee / 2, c.v - kTaillePoignee / 2);
  }
}

void DessinePoigneesGraphique(DocumentPartition* doc, PorteeHandle staff, int32_t index) {
  if (doc == nullptr || doc->currentScore == nullptr || staff == nullptr) return;
  Rect poignees[5];
  PoigneesGraphique(doc, staff, index, poignees);
  // The score view's handles are in the view's x: the scroll moves them to the window.
  const int32_t dx = IsVueMode1(doc->currentScore) ? 0 : XFenetreDeXScore(doc, 0);
  for (Rect r : poignees) {
    if (r.right <= r.left) continue;
    OffsetRect(&r, static_cast<int16_t>(std::clamp(dx, -32767, 32767)), 0);
    FrameRect(&r);
  }
}

void DessinePoigneesSelection(DocumentPartition* doc) {
  CadresSelectionPortees(doc, [](DocumentPartition* d, PorteeHandle staff) {
    // Staves that are not shown, or whose graphics are hidden, get no marks even when their
    // objects are selected.
    if (!(*staff)->shown || (*staff)->fichier.IsHideGraphic) return;
    for (int16_t i = 0; i < NbGraphiquesPortee(staff); ++i) {
      const ObjetGraphique* o = GetGraphiquePortee(staff, i);
      if (o == nullptr || o->selected == 0) continue;
      // A selected line shows its handles; any other object shows a frame around it.
      if (o->resource == kRessourceLigneGraphique) {
        DessinePoigneesGraphique(d, staff, i);
        continue;
      }
      Rect r{};
      if (RectGraphiqueFenetre(d, staff, i, &r)) FrameRect(&r);
    }
  });
}

// Refits a line's frame to its ends, or to its curve, in the object's own points. The begin and
// end heights count from the frame's middle, so they have to be corrected when that middle moves.
void AjusteLigneGraphique(ObjetGraphique* o) {
  if (o == nullptr || o->resource != kRessourceLigneGraphique) return;
  const int32_t m = (o->top + o->bottom) / 2;
  int32_t g, f;
  if (o->lineKind >= 4 && o->lineKind <= 7) {
    // A curve's frame only grows here, until it takes in the height the curve is pulled to.
    const int32_t c = m + o->curveHeight;
    g = std::min(c, o->top);
    f = std::max(o->bottom, c);
  } else {
    g = m + o->beginY;
    f = m + o->endY;
    if (o->beginKind == 1 || o->beginKind == 3 || o->endKind == 2) {
      // Adds 10 points beyond both ends, whichever of them is higher.
      if (g < f) {
        g -= 10;
        f += 10;
      } else {
        g += 10;
        f -= 10;
      }
    }
  }
  o->top = std::min(g, f);
  o->bottom = std::max(g, f);
  // Keeps the ends in place while the middle moves. With a frame from 0 to 20 and ends at 0 and 20
  // from its middle 10, the new frame is 10 to 30, the shift is 10, and the ends become -10 and
  // 10, still at heights 10 and 30.
  const int32_t shift = (o->top + o->bottom) / 2 - m;
  o->beginY = static_cast<int16_t>(o->beginY - shift);
  o->endY = static_cast<int16_t>(o->endY - shift);
  if (o->bottom - o->top < 4) {
    o->beginY = o->endY = 0;
    // k is negative or zero here, so the frame grows about its middle: a height of 0 gives k = -2
    // and a frame 4 high, with both ends levelled on the middle.
    const int32_t k = (o->bottom - o->top - 4) / 2;
    o->top += k;
    o->bottom -= k;
  }
}
