/*
 * Draws a microtonal accidental from its kind number with music characters, pen strokes or both,
 * each piece starting where the one before left the pen. A single switch serves drawing and
 * measuring alike: a kind's width is the pen's x after drawing it in a scratch port, so a change
 * to a figure changes its width too. Widths are kept at size 1 until the engine state reset clears
 * them. Mirrored drawing asks for the width first and steps back by it, while the measuring run
 * itself turns mirroring off.
 */
#include "engine/drawing/DessinAlterations.h"

#include "engine/drawing/Offscreens.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Microtons.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

constexpr int32_t kNbAlterations = 90;

// Widths at size 1 in points, 0 until measured.
float LargeursMesurees[kNbAlterations] = {};

// Zero is the mark for "not measured", so clearing the table makes the next request for each kind
// draw and measure it again.
void ResetAlterations() {
  for (float& w : LargeursMesurees) w = 0;
}
// The initialiser does the registration during static initialisation, so no code has to call it.
const bool kAlterationsStateReset = RegisterStateReset(StateLayer::kEngine, ResetAlterations);

// The lengths of one drawing: points times the size at the zoom, points at the zoom, raw units.
struct TraceAlteration {
  float s;
  // For lengths of the figure itself: n = 5 at size 2 is 10 points, then scaled by the zoom.
  float P(float n) const { return DocToScreenF(n * s); }
  // Follows the zoom but not the size.
  float Fixe(float n) const { return DocToScreenF(n); }
  // Follows the size but not the zoom, so the distance in the port stays the same at every zoom.
  float Brut(float n) const { return n * s; }
};

struct PlumeAlteration {
  float x, y;
};
PlumeAlteration PlumeAlterationCourante() {
  float p[2] = {0, 0};
  GetPenF(p);
  return {p[0], p[1]};
}

void PenAlteration(const TraceAlteration& t, float w, float h) { IxelPenSizeF(t.P(w), t.P(h)); }
void MoveAlteration(const TraceAlteration& t, float dx, float dy) { IxelMoveF(t.P(dx), t.P(dy)); }
void LineAlteration(const TraceAlteration& t, float dx, float dy) { IxelLineF(t.P(dx), t.P(dy)); }

void GlypheAlteration(int16_t c) { DessineCaractereJeu(c); }

// Character c with the pen moved by (dx, dy) first, the pen put back afterwards.
void MarqueAlterationA(int16_t c, float dx, float dy) {
  // Saved before the move, so the mark adds nothing to the figure's advance. The offsets count
  // from wherever the preceding piece left the pen, which is why a mark put over a finished
  // character has a negative dx.
  const PlumeAlteration p = PlumeAlterationCourante();
  IxelMoveF(dx, dy);
  GlypheAlteration(c);
  IxelMoveToF(p.x, p.y);
}

// A slanted stroke from (0, 1) to (-4, -3) around the pen. The final step of 6 starts from the
// stroke's left end, so the net advance is 2, on the starting height.
void TraitObliqueAlteration(const TraceAlteration& t) {
  const float y = PlumeAlterationCourante().y;
  PenAlteration(t, 0, 2.5f);
  MoveAlteration(t, 0, 1);
  LineAlteration(t, -4, -4);
  IxelMoveToF(PlumeAlterationCourante().x + t.P(6), y);
}

// A stem from -5 to 4 crossed by a slash from (-2.5, 2) to (3.5, -4). The last step of 2 starts at
// the slash's right end, so the pen advances 5.5 in all and returns to its starting height.
void TigeBarreeAlteration(const TraceAlteration& t) {
  const float y = PlumeAlterationCourante().y;
  PenAlteration(t, 1, 1);
  MoveAlteration(t, 0, -5);
  LineAlteration(t, 0, 9);
  PenAlteration(t, 0, 2.5f);
  MoveAlteration(t, -2.5f, -2);
  LineAlteration(t, 6, -6);
  IxelMoveToF(PlumeAlterationCourante().x + t.P(2), y);
}

// A stem with flags at its top. The long stem runs from 5 to -9 and the short one from -5 to -9,
// so both tops are at the same height and the flags need no case of their own. The offsets move
// the whole figure but not the place where the pen ends.
void FlecheAlteration(const TraceAlteration& t, bool longue, int32_t drapeaux, float ox, float oy) {
  const PlumeAlteration depart = PlumeAlterationCourante();
  MoveAlteration(t, ox, oy);
  PenAlteration(t, 0.9f, 1);
  MoveAlteration(t, 0, 5);
  if (longue) {
    LineAlteration(t, 0, -14);
  } else {
    MoveAlteration(t, 0, -10);
    LineAlteration(t, 0, -4);
  }
  const PlumeAlteration haut = PlumeAlterationCourante();
  PenAlteration(t, 1, 2);
  for (int32_t i = 0; i < drapeaux; ++i) {
    // Each flag starts again from the stem, 3 lower than the one before, and not from the end of
    // the previous flag.
    IxelMoveToF(haut.x, haut.y + t.P(3.0f * static_cast<float>(i)));
    LineAlteration(t, 4, -2);
  }
  // Counted from the start and not from the last flag, so the advance is 4 for any offset or
  // number of flags.
  IxelMoveToF(depart.x + t.P(4), depart.y);
}

// Three joined strokes in a flat Z, through (0, -3), (3.5, -3.3), (0, 0.2) and (3.5, -0.1), then a
// long stem from the same start. The advance is the stem's 4; with no flags the stem stands alone.
void CroixAlteration(const TraceAlteration& t, int32_t drapeaux) {
  const PlumeAlteration depart = PlumeAlterationCourante();
  MoveAlteration(t, 0, -3);
  PenAlteration(t, 1, 1);
  LineAlteration(t, 3.5f, -0.3f);
  LineAlteration(t, -3.5f, 3.5f);
  LineAlteration(t, 3.5f, -0.3f);
  IxelMoveToF(depart.x, depart.y);
  FlecheAlteration(t, true, drapeaux, 0, 0);
}

// A digit at half the text size, the sizes put back afterwards.
void ChiffreAlterationDemiTaille(int16_t c) {
  const float texte = GetPortTextSizeF();
  const int16_t jeu = GetTailleJeu();
  IxelTextSizeF(texte / 2);
  // Whole-number halving loses the odd unit (25 gives 12), so the saved size is put back
  // afterwards instead of doubling this one.
  SetTailleJeu(static_cast<int16_t>(jeu / 2));
  GlypheAlteration(c);
  SetTailleJeu(jeu);
  IxelTextSizeF(texte);
}

// A chevron with its point on the right at x = 5, crossed by two upright strokes at x = 3.5 and
// 1.5. The advance is 6.
void AlterationKind100(const TraceAlteration& t) {
  PenAlteration(t, 0.7f, 0.7f);
  MoveAlteration(t, 5, 0);
  const PlumeAlteration p = PlumeAlterationCourante();
  LineAlteration(t, -5, -2.5f);
  IxelMoveToF(p.x, p.y);
  LineAlteration(t, -5, 2.5f);
  IxelMoveToF(p.x + t.P(-1.5f), p.y + t.P(-5.25f));
  LineAlteration(t, 0, 10);
  IxelMoveToF(p.x + t.P(-3.5f), p.y + t.P(-5));
  LineAlteration(t, 0, 10);
  // Past the point of the figure, on the line it started on.
  IxelMoveToF(p.x + t.P(1), p.y);
}

// A triangle pointing right, 6 wide and 5 high, whose left side runs on downward as a stem.
void AlterationKind101(const TraceAlteration& t) {
  PenAlteration(t, 0.7f, 0.7f);
  MoveAlteration(t, 0, 2.5f);
  LineAlteration(t, 6, -2.5f);
  LineAlteration(t, -6, -2.5f);
  LineAlteration(t, 0, 11);
  MoveAlteration(t, 6, 0);
}

// Draws from the current pen and answers false, with nothing drawn, for a number that has no
// figure. Kinds of different ranges that look alike share a case, so changing one changes them
// all.
bool DessineKind(int32_t k, const TraceAlteration& t) {
  switch (k) {
    case 50: GlypheAlteration(142); GlypheAlteration(35); break;
    case 51: case 212: case 262: case 353: GlypheAlteration(142); break;
    case 52: case 269: GlypheAlteration(146); break;
    case 53: GlypheAlteration(146); GlypheAlteration(98); break;
    case 100: AlterationKind100(t); break;
    case 101: AlterationKind101(t); break;
    case 200: case 250: GlypheAlteration(142); IxelMoveF(t.Brut(2), 0); GlypheAlteration(220); break;
    case 201: GlypheAlteration(220); MarqueAlterationA(140, t.P(-1), t.P(-3.5f)); break;
    case 202: TigeBarreeAlteration(t); GlypheAlteration(220); break;
    case 203: case 253: GlypheAlteration(220); break;
    case 204: TraitObliqueAlteration(t); GlypheAlteration(220); break;
    case 205: GlypheAlteration(220); MarqueAlterationA(139, t.Fixe(-7), t.Fixe(3)); break;
    case 206: case 256: GlypheAlteration(141); break;
    case 207: GlypheAlteration(35); MarqueAlterationA(140, t.P(-2.1f), t.P(-4)); break;
    case 208: TigeBarreeAlteration(t); GlypheAlteration(35); break;
    case 209: case 259: case 352: GlypheAlteration(35); break;
    case 210: TraitObliqueAlteration(t); GlypheAlteration(35); break;
    case 211: GlypheAlteration(35); MarqueAlterationA(139, t.P(-4.68f), t.P(5)); break;
    case 213: GlypheAlteration(110); MarqueAlterationA(140, t.P(-4.7f), t.P(-5)); break;
    case 214: TigeBarreeAlteration(t); break;
    case 215: TraitObliqueAlteration(t); break;
    case 216: GlypheAlteration(110); MarqueAlterationA(139, t.P(-1), t.P(3)); break;
    case 217: GlypheAlteration(145); break;
    case 218: GlypheAlteration(98); MarqueAlterationA(140, t.P(-5.3f), t.P(-7)); break;
    case 219: TigeBarreeAlteration(t); GlypheAlteration(98); break;
    case 220: case 270: case 356: GlypheAlteration(98); break;
    case 221: TraitObliqueAlteration(t); GlypheAlteration(98); break;
    case 222: GlypheAlteration(98); MarqueAlterationA(139, t.P(-5.4f), t.P(3)); break;
    case 223: GlypheAlteration(145); GlypheAlteration(98); break;
    case 224: GlypheAlteration(186); MarqueAlterationA(140, t.P(-5.5f), t.P(-6)); break;
    case 225: TigeBarreeAlteration(t); GlypheAlteration(186); break;
    case 226: case 276: GlypheAlteration(186); break;
    case 227: TraitObliqueAlteration(t); GlypheAlteration(186); break;
    case 228: MarqueAlterationA(139, 0, t.P(1)); GlypheAlteration(186); break;
    case 229:
      GlypheAlteration(145);
      IxelMoveF(IsDessinMiroir() ? -t.P(2) : t.P(2), 0);
      GlypheAlteration(186);
      break;
    // In these groups the lower number has more flags: 251 has two and 252 one, and 265, 266 and
    // 267 have two, one and none.
    case 251: case 252: FlecheAlteration(t, true, k == 251 ? 2 : 1, 0, 0); GlypheAlteration(220); break;
    case 254: GlypheAlteration(141); FlecheAlteration(t, false, 2, -2, -4); break;
    case 255: GlypheAlteration(141); FlecheAlteration(t, false, 1, -2, -1); break;
    case 257: GlypheAlteration(35); FlecheAlteration(t, false, 2, -2.2f, -4); break;
    case 258: GlypheAlteration(35); FlecheAlteration(t, false, 1, -2.2f, -3); break;
    case 260: case 261: GlypheAlteration(142); FlecheAlteration(t, false, k == 260 ? 2 : 1, -3.7f, -3.5f); break;
    case 263: case 264: FlecheAlteration(t, true, k == 263 ? 2 : 1, 0, 0); break;
    case 265: case 266: case 267: CroixAlteration(t, 267 - k); break;
    case 268: GlypheAlteration(147); break;
    case 271: case 272: case 273: GlypheAlteration(98); CroixAlteration(t, 273 - k); break;
    case 274: GlypheAlteration(98); GlypheAlteration(147); break;
    case 275: GlypheAlteration(98); GlypheAlteration(146); break;
    case 277: case 278: case 279:
      CroixAlteration(t, 279 - k);
      MoveAlteration(t, 1.5f, 0);
      GlypheAlteration(186);
      break;
    case 350: case 351: case 354: case 355: case 357: {
      // Indexed by k - 350. The zeros stand at 352, 353 and 356, which have their own cases above
      // and never reach this table.
      static constexpr int16_t kCodes[] = {144, 143, 0, 0, 145, 146, 0, 147};
      IxelMoveF(t.Fixe(2), 0);
      GlypheAlteration(kCodes[k - 350]);
      break;
    }
    default:
      if (k >= 300 && k <= 315) {
        GlypheAlteration(k <= 307 ? 35 : 98);
        MoveAlteration(t, 2, -3);
        // ASCII digits, counting down from 8 to 1 for 300 to 307 and up from 1 to 8 for 308 to
        // 315: 302 gives 54, the digit 6, and 310 gives 51, the digit 3.
        ChiffreAlterationDemiTaille(static_cast<int16_t>(k <= 307 ? 56 - (k - 300) : 49 + (k - 308)));
        break;
      }
      return false;
  }
  return true;
}

}  // namespace

void DessineAlteration(int32_t kind, float size) {
  if (IndexAlteration(kind) < 0) return;
  const TraceAlteration t{size};
  // The stored width is for size 1, so P scales it: a width of 5 at size 2 steps back 10 points at
  // the zoom.
  if (IsDessinMiroir()) IxelMoveF(-t.P(MesureLargeurAlteration(kind)), 0);
  DessineKind(kind, t);
}

// The width is the pen's advance at zoom 200 and text size 200, brought back to points
// (72 / 200), so that a kind ends where a mirrored one starts.
float MesureLargeurAlteration(int32_t kind) {
  const int32_t i = IndexAlteration(kind);
  if (i < 0 || i >= kNbAlterations) return 0;
  if (LargeursMesurees[i] != 0) return LargeursMesurees[i];
  // From here on the drawing goes to the scratch port. Its own text size is read now and restored
  // before the earlier port becomes current again.
  GrafPtr avant = GetOffscreenPartage();
  const float texte = GetPortTextSizeF();
  const int16_t jeu = SetTailleJeu(200);
  const int16_t zoom = GetZoomResolution();
  // With mirroring off the pen advances to the right from 0, so its final x is the width.
  const bool miroir = SetDessinMiroir(false);
  TextFontMusique();
  IxelTextSizeF(200);
  SetZoomResolution(200);
  IxelMoveToF(0, 0);
  DessineKind(kind, TraceAlteration{1});
  // A pen that ends at x = 25 gives 25 * 72 / 200 = 9 points.
  LargeursMesurees[i] = PlumeAlterationCourante().x * 72.0f / 200.0f;
  SetZoomResolution(zoom);
  SetDessinMiroir(miroir);
  SetTailleJeu(jeu);
  IxelTextSizeF(texte);
  SetPort(avant);
  return LargeursMesurees[i];
}
