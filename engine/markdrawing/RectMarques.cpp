/*
 * Computes the rectangle a mark occupies around its anchor, in the view's units, chosen by the
 * mark's type. Most types have fixed edges in points, some follow the size of their text, and
 * trills, arpeggios, pictures and line marks grow with stored values. Text is measured in another
 * port, and the caller's port is put back before returning. The edges are collected as offsets and
 * added to the anchor at the end, except for the branches that fill the rectangle themselves and
 * return.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/markdrawing/DessinMarques.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Microtons.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

bool PorteeValideRect(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

// Text height and the widths of texts in the mark's font at its size scaled to the score,
// measured in the shared offscreen port.
struct MesureTexteRect {
  int32_t h = 0;
  int32_t largeurH = 0, largeur88 = 0;
};

MesureTexteRect MesureRectTexte(PorteeHandle staff, const MarqueRecord* m) {
  MesureTexteRect r;
  PartitionHandle score = PorteeValideRect(staff) ? (*staff)->score : nullptr;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  GrafPtr offscreen = GetOffscreenPartage();
  if (offscreen != nullptr) SetPort(offscreen);
  // With a valid staff this is never 0 for a mark without a size, since the staff's default of at
  // least 4 takes over. The 12 only serves a missing staff.
  int16_t taille = TailleTexteMarque(staff, m->Size);
  if (taille == 0) taille = 12;
  TextFont(m->police != 0 ? m->police : GetFontStylePref(6));
  TextSize(static_cast<float>(std::max<int32_t>(1, score != nullptr ? PointsToViewUnits(score, taille) : taille)));
  TextFace(m->Face);
  TEFontMetrics fm{};
  FontInfoOfPort(&fm);
  float a = fm.ascent, d = fm.descent;
  // Metrics in this font are quartered, the same rule the text marks apply, so that a box and its
  // drawing agree. Widths are left as measured.
  if ((m->police != 0 ? m->police : GetFontStylePref(6)) == kNumeroPoliceMusicale) {
    a /= 4;
    d /= 4;
  }
  r.h = static_cast<int32_t>(a + d);
  r.largeurH = TextWidth("H", 0, 1);
  r.largeur88 = TextWidth("88", 0, 2);
  if (avant != nullptr) SetPort(avant);
  return r;
}

}  // namespace

void GetRectMarque(PorteeHandle staff, const MarqueRecord* mark, int32_t x, int32_t y, LongRect* rect,
                   const ObjetPortee* slot) {
  if (rect == nullptr) return;
  *rect = LongRect{x, x, y, y};
  if (mark == nullptr || !PorteeValideRect(staff)) return;
  PartitionHandle score = (*staff)->score;
  // P rounds to whole points before converting, while PF keeps the fraction and truncates the
  // result. Lengths such as 20.5 points need PF, because P would convert 21.
  auto P = [score](double n) { return PointsToViewUnits(score, static_cast<int32_t>(std::lround(n))); };
  auto PF = [score](double n) { return static_cast<int32_t>(PointsToViewUnitsF(score, static_cast<float>(n))); };
  const int32_t W = static_cast<int32_t>(LargeurTeteEcranPortee(staff));
  const bool miroir = IsDessinMiroir();
  int32_t l = 0, t = 0, r = 0, b = 0;
  // Takes left, top, right and bottom, in that order, as offsets from the anchor. Negative values
  // lie left of it or above it.
  auto pose = [&](int32_t a, int32_t bb, int32_t c, int32_t d) {
    l = a;
    t = bb;
    r = c;
    b = d;
  };
  const int32_t k = mark->Type;
  if (k == 1 || (k >= 2 && k <= 5) || (k >= 16 && k <= 18) || (k >= 22 && k <= 27) || (k >= 83 && k <= 93) ||
      k == 111 || k == 112) {
    // These types depend on the font, so their height comes from its metrics. Halving is done on
    // integers: a height of 15 gives offsets of -7 and 7 around the centre.
    const MesureTexteRect m = MesureRectTexte(staff, mark);
    if (k == 1) pose(0, P(2) - m.h, m.largeurH + P(2), P(2));
    else if (k <= 5) pose(0, P(-6), m.largeur88 + P(2), P(2));
    else if (k >= 87) pose(P(-4), -m.h / 2, P(6), m.h / 2);
    else pose(P(-2), P(2) - m.h / 2, P(6), P(2) + m.h / 2);
  } else {
    switch (k) {
      case 6: case 13: pose(P(-6), 0, P(6), P(8)); break;
      case 8: case 10: pose(P(2), P(-12), P(12), P(4)); break;
      case 9: pose(P(2), P(-4), P(12), P(12)); break;
      case 12: pose(0, P(-8), P(30), P(4)); break;
      case 19: pose(0, P(-12), P(6), P(4)); break;
      case 20: case 40: case 41: pose(P(-6), P(-4), P(6), P(4)); break;
      case 21: case 35: pose(P(-6), P(-4), 2 * W - P(4), P(6)); break;
      case 28: pose(P(-4), P(-4), P(12), P(2)); break;
      case 29: case 30: pose(P(-8), P(-4), 2 * W - P(8), P(6)); break;
      case 31: case 32: case 33: case 34: {
        // The box is 14 points wide without a slot. An extension of 3 makes it 14 + 4 * 6.5 = 40
        // points.
        double droite = 14;
        if (slot != nullptr) droite += (ExtensionTrilleSlot(slot) + 1) * 6.5;
        pose(0, P(-12), PF(droite), P(4));
        break;
      }
      case 36: case 37: case 38: case 39: pose(P(-8), P(-4), P(8), P(4)); break;
      case 42: pose(P(-3), P(-3), P(3), P(3)); break;
      case 43: case 57: case 58: pose(P(-6), P(-4), P(6), P(2)); break;
      case 44: pose(P(-6), P(-6), P(6), P(4)); break;
      case 45: case 49: pose(-W, P(-10), W, P(2)); break;
      case 46: pose(-W, 0, W, P(8)); break;
      case 50: pose(-W, P(-8), W, 0); break;
      case 51: case 52: case 53: case 54:
        // Moves the local anchor rather than the offsets, so -4 to 8 points becomes -10 to 2.
        if (miroir) x -= P(6);
        pose(P(-4), P(-4), P(8), P(4));
        break;
      case 59: case 61: case 62: case 73: case 74: pose(P(-6), P(-2), P(6), P(2)); break;
      case 60: case 63: case 64: pose(P(-2), P(-2), P(2), P(2)); break;
      case 95:
        if (miroir) x -= P(6);
        pose(0, P(-4), P(8), P(4));
        break;
      case 96: pose(0, P(-10), P(12), P(4)); break;
      case 97: pose(0, P(-10), P(6), P(4)); break;
      case 98: {
        // A stored length of 5 puts the bottom at 4 + 5 * 7 = 39 points below the anchor.
        double bas = 4;
        if (slot != nullptr) bas += LongueurArpegeSlot(slot) * 7.0;
        pose(P(6), 0, P(10), PF(bas));
        break;
      }
      case 99: case 100: {
        // Returns early because the text measurement already gives absolute edges. Adding the
        // anchor below would count it twice. Type 100 shifts both sides by 9 points, so its width
        // is unchanged.
        GetRectTexteMarque(staff, mark, x, y, rect);
        if (k == 100) {
          rect->left += P(9);
          rect->right += P(9);
        }
        return;
      }
      case 101: if (miroir) pose(P(-4), P(-6), 0, 0); else pose(0, P(-6), P(4), 0); break;
      case 102: if (miroir) pose(P(-4), 0, 0, P(6)); else pose(0, 0, P(4), P(6)); break;
      case 103: case 104: pose(P(-4), P(-4), P(4), P(4)); break;
      case 105: pose(P(-6), P(-3), P(6), P(7)); break;
      case 106: {
        const int32_t i = IndexGraphiqueParId(staff, mark->zone.p.idObjet);
        const ObjetGraphique* objet = i >= 0 ? GetGraphiquePortee(staff, i) : nullptr;
        // A picture whose object is not found keeps a 12 by 8 point box, so the mark still has an
        // area to click.
        if (objet == nullptr) {
          if (miroir) x -= P(8);
          pose(0, P(-4), P(12), P(4));
          break;
        }
        Rect image{};
        GetImageObjetGraphique(objet, &image);
        // A scale of zero or less counts as 1, so a picture 80 points wide with no scale set stays
        // 80 points wide.
        const float e = mark->zone.p.GraphicScale > 0.0f ? mark->zone.p.GraphicScale : 1.0f;
        pose(0, 0, PF((image.right - image.left) * e), PF((image.bottom - image.top) * e));
        break;
      }
      case 107: pose(P(-6), P(-8), P(6), 0); break;
      case 108: case 109: pose(P(-4), P(-12), P(4), 0); break;
      case 110: {
        int32_t p[6];
        GetPointsLigneMarque(score, x, y, mark, p);
        RectPointsLigneMarque(p, P(4), rect);
        return;
      }
      case 14: case 15: case 55: case 56: case 65: case 66: case 67: case 68: case 69: case 70: case 71: case 72:
      case 75: case 76: case 94:
        pose(P(-6), P(-6), P(6), P(6));
        break;
      default:
        // Microtonal types take their width from the identifier less 1000, with a floor of 4
        // points so that a narrow sign can still be hit.
        if (IsIdMicrotonal(k)) pose(0, P(-10), PF(std::max(4.0f, LargeurAlteration(k - 1000))), P(4));
        else pose(0, P(-4), P(12), P(4));
        break;
    }
  }
  rect->left = x + l;
  rect->top = y + t;
  rect->right = x + r;
  rect->bottom = y + b;
}
