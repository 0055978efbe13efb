/*
 * Turns rectangles, pen moves and hit tests by an angle, runs the mouse drag that changes such an
 * angle, converts between points and tenths of a millimetre, and draws dashed, dotted and wavy
 * lines. The rotations share TourneXY, which yields an offset from the centre that its callers add
 * back. The corners from CoinsTournes feed both the outline and the bounding box, and a region
 * recorded from that outline serves painting and hit testing. The rectangle functions that test
 * Tourne fall back to the upright rectangle when it says no.
 */
#include "engine/drawing/FormesTournees.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/drawing/CourbesEpaisses.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/utils/EngineUtils.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelFloatText.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextMode.h"

namespace {

constexpr double kDegresVersRadians = 0.017453292519943278;
constexpr double kRadiansVersDegresPoignee = 57.324840764331206;  // 180 / 3.14

// With Unicode text mode off, an angle of 90 is treated like 0. FrameRectTourne and the pen
// functions do not ask this and turn regardless.
bool Tourne(int16_t angle) { return angle != 0 && IsUnicodeTextMode(); }

// Replaces x and y by the turned offset from (cx, cy), not by a position. Screen y grows downward,
// hence the two minus signs that make positive angles counter-clockwise: an offset of (10, 0)
// turned by 90 becomes (0, -10), straight up.
void TourneXY(int16_t angle, double cx, double cy, double* x, double* y) {
  double dx = *x - cx, dy = *y - cy;
  double r = std::sqrt(dx * dx + dy * dy);
  double t = std::atan2(-dy, dx) + angle * kDegresVersRadians;
  *x = r * std::cos(t);
  *y = -r * std::sin(t);
}

// The corners go round from the top left, so joining neighbours gives the outline and never a
// diagonal.
void CoinsTournes(const Rect* r, int16_t angle, PointF out[4]) {
  RectF f;
  RectToRectF(r, &f);
  PointF c[4] = {{f.left, f.top}, {f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom}};
  for (int i = 0; i < 4; i++) {
    out[i] = c[i];
    TournePointRectF(angle, &f, &out[i]);
  }
}

int16_t Borne16(float v) {
  // Converting a float beyond the int32 range is undefined, so the value is first held to 2^28 and
  // only then to 16 bits. The fraction is cut toward zero.
  constexpr float kMax = 268435456.0f;  // 2^28
  v = std::clamp(v, -kMax, kMax);
  return static_cast<int16_t>(std::clamp(static_cast<int32_t>(v), -32768, 32767));
}

}  // namespace

void TournePointRect(int16_t angle, const RectLong32* r, PointLong32* pt) {
  if (r == nullptr || pt == nullptr) return;
  // The centre is a whole number here: left 0 and right 5 turn about 2, where TournePointRectF
  // turns about 2.5. The turned offset also loses its fraction.
  int32_t cx = (r->left + r->right) / 2, cy = (r->top + r->bottom) / 2;
  double x = pt->x, y = pt->y;
  TourneXY(angle, cx, cy, &x, &y);
  pt->x = static_cast<int32_t>(x) + cx;
  pt->y = static_cast<int32_t>(y) + cy;
}

void TournePointRectF(int16_t angle, const RectF* r, PointF* pt) {
  if (r == nullptr || pt == nullptr) return;
  double cx = (r->left + r->right) / 2.0, cy = (r->top + r->bottom) / 2.0;
  double x = pt->h, y = pt->v;
  TourneXY(angle, cx, cy, &x, &y);
  pt->h = static_cast<float>(cx + x);
  pt->v = static_cast<float>(cy + y);
}

void TourneVecteur(int16_t angle, PointF* out, float x, float y) {
  if (out == nullptr) return;
  double px = x, py = y;
  TourneXY(angle, 0, 0, &px, &py);
  out->h = static_cast<float>(px);
  out->v = static_cast<float>(py);
}

// The upright box around the turned corners: a rectangle 100 wide and 20 high turned by 90 gives a
// box about 20 wide and 100 high around the same centre.
void RectEnglobantTourneF(const Rect* r, int16_t angle, Rect* out) {
  if (r == nullptr || out == nullptr) return;
  if (!Tourne(angle)) {
    *out = *r;
    return;
  }
  PointF c[4];
  CoinsTournes(r, angle, c);
  float l = c[0].h, t = c[0].v, rt = c[0].h, b = c[0].v;
  for (const PointF& p : c) {
    l = std::min(l, p.h);
    rt = std::max(rt, p.h);
    t = std::min(t, p.v);
    b = std::max(b, p.v);
  }
  out->left = Borne16(l);
  out->top = Borne16(t);
  out->right = Borne16(rt);
  out->bottom = Borne16(b);
}

void FrameRectTourne(const Rect* r, int16_t angle) {
  if (r == nullptr) return;
  PointF c[4];
  CoinsTournes(r, angle, c);
  IxelMoveToF(c[0].h, c[0].v);
  // The index wraps at 4, so the last line returns to the first corner and closes the outline.
  for (int i = 1; i <= 4; i++) IxelLineToF(c[i % 4].h, c[i % 4].v);
}

RgnHandle RegionRectTournee(const Rect* r, int16_t angle) {
  RgnHandle rgn = NewRgn();
  // A null r still yields a new region, which the caller disposes; a null result means that none
  // could be made.
  if (rgn == nullptr || r == nullptr) return rgn;
  if (!Tourne(angle)) {
    RectRgn(rgn, r);
    return rgn;
  }
  // The lines drawn between OpenRgn and CloseRgn become the region's boundary. FrameRectTourne
  // moves the pen, so the pen state is saved around the recording.
  PenState saved;
  GetPenState(&saved);
  OpenRgn();
  FrameRectTourne(r, angle);
  CloseRgn(rgn);
  SetPenState(&saved);
  return rgn;
}

void FrameRectAngle(const Rect* r, int16_t angle) {
  if (r == nullptr) return;
  if (Tourne(angle))
    FrameRectTourne(r, angle);
  else
    FrameRect(r);
}

// Least form: frames plainly; styled frames are missing.
void FrameRectStyle(const Rect* r, int16_t) {
  if (r != nullptr) FrameRect(r);
}

namespace {

// Adds the centre back to the offset from TourneXY. With the centre at (0, 0) it turns a plain
// vector, which is how the relative moves and lines use it.
PointF PointTourne(float h, float v, int16_t angle, float cx, float cy) {
  double x = h, y = v;
  TourneXY(angle, cx, cy, &x, &y);
  return PointF{static_cast<float>(cx + x), static_cast<float>(cy + y)};
}

}  // namespace

void MoveToRotation(float h, float v, int16_t angle, float cx, float cy) {
  const PointF p = PointTourne(h, v, angle, cx, cy);
  IxelMoveToF(p.h, p.v);
}

void LineToRotation(float h, float v, int16_t angle, float cx, float cy) {
  const PointF p = PointTourne(h, v, angle, cx, cy);
  IxelLineToF(p.h, p.v);
}

void MoveRotation(float dh, float dv, int16_t angle) {
  const PointF d = PointTourne(dh, dv, angle, 0, 0);
  IxelMoveF(d.h, d.v);
}

void LineRotation(float dh, float dv, int16_t angle) {
  const PointF d = PointTourne(dh, dv, angle, 0, 0);
  IxelLineF(d.h, d.v);
}

// Turning by the opposite angle undoes MoveToRotation: with the same angle and centre, the point
// passed there comes back, apart from rounding.
void GetPenRotation(int16_t angle, float cx, float cy, PointF* out) {
  if (out == nullptr) return;
  float pen[2] = {0, 0};
  GetPenF(pen);
  *out = PointTourne(pen[0], pen[1], static_cast<int16_t>(-angle), cx, cy);
}

void PaintRectAngle(const Rect* r, int16_t angle) {
  if (r == nullptr) return;
  if (!Tourne(angle)) {
    PaintRect(r);
    return;
  }
  RgnHandle rgn = RegionRectTournee(r, angle);
  if (rgn == nullptr) return;
  PaintRgn(rgn);
  DisposeRgn(rgn);
}

bool PtInRectAngle(int32_t point, const Rect* r, int16_t angle) {
  if (r == nullptr) return false;
  Point p;
  // 0x00140005 unpacks to v 20 and h 5. The casts to int16_t bring back the sign of negative
  // coordinates.
  p.v = static_cast<int16_t>(static_cast<uint32_t>(point) >> 16);
  p.h = static_cast<int16_t>(point & 0xFFFF);
  if (!Tourne(angle)) return PtInRect(p, r);
  RgnHandle rgn = RegionRectTournee(r, angle);
  if (rgn == nullptr) return false;
  bool in = PtInRgn(p, rgn);
  DisposeRgn(rgn);
  return in;
}

bool PtInRectLongAngle(PointLong32 pt, const RectLong32* r, int16_t angle) {
  if (r == nullptr) return false;
  // The rectangle is moved so that the tested point becomes the origin, which lets the 16-bit test
  // serve long documents: left 100000 with pt.x 100010 becomes -10. The differences are taken in
  // 64 bits so they cannot overflow, and an edge more than 32000 away answers false before the
  // casts.
  int64_t b[4] = {int64_t{r->left} - pt.x, int64_t{r->top} - pt.y, int64_t{r->right} - pt.x,
                  int64_t{r->bottom} - pt.y};
  for (int64_t v : b)
    if (v < -32000 || v > 32000) return false;
  Rect moved;
  moved.left = static_cast<int16_t>(b[0]);
  moved.top = static_cast<int16_t>(b[1]);
  moved.right = static_cast<int16_t>(b[2]);
  moved.bottom = static_cast<int16_t>(b[3]);
  return PtInRectAngle(0, &moved, angle);
}

void DessineGuideRotation(DocumentPartition* doc, const Rect* r, int16_t angle) {
  if (doc == nullptr || r == nullptr || !IsDocVueMode1(doc)) return;
  Rect vue;
  ZonePartition(doc, 15, &vue);
  // ClipRect replaces the port's clip so that the guides stay inside the pane; the previous clip
  // is kept here and put back at the end.
  RgnHandle saved = NewRgn();
  GetClip(saved);
  ClipRect(&vue);
  Rect b;
  // The four guides run along the turned rectangle's bounding box, across the whole pane, and the
  // turned outline is then drawn over them.
  RectEnglobantTourneF(r, angle, &b);
  PaletteForeColor(247);
  MoveTo(vue.left, b.top);
  LineTo(vue.right, b.top);
  MoveTo(vue.left, b.bottom);
  LineTo(vue.right, b.bottom);
  MoveTo(b.left, vue.top);
  LineTo(b.left, vue.bottom);
  MoveTo(b.right, vue.top);
  LineTo(b.right, vue.bottom);
  PaletteForeColor(249);
  FrameRectAngle(r, angle);
  PaletteForeColor(1);
  SetClip(saved);
  DisposeRgn(saved);
}

// Expects an angle from 0 to 359, where values above 180 stand for turns the other way. With limit
// 90, 100 becomes 45, 200 becomes 315, and 350 stays, being only 10 away from 0.
int16_t LimiteAngleRotation(int32_t angle, int16_t limit) {
  if (limit > 359) return static_cast<int16_t>(angle);
  int32_t half = limit / 2;
  if (angle > half && angle <= 180) return static_cast<int16_t>(half);
  if (angle > 180 && 360 - angle > half) return static_cast<int16_t>(360 - half);
  return static_cast<int16_t>(angle);
}

namespace {

// The mouse's direction around the centre, counter-clockwise on the screen. Measured from
// the mouse towards the centre, as first drawn up, the object would turn against the drag.
double DirectionSouris(Point c, Point mouse) {
  return std::atan2(c.v - mouse.v, mouse.h - c.h) * kRadiansVersDegresPoignee;
}

}  // namespace

// Least form: the views are not redrawn between moves (`RedessineVues` is missing).
//   `DessineGuideRotation` does not frame the page-layout rectangles.
bool DeplacePoignee(DocumentPartition*, const Rect* r, int16_t* angle, RappelPoignee callback, void* data,
                    int16_t limit) {
  if (r == nullptr || angle == nullptr) return false;
  const int16_t before = *angle;
  Point c{static_cast<int16_t>((r->top + r->bottom) / 2), static_cast<int16_t>((r->left + r->right) / 2)};
  Point mouse;
  GetMouse(&mouse);
  double offset = *angle;
  // The offset keeps the object from jumping to the mouse: at angle 30, a press in direction 50
  // gives -20, and dragging to direction 80 then gives 60. A press right on the centre has no
  // direction, so the angle itself remains the offset.
  if (mouse.h != c.h || mouse.v != c.v) offset -= DirectionSouris(c, mouse);
  while (StillDownWait(&mouse)) {
    if (mouse.h == c.h && mouse.v == c.v) continue;
    double t = DirectionSouris(c, mouse) + offset;
    // For a starting angle from 0 to 359, one correction by 360 either way is enough to bring the
    // sum back into range.
    if (t >= 360) t -= 360;
    // atan2 gives negative angles below the centre, which the limit would let through.
    if (t < 0) t += 360;
    *angle = LimiteAngleRotation(static_cast<int32_t>(t), limit);
    // The callback receives the limited angle, already stored in *angle, before the label and
    // outline are drawn.
    if (callback != nullptr) callback(data, *angle);
    PaletteForeColor(247);
    TextFont(0);
    TextSize(10);
    char label[16];
    std::snprintf(label, sizeof label, "%d \xA1", *angle);
    MoveToDrawCString(static_cast<int16_t>(mouse.h + 16), static_cast<int16_t>(mouse.v + 16), label);
    FrameRectAngle(r, IsUnicodeTextMode() ? *angle : 0);
    // Three bars, 3 by 1, 5 by 3 and 3 by 1 pixels, form a 5 by 5 dot with its corners cut,
    // centred on the rotation centre.
    Rect marks[3] = {{static_cast<int16_t>(c.v - 2), static_cast<int16_t>(c.h - 1),
                      static_cast<int16_t>(c.v - 1), static_cast<int16_t>(c.h + 2)},
                     {static_cast<int16_t>(c.v - 1), static_cast<int16_t>(c.h - 2),
                      static_cast<int16_t>(c.v + 2), static_cast<int16_t>(c.h + 3)},
                     {static_cast<int16_t>(c.v + 2), static_cast<int16_t>(c.h - 1),
                      static_cast<int16_t>(c.v + 3), static_cast<int16_t>(c.h + 2)}};
    for (const Rect& m : marks) PaintRect(&m);
    PaletteForeColor(1);
  }
  return *angle != before;
}

// Rounds to the nearest 5 tenths, half a millimetre, for points of 0 or more: 72 points are 254
// tenths and give 255.
int16_t PointsVersDixiemesMm(int16_t points) {
  return static_cast<int16_t>((int32_t{points} * 254 + 180) / 360 * 5);
}

// Adding half the divisor rounds to the nearest point: 255 tenths give 72. The round trip is not
// exact for every value: 2 points give 5 tenths, which come back as 1 point.
int16_t DixiemesMmVersPoints(int16_t tenths) {
  return static_cast<int16_t>((int32_t{tenths} * 72 + 127) / 254);
}

void LigneTirets(float x0, float y0, float x1, float y1, float period, float dash, float penWidth) {
  if (period <= 0) return;
  float dx = x1 - x0, dy = y1 - y0;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  // A negative width takes the larger side of the current port's pen, or 1 when there is no port.
  if (penWidth < 0) {
    PortRecord* p = CurrentPort();
    penWidth = p ? std::max(p->penSizeF[0], p->penSizeF[1]) : 1.0f;
  }
  float vx = dx * period / len, vy = dy * period / len;
  // Whole periods first, then what is left of the dash. For length 25, period 10 and dash 0.6, the
  // dashes cover 0 to 6 and 10 to 16, and the rest is 0.5 of a period, drawn from 20 to 25.
  int32_t count = static_cast<int32_t>(len / period);
  for (int32_t i = 0; i < count; i++)
    TraitF(x0 + i * vx, y0 + i * vy, x0 + (i + dash) * vx, y0 + (i + dash) * vy, penWidth);
  float rest = std::min((len - count * period) / period, dash);
  if (rest > 0)
    TraitF(x0 + count * vx, y0 + count * vy, x0 + (count + rest) * vx, y0 + (count + rest) * vy, penWidth);
}

void LignePointillee(float x0, float y0, float x1, float y1, float dotSize) {
  if (dotSize <= 0) return;
  float dx = x1 - x0, dy = y1 - y0;
  float len = std::sqrt(dx * dx + dy * dy);
  float n = len / dotSize;
  // This also stops a line of zero length before the division by len.
  if (n <= 1) return;
  float ux = dx / len * dotSize, uy = dy / len * dotSize;
  // Every second dot position is skipped, leaving gaps as wide as the dots: length 60 with dots of
  // 10 puts centres at 0, 20 and 40.
  for (int32_t t = 0; t == 0 || t < n - 1; t += 2) {
    float cx = x0 + t * ux, cy = y0 + t * uy;
    RectF dot{cx - dotSize / 2, cy - dotSize / 2, cx + dotSize / 2, cy + dotSize / 2};
    IxelPaintOvalF(&dot);
  }
}

void LigneOndulee(float x0, float y0, float x1, float y1, float size) {
  float dx = x1 - x0, dy = y1 - y0;
  float len = std::sqrt(dx * dx + dy * dy);
  int32_t unit = DocToScreen(16);
  if (len <= 0 || size <= 0 || unit <= 0) return;
  if (IsUnicodeTextMode()) {
    SetTextFontSize(kNumeroPoliceMusicale, size / unit * 72);
    // Each glyph advances by less than its width, so that neighbours overlap and the wave looks
    // continuous. The fallback to 1 keeps a step of zero or less out of the division below.
    float step = IxelCharWidthF(126) - DocToScreen(static_cast<int32_t>(3 * size / unit));
    if (step <= 0) step = 1;
    int32_t n = std::max<int32_t>(1, static_cast<int32_t>(std::lround(len / step)));
    double rad = std::atan2(-dy, dx);
    int16_t deg = static_cast<int16_t>(rad * 57.29577951471995);
    for (int32_t i = 0; i < n; i++) {
      IxelMoveToF(x0 + dx * i * step / len, y0 + dy * i * step / len);
      DessineCaractereAngle(126, deg);
    }
    return;
  }
  // The number of periods is rounded and the periods stretched to fill the line exactly: length 50
  // with size 12 gives 5 periods of 10.
  int32_t n = std::max<int32_t>(1, static_cast<int32_t>(std::lround((len + size - 1) / size)));
  float px = dx / n, py = dy / n;
  // A vector at right angles to the line, DocToScreen(2) long; it sets how far the wave swings to
  // either side.
  float nx = -dy / len * DocToScreen(2), ny = dx / len * DocToScreen(2);
  // One period: a smooth curve through its quarter points, the inner ones pushed to either side.
  const float side[5] = {0, 1, 0, -1, 0};
  // Thickness swells up to the fourth point and ends as it began, so consecutive periods meet at
  // the same width.
  const float epaisseur[5] = {static_cast<float>(DocToScreen(3)), static_cast<float>(DocToScreen(10)),
                              static_cast<float>(DocToScreen(15)), static_cast<float>(DocToScreen(20)),
                              static_cast<float>(DocToScreen(3))};
  for (int32_t i = 0; i < n; i++) {
    PointCourbeEpaisse periode[5];
    for (int k = 0; k <= 4; k++)
      periode[k] = PointCourbeEpaisse{x0 + (i + k / 4.0f) * px + side[k] * nx, y0 + (i + k / 4.0f) * py + side[k] * ny,
                                      epaisseur[k]};
    DessineCourbePoints(1, periode, 5, 20, 6);
  }
}
