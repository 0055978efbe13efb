/*
 * Draws a film's cursor image, speech bubbles and magnifying ovals. The cursor is written straight
 * into a port's 32-bit pixels, while the other shapes go through the current port. A bubble's
 * outline is walked twice by the same functions, first as port lines collected into a polygon to
 * fill, then as an anti-aliased line on top. That second walk uses gPlume, a shared pen holding
 * position, colour and width, which each segment leaves at its end for the next one to start from.
 * Segments must therefore be issued in order around the shape.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "player/FilmTutoriel.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextMeasure.h"

namespace {

// Positions and width are in 1/256 of a pixel, so the default width of 256 is one pixel.
struct PlumeAA {
  int32_t h = 0, v = 0;
  RGBColor couleur{0, 0, 0};
  int32_t largeur = 256;
};
PlumeAA gPlume;
[[maybe_unused]] const bool kResetPlume = RegisterStateReset(StateLayer::kUpper, [] { gPlume = PlumeAA{}; });

constexpr int16_t kRayon = 15;
// Both columns add up to 15, the same as kRayon: five steps lead exactly from the end of one
// straight side to the start of the next. Changing one without the other would open the outline.
constexpr int8_t kCoin[5][2] = {{1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}};

// A segment from the pen: a port line, or an anti-aliased line from the pen's whole pixel.
void Vers(const Rect& clip, int16_t h, int16_t v, bool aa) {
  if (aa) AALineTo(clip, h, v);
  else LineTo(h, v);
}

// A corner's five steps, each turned by the signs.
void Coin(const Rect& clip, int sh, int sv, bool swap, bool aa) {
  for (const auto& s : kCoin) {
    const int dh = sh * (swap ? s[1] : s[0]), dv = sv * (swap ? s[0] : s[1]);
    if (aa) {
      // The anti-aliased line takes absolute end points, so each step is added to the pen's whole
      // pixel; Line is already relative.
      const int16_t h = static_cast<int16_t>(gPlume.h / 256 + dh), v = static_cast<int16_t>(gPlume.v / 256 + dv);
      AALineTo(clip, h, v);
    } else {
      Line(static_cast<int16_t>(dh), static_cast<int16_t>(dv));
    }
  }
}

void Depart(int16_t h, int16_t v, bool aa) {
  if (aa) {
    gPlume.h = 256 * h;
    gPlume.v = 256 * v;
  } else {
    MoveTo(h, v);
  }
}

RGBColor Fraction(const RGBColor& c, int num, int den) {
  return RGBColor{static_cast<uint16_t>(c.red * num / den), static_cast<uint16_t>(c.green * num / den),
                  static_cast<uint16_t>(c.blue * num / den)};
}

// The polygon filled with the colour (the pen's colour given back black).
void RemplitPoly(PolyHandle poly, const RGBColor& c) {
  RGBForeColor(&c);
  PaintPolygon(poly);
  ForeColor(33);
}

Point Centre(const Rect& r) { return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)}; }

}  // namespace

// The image holds one flag byte, a 1-bit mask, then the data to xor: 16-bit words if the flag is
// not zero, otherwise 1 bit per pixel. Ports that are not 32 bits deep are left untouched.
void DrawMovieCursor(PortRecord* port, Handle image, const Rect& rect) {
  if (port == nullptr || image == nullptr) return;
  Rect b{};
  int32_t rowBytes = 0;
  int16_t depth = 0;
  uint8_t* base = reinterpret_cast<uint8_t*>(GetPortPixels(port, &b, &rowBytes, &depth));
  if (base == nullptr || depth != 32) return;
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return;
  // Mask rows are rounded up to whole bytes. A 16 by 16 image has 2 bytes per row, so it needs 1 +
  // 32 + 32 = 65 bytes in black and white and 1 + 32 + 512 = 545 in colour. A shorter handle is
  // refused before any pixel is read from it.
  const int32_t m = (w + 7) / 8;
  const int32_t taille = IxelGetHandleSize(image);
  const uint8_t* d = reinterpret_cast<const uint8_t*>(*image);
  const bool couleur = taille > 0 && d[0] != 0;
  const int64_t besoin = 1 + int64_t{h} * m + (couleur ? int64_t{h} * w * 2 : int64_t{h} * m);
  if (taille < besoin) return;
  const uint8_t* masque = d + 1;
  const uint8_t* xorData = masque + h * m;
  for (int32_t i = rect.top; i < rect.bottom; ++i) {
    // Rows and columns outside the port's bounds are skipped, so a cursor partly over the edge is
    // cut there and writes nothing beyond the pixel memory.
    if (i < b.top || i >= b.bottom) continue;
    for (int32_t j = rect.left; j < rect.right; ++j) {
      if (j < b.left || j >= b.right) continue;
      const int32_t y = i - rect.top, x = j - rect.left;
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      uint8_t* px = base + static_cast<ptrdiff_t>(i - b.top) * rowBytes + 4 * (j - b.left);
      // A clear mask bit blackens the pixel before the xor, which then sets the image's colour
      // exactly. A set mask bit keeps the background, and the xor changes or inverts it. The
      // fourth byte is left as it was.
      if ((masque[y * m + x / 8] & bit) == 0) px[0] = px[1] = px[2] = 0;
      if (couleur) {
        // The word is stored high byte first and holds three 5-bit components; shifting by 3
        // widens each to 8 bits, so 31 becomes 248.
        const uint16_t word = static_cast<uint16_t>((xorData[2 * (y * w + x)] << 8) | xorData[2 * (y * w + x) + 1]);
        px[0] ^= static_cast<uint8_t>((word & 0x1F) << 3);
        px[1] ^= static_cast<uint8_t>(((word >> 5) & 0x1F) << 3);
        px[2] ^= static_cast<uint8_t>(((word >> 10) & 0x1F) << 3);
      } else if (xorData[y * m + x / 8] & bit) {
        px[0] = static_cast<uint8_t>(~px[0]);
        px[1] = static_cast<uint8_t>(~px[1]);
        px[2] = static_cast<uint8_t>(~px[2]);
      }
    }
  }
}

void SetMovieTextStyle(int16_t font, int16_t size, int16_t style) {
  TextFont(font);
  TextSize(size);
  TextFace(style);
}

void SetMovieAAPen(int32_t h, int32_t v, const RGBColor& colour, int32_t width) {
  gPlume.h = h;
  gPlume.v = v;
  gPlume.couleur = colour;
  gPlume.largeur = width;
}

// Mixes the pen colour over the pixel already there, in parts of 256. A black pen at coverage 64
// over 0xFFFF gives 192 * 65535 / 256 = 49151. Above 254 the colour is set directly, without
// reading the pixel, which also takes care of sums over 256.
void BlendPixel(const Rect& clip, int16_t h, int16_t v, int32_t coverage) {
  if (h < clip.left || h >= clip.right || v < clip.top || v >= clip.bottom || coverage <= 0) return;
  if (coverage > 254) {
    SetCPixel(h, v, &gPlume.couleur);
    return;
  }
  RGBColor avant{};
  GetCPixel(h, v, &avant);
  auto melange = [&](uint16_t p, uint16_t a) {
    return static_cast<uint16_t>((coverage * p + (256 - coverage) * a) / 256);
  };
  const RGBColor c{melange(gPlume.couleur.red, avant.red), melange(gPlume.couleur.green, avant.green),
                   melange(gPlume.couleur.blue, avant.blue)};
  SetCPixel(h, v, &c);
}

// Steps one pixel at a time along the longer axis and spreads the width across the other. The end
// pixel is not drawn, since the next segment begins with it. A move shorter than one pixel draws
// nothing, but the pen still goes to the end point.
void AALineTo(const Rect& clip, int16_t h, int16_t v) {
  const int32_t x0 = gPlume.h, y0 = gPlume.v, x1 = 256 * h, y1 = 256 * v;
  const int32_t dx = x1 - x0, dy = y1 - y0, w = gPlume.largeur / 2;
  const bool horizontal = std::abs(dy) < std::abs(dx);
  const int32_t majeur = horizontal ? dx : dy, mineur = horizontal ? dy : dx;
  const int32_t n = std::abs(majeur) / 256;
  if ((dx != 0 || dy != 0) && n > 0) {
    // Adding 128 puts the start at the pixel's centre. From (10, 20) to (14, 22) there are 4
    // steps, and the row advances by 128, half a pixel, each time.
    int32_t a = (horizontal ? x0 : y0) + 128, b = (horizontal ? y0 : x0) + 128;
    const int32_t pasA = majeur > 0 ? 256 : -256, pasB = mineur / n;
    for (int32_t k = 0; k < n; ++k, a += pasA, b += pasB) {
      const int32_t c = a / 256, r = b / 256, f = b % 256;
      auto pose = [&](int32_t rang, int32_t couverture) {
        if (horizontal) BlendPixel(clip, static_cast<int16_t>(c), static_cast<int16_t>(rang), couverture);
        else BlendPixel(clip, static_cast<int16_t>(rang), static_cast<int16_t>(c), couverture);
      };
      // f is the line's position within its row, and the half width w is covered on either side of
      // it. With width 320, w is 160; at f = 128 the centre row gets 128 + 127 = 255, the row
      // above 32 and the row below 33.
      pose(r, std::min(w, f) + std::min(w, 255 - f));
      // The band beyond the centre row, each side.
      for (int sens = -1; sens <= 1; sens += 2) {
        int32_t reste = sens < 0 ? w - f : w - (255 - f);
        for (int32_t rang = r + sens; reste > 0; rang += sens, reste -= 256) pose(rang, std::min<int32_t>(reste, 256));
      }
    }
  }
  gPlume.h = x1;
  gPlume.v = y1;
}

// Each of the four sides draws to the start of its corner, then the corner, and ends where the
// next begins: left going down, bottom going right, right going up, top going left. They can start
// from any side but must keep that cycle.
void BubbleLeftSide(const Rect& clip, const Rect& r, bool aa) {
  Vers(clip, r.left, static_cast<int16_t>(r.bottom - kRayon), aa);
  Coin(clip, 1, 1, false, aa);
}
void BubbleBottomSide(const Rect& clip, const Rect& r, bool aa) {
  Vers(clip, static_cast<int16_t>(r.right - kRayon), r.bottom, aa);
  Coin(clip, 1, -1, true, aa);
}
void BubbleRightSide(const Rect& clip, const Rect& r, bool aa) {
  Vers(clip, r.right, static_cast<int16_t>(r.top + kRayon), aa);
  Coin(clip, -1, -1, false, aa);
}
void BubbleTopSide(const Rect& clip, const Rect& r, bool aa) {
  Vers(clip, static_cast<int16_t>(r.left + kRayon), r.top, aa);
  Coin(clip, -1, 1, true, aa);
}

// The same corner as in BubbleBottomSide, with port lines only; it leaves the pen on the right
// edge, 15 pixels above the bottom, ready for the line upward.
void BevelBottomRight(const Rect& r) {
  LineTo(static_cast<int16_t>(r.right - kRayon), r.bottom);
  for (const auto& s : kCoin) Line(static_cast<int16_t>(s[1]), static_cast<int16_t>(-s[0]));
}

// A bubble has no pointer when the tip is within 5 pixels of the base on both axes, or inside the
// rectangle.
bool BubbleHasPointer(const Rect& r, Point tip, Point base) {
  if (std::abs(tip.h - base.h) <= 5 && std::abs(tip.v - base.v) <= 5) return false;
  return !(tip.h >= r.left && tip.h < r.right && tip.v >= r.top && tip.v < r.bottom);
}

void TraceBubbleOutline(const Rect& clip, const Rect& r, Point tip, Point base, bool aa) {
  using Cote = void (*)(const Rect&, const Rect&, bool);
  auto cotes = [&](Cote a, Cote b, Cote c, Cote d) {
    a(clip, r, aa);
    b(clip, r, aa);
    c(clip, r, aa);
    d(clip, r, aa);
  };
  if (!BubbleHasPointer(r, tip, base)) {
    Depart(r.left, static_cast<int16_t>(r.top + kRayon), aa);
    cotes(BubbleLeftSide, BubbleBottomSide, BubbleRightSide, BubbleTopSide);
    return;
  }
  // With a pointer the walk starts at the tip, joins the side 4 pixels past the base, goes all the
  // way round and comes back 4 pixels before it. With the base at height 100 on the left side, it
  // enters at 104 and leaves at 96, so the pointer's foot is 8 pixels wide.
  Depart(tip.h, tip.v, aa);
  if (base.h == r.left) {
    Vers(clip, r.left, static_cast<int16_t>(base.v + 4), aa);
    cotes(BubbleLeftSide, BubbleBottomSide, BubbleRightSide, BubbleTopSide);
    Vers(clip, r.left, static_cast<int16_t>(base.v - 4), aa);
  } else if (base.h == r.right) {
    Vers(clip, r.right, static_cast<int16_t>(base.v - 4), aa);
    cotes(BubbleRightSide, BubbleTopSide, BubbleLeftSide, BubbleBottomSide);
    Vers(clip, r.right, static_cast<int16_t>(base.v + 4), aa);
  } else if (base.v == r.top) {
    Vers(clip, static_cast<int16_t>(base.h - 4), r.top, aa);
    cotes(BubbleTopSide, BubbleLeftSide, BubbleBottomSide, BubbleRightSide);
    Vers(clip, static_cast<int16_t>(base.h + 4), r.top, aa);
  } else {
    Vers(clip, static_cast<int16_t>(base.h + 4), base.v, aa);
    cotes(BubbleBottomSide, BubbleRightSide, BubbleTopSide, BubbleLeftSide);
    Vers(clip, static_cast<int16_t>(base.h - 4), base.v, aa);
  }
  Vers(clip, tip.h, tip.v, aa);
}

// Paints n light layers, beginning n pixels down and right and moving back one pixel after each,
// so the tint builds up where they overlap. The n moves cancel the first offset: the polygon ends
// where it started and can be filled next.
void PaintPolyShadow(Polygon** polygon, int16_t n) {
  if (polygon == nullptr) return;
  OffsetPolygon(polygon, n, n);
  const RGBColor poids{0x1FFF, 0x1FFF, 0x1FFF};
  for (int16_t i = 0; i < n; ++i) {
    OpColor(&poids);
    ForeColor(33);
    PenMode(32);
    PaintPolygon(polygon);
    ForeColor(33);
    PenMode(8);
    OffsetPolygon(polygon, -1, -1);
  }
}

void PaintOvalShadow(const Rect& r, int16_t n) {
  Rect o = r;
  OffsetRect(&o, n, n);
  const RGBColor poids{0x1FFF, 0x1FFF, 0x1FFF};
  for (int16_t i = 0; i < n; ++i) {
    OpColor(&poids);
    ForeColor(33);
    PenMode(32);
    PaintOval(&o);
    ForeColor(33);
    PenMode(8);
    OffsetRect(&o, -1, -1);
  }
}

void DrawBubbleOverlay(const Rect& clip, const MovieOverlay& o) {
  const Rect& r = o.rect;
  const RGBColor& fond = o.backColour;
  PolyHandle poly = OpenPoly();
  // Between OpenPoly and ClosePoly the port lines are recorded, not drawn. Points are given as v
  // then h; first is the pointer's tip and second its base.
  TraceBubbleOutline(clip, r, Point{o.first.v, o.first.h}, Point{o.second.v, o.second.h}, false);
  ClosePoly();
  PenNormal();
  RGBBackColor(&fond);
  // The shadow comes before the fill, which then covers the part lying under the bubble.
  PaintPolyShadow(poly, 8);
  PenSize(1, 1);
  RemplitPoly(poly, fond);
  KillPoly(poly);
  // Highlight along the top and down the left.
  Rect dedans = r;
  InsetRect(&dedans, 1, 1);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&blanc);
  MoveTo(static_cast<int16_t>(dedans.right - kRayon), dedans.top);
  BubbleTopSide(clip, dedans, false);
  LineTo(dedans.left, static_cast<int16_t>(dedans.bottom - kRayon));
  // Shade along the bottom and up the right.
  for (int passe = 0; passe < 2; ++passe) {
    const Rect& q = passe == 0 ? r : dedans;
    const RGBColor ombre = passe == 0 ? Fraction(fond, 2, 3) : Fraction(fond, 3, 4);
    RGBForeColor(&ombre);
    MoveTo(static_cast<int16_t>(q.left + kRayon), q.bottom);
    BevelBottomRight(q);
    LineTo(q.right, static_cast<int16_t>(q.top + kRayon));
  }
  // Only colour and width change here, to black and 1.25 pixels; the outline sets its own starting
  // point. It is drawn after the highlight and shade because BlendPixel mixes with the pixels it
  // finds.
  SetMovieAAPen(gPlume.h, gPlume.v, RGBColor{0, 0, 0}, 320);
  TraceBubbleOutline(clip, r, Point{o.first.v, o.first.h}, Point{o.second.v, o.second.h}, true);
  if (o.data != nullptr && IxelGetHandleSize(o.data) > 0) {
    Rect texte = r;
    InsetRect(&texte, 4, 4);
    RGBForeColor(&o.textColour);
    RGBBackColor(&fond);
    SetMovieTextStyle(o.font, o.size, o.style);
    const int32_t n = IxelGetHandleSize(o.data);
    const uint8_t* t = reinterpret_cast<const uint8_t*>(*o.data);
    // Text starting with the UTF-8 byte order mark goes to the UTF-8 routine without those 3
    // bytes. The length is tested first, so shorter text is never read past its end.
    if (n >= 3 && t[0] == 0xEF && t[1] == 0xBB && t[2] == 0xBF) TETextBoxUTF8(t + 3, n - 3, &texte, o.justification);
    else TETextBox(t, n, &texte, o.justification);
    ForeColor(33);
    BackColor(30);
    SetMovieTextStyle(3, 12, 0);
  }
}

void DrawMagnifierOverlay(const MovieOverlay& o) {
  const Rect& r = o.rect;
  RgnHandle garde = NewRgn();
  GetClip(garde);
  // The enlarged oval is four times the source in both directions: a 50 by 40 source fills 200 by
  // 160 from the point in first.
  const Rect e{o.first.v, o.first.h, static_cast<int16_t>(o.first.v + 4 * (r.bottom - r.top)),
               static_cast<int16_t>(o.first.h + 4 * (r.right - r.left))};
  PaintOvalShadow(e, 8);
  RgnHandle ovaleE = NewRgn(), ovaleR = NewRgn();
  OpenRgn();
  FrameOval(&e);
  CloseRgn(ovaleE);
  OpenRgn();
  FrameOval(&r);
  CloseRgn(ovaleR);
  // CopyBits scales the whole rectangle, and the clip keeps only the part inside the large oval.
  // The colours are set beforehand because CopyBits tints with the port's foreground and
  // background.
  SetClip(ovaleE);
  GrafPtr port = nullptr;
  GetPort(&port);
  ForeColor(33);
  BackColor(30);
  BitMap* bits = GetPortBitMapForCopyBits(port);
  CopyBits(bits, bits, &r, &e, kCopyMode, nullptr);
  // The beam, outside both ovals.
  RgnHandle reste = NewRgn();
  Rect bornes{};
  GetPortBoundsRect(port, &bornes);
  RectRgn(reste, &bornes);
  // Starting from the port's full bounds, each xor takes one oval out. This relies on the ovals
  // lying within the bounds and apart from each other.
  XorRgn(reste, ovaleE, reste);
  XorRgn(reste, ovaleR, reste);
  SetClip(reste);
  const Point cr = Centre(r), ce = Centre(e);
  PolyHandle rayon = OpenPoly();
  MoveTo(cr.h, cr.v);
  LineTo(ce.h, ce.v);
  // The beam is a triangle with its point at the source's centre. The signs set its 10 by 10 pixel
  // base across the direction of travel: for a target below and to the right the step is right 10,
  // up 10.
  Line(static_cast<int16_t>(r.top < e.top ? 10 : -10), static_cast<int16_t>(r.left < e.left ? -10 : 10));
  LineTo(cr.h, cr.v);
  ClosePoly();
  PaintPolyShadow(rayon, 4);
  const RGBColor rouge{0xFFFF, 0, 0};
  RemplitPoly(rayon, rouge);
  KillPoly(rayon);
  // The saved clip returns before the frames are drawn; under the beam's clip, which leaves the
  // ovals out, they would not show.
  SetClip(garde);
  ForeColor(205);
  PenSize(2, 2);
  FrameOval(&e);
  PenSize(1, 1);
  FrameOval(&r);
  DisposeRgn(reste);
  DisposeRgn(ovaleE);
  DisposeRgn(ovaleR);
  DisposeRgn(garde);
  ForeColor(33);
}

// Keeps the base exactly on a side, since TraceBubbleOutline finds the side by equality. The base
// is first held within 32 pixels of the tip along its side: with the tip at 60, a base at 150
// moves to 92. It may then move to a side that faces the tip.
void ConstrainPointerBase(const Rect& r, Point* base, Point tip) {
  if (base == nullptr) return;
  Point& b = *base;
  const bool horizontal = b.v == r.top || b.v == r.bottom;
  if (horizontal) b.h = static_cast<int16_t>(std::clamp<int32_t>(b.h, tip.h - 32, tip.h + 32));
  else b.v = static_cast<int16_t>(std::clamp<int32_t>(b.v, tip.v - 32, tip.v + 32));
  // The side facing a tip that lies beyond it.
  if (tip.v < r.top && b.v != r.top) b = Point{r.top, static_cast<int16_t>(std::clamp<int32_t>(tip.h, r.left, r.right))};
  else if (tip.v > r.bottom && b.v != r.bottom) b = Point{r.bottom, static_cast<int16_t>(std::clamp<int32_t>(tip.h, r.left, r.right))};
  else if (tip.h < r.left && b.h != r.left) b = Point{static_cast<int16_t>(std::clamp<int32_t>(tip.v, r.top, r.bottom)), r.left};
  else if (tip.h > r.right && b.h != r.right) b = Point{static_cast<int16_t>(std::clamp<int32_t>(tip.v, r.top, r.bottom)), r.right};
  // 19 is the 15 pixel corner plus the pointer's 4 pixel half foot, so the pointer never cuts into
  // a corner. It is applied last, over the other limits, and needs a rectangle of at least 38
  // pixels along that side for the clamp to be valid.
  if (b.v == r.top || b.v == r.bottom) b.h = static_cast<int16_t>(std::clamp<int32_t>(b.h, r.left + 19, r.right - 19));
  else b.v = static_cast<int16_t>(std::clamp<int32_t>(b.v, r.top + 19, r.bottom - 19));
}
