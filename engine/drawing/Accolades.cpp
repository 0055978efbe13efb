/*
 * Draws the braces and brackets that join staves, and writes durations as note-value characters at
 * the pen. Curved shapes are built as lists of points (x, y, thickness in tenths of a pixel),
 * closed by kFinCourbe and handed to DessineCourbeEpaisse. A bracket adds a straight bar, whose
 * rectangle is also available on its own. Durations are broken down into note values, drawn one
 * after another. The line thickness and dot spacing shared by these routines come from one
 * settings record.
 */
#include "engine/drawing/Accolades.h"

#include <algorithm>

#include "engine/drawing/CadresPortees.h"
#include "engine/drawing/DessinPartition.h"
#include "engine/drawing/CourbesEpaisses.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelColors.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

struct ReglagesAccolades {
  int16_t epaisseur = 4;    // one point
  int16_t espacement = 36;  // six units
};
ReglagesAccolades gReglagesAccolades;
void ResetReglagesAccolades() { gReglagesAccolades = ReglagesAccolades{}; }
[[maybe_unused]] const bool kReglagesAccoladesReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesAccolades);

// Document units to screen pixels at the current scale, narrowed to the 16 bits that drawing
// coordinates take.
int16_t U(int32_t n) { return static_cast<int16_t>(DocToScreen(n)); }

// The thinnest a brace gets anywhere, in tenths of a pixel: at a small zoom its ends and its
// point stay visible and the two halves stay joined.
constexpr int32_t kEpaisseurMinAccolade = 10;

// Brace halves: six (x, y, thickness) points; dir 1 for the upper half, -1 for the lower.
void DemiAccolade(int32_t left, int32_t right, int32_t from, int32_t mid, int32_t dir, int32_t s, int32_t b,
                  bool mirrored) {
  // dir makes h positive for both halves: with top 100, bottom 300 and middle 200, the upper half
  // has 100 and the lower (200 - 300) * -1 = 100.
  const int32_t w = right - left, h = (mid - from) * dir;
  // Mirroring reflects x inside the rectangle, so the point of the brace moves from the left edge
  // to the right.
  auto X = [&](int32_t x) { return static_cast<int16_t>(mirrored ? left + right - x : x); };
  auto E = [](int32_t e) { return static_cast<int16_t>(std::max(e, kEpaisseurMinAccolade)); };
  // For left 0, right 16, from 0, mid 160, s 40 and b 0, the points are (16, 0), (8, 20), (6, 50),
  // (10, 110), (8, 140), (0, 160), with thicknesses 10, 20, 40, 35, 20, 10; the first would be 5
  // without the minimum. A larger b pushes the third point left and the fourth right, which
  // deepens the S.
  const int16_t t[] = {X(right), static_cast<int16_t>(from), E(s / 8),
                       X(left + w / 2 - b / 8), static_cast<int16_t>(from + dir * (h / 8)), E(s / 2),
                       X(left + 3 * w / 8 - b / 4), static_cast<int16_t>(from + dir * (5 * h / 16)), E(s),
                       X(left + 5 * w / 8 + b / 4), static_cast<int16_t>(from + dir * (11 * h / 16)), E(7 * s / 8),
                       X(left + w / 2), static_cast<int16_t>(from + dir * (7 * h / 8)), E(s / 2),
                       X(left), static_cast<int16_t>(mid), E(s / 4),
                       kFinCourbe};
  DessineCourbeEpaisse(1, 20, t);
}

void Accolade(const Rect* r, int16_t s, int16_t b, bool mirrored) {
  // A rectangle that ends above coordinate 0 is skipped.
  if (r == nullptr || r->bottom < 0) return;
  // Both halves get the same middle, so they end on the same point with the same thickness and
  // join even when the height is odd.
  const int32_t mid = (r->top + r->bottom) / 2;
  DemiAccolade(r->left, r->right, r->top, mid, 1, s, b, mirrored);
  DemiAccolade(r->left, r->right, r->bottom, mid, -1, s, b, mirrored);
}

// The bracket along the rect's left side; dir -1 turns the hooks to the left from the right side.
void Crochet(Rect r, bool top, bool bottom, int16_t c, int16_t e, int32_t dir) {
  const int32_t D = DocToScreen(25 * c), g = D / 10, h = g / 20, o = DocToScreen(25) / 10;
  // Taken before r is changed: BarreAccoladeGroupe makes the same insets itself, and they would
  // otherwise count twice. Its D, g, h and o must stay equal to the ones here, or the hooks come
  // off the bar.
  const Rect bar = BarreAccoladeGroupe(&r, top, bottom, c);
  r.left = static_cast<int16_t>(r.left + U(2));
  if (!top) r.top = static_cast<int16_t>(r.top + U(3));
  if (!bottom) r.bottom = static_cast<int16_t>(r.bottom - U(3));
  if (dir < 0) {
    Rect m = bar;
    const int32_t axis = r.left + D / 200;
    // Reflection swaps the edges: about an axis at 100, a bar from 98 to 101 becomes 99 to 102.
    m.left = static_cast<int16_t>(2 * axis - bar.right);
    m.right = static_cast<int16_t>(2 * axis - bar.left);
    PaintRectMiroir(&m);
  } else {
    PaintRectMiroir(&bar);
  }
  const int32_t x0 = r.left + D / 200;
  // With dir 1 this returns x, with -1 the point reflected about x0, the same axis used for the
  // bar.
  auto X = [&](int32_t x) { return static_cast<int16_t>(x0 + dir * (x - x0)); };
  const int16_t t1 = static_cast<int16_t>(DocToScreen(6 * c) / 10), t2 = static_cast<int16_t>(DocToScreen(17 * c) / 10);
  // The hook runs from its outer end, e + 4 units out, to the bar. Its last point has the height
  // of the bar's top, r.top + h - o, and the bar's own thickness g, so no step shows.
  if (top) {
    const int16_t pts[] = {X(r.left + (e + 4) * U(1)), static_cast<int16_t>(r.top - o - U(4)), t1,
                           X(r.left + (e + 2) * U(1)), static_cast<int16_t>(r.top - o - U(2)), t2,
                           X(x0 - h), static_cast<int16_t>(r.top + h - o), static_cast<int16_t>(g),
                           kFinCourbe};
    DessineCourbeEpaisse(1, 20, pts);
  }
  if (bottom) {
    const int16_t pts[] = {X(r.left + (e + 4) * U(1)), static_cast<int16_t>(r.bottom + o + U(4)), t1,
                           X(r.left + (e + 2) * U(1)), static_cast<int16_t>(r.bottom + o + U(2)), t2,
                           X(x0 - h), static_cast<int16_t>(r.bottom + o - h), static_cast<int16_t>(g),
                           kFinCourbe};
    DessineCourbeEpaisse(1, 20, pts);
  }
}

// The note-value glyph of values from the eighth of a sixteenth up to the breve, 0 below.
int16_t GlypheValeur(int32_t v) {
  struct Seuil {
    int32_t above;
    int16_t glyph;
  };
  // The first threshold exceeded wins, so the rows must stay in descending order. 40320 is above
  // 40319 and gives 206, while 5039 or less gives 0 and is left to the caller.
  static const Seuil kSeuils[] = {{161279, 183}, {80639, 238}, {40319, 206}, {20159, 228},
                                  {10079, 197},  {5039, 168}};
  for (const Seuil& s : kSeuils)
    if (v > s.above) return s.glyph;
  return 0;
}

int16_t CaractereNolet(int32_t kind) {
  switch (kind) {
    case 2: return 170;
    case 3: return 163;
    case 4: return 162;
    case 5: return 176;
    case 6: return 164;
    case 7: return 166;
    case 8: return 165;
    case 9: return 187;
    // Covers 10 and above as well as kinds below 2.
    default: return 126;
  }
}

}  // namespace

// Least form: the line thickness and dot spacing of braces and note values keep their defaults (one
//   point, six units) until the engraving settings set them.
void SetTraitsGravure(int16_t lineThickness, int16_t dotSpacing) {
  gReglagesAccolades.epaisseur = lineThickness;
  gReglagesAccolades.espacement = dotSpacing;
}
int16_t GetEpaisseurTraitGravure() { return gReglagesAccolades.epaisseur; }
int16_t GetEspacementPointsGravure() { return gReglagesAccolades.espacement; }

void DessineAccolade(const Rect* r, int16_t size, int16_t bulge) { Accolade(r, size, bulge, false); }
void DessineAccoladeDroite(const Rect* r, int16_t size, int16_t bulge) { Accolade(r, size, bulge, true); }
// At least one pixel thick in the middle (sizes count tenths of a pixel).
void DessineAccoladeVerticale(const Rect* r, int16_t size) { Accolade(r, std::max<int16_t>(size, 10), 0, false); }

Rect BarreAccoladeGroupe(const Rect* in, bool top, bool bottom, int16_t c) {
  Rect r = *in;
  r.left = static_cast<int16_t>(r.left + U(2));
  // g is the bar's thickness in tenths of a pixel and k the same in whole pixels. If DocToScreen
  // returned its argument, c = 100 would give D 2500, g 250, h 12, k 25 and o 2; a rect with left
  // 100, top 50, bottom 250 and both hooks would give a bar from 89 to 115 across and 60 to 241
  // down.
  const int32_t D = DocToScreen(25 * c), g = D / 10, h = g / 20, k = g / 10, o = DocToScreen(25) / 10;
  if (!top) r.top = static_cast<int16_t>(r.top + U(3));
  if (!bottom) r.bottom = static_cast<int16_t>(r.bottom - U(3));
  const int32_t left = r.left + D / 200 - k;
  // k falls to 0 at a small scale, so the minimum keeps the bar visible.
  return Rect{static_cast<int16_t>(r.top + h - o), static_cast<int16_t>(left),
              static_cast<int16_t>(r.bottom + o - h + 1), static_cast<int16_t>(left + std::max<int32_t>(k, 1) + 1)};
}

void DessineAccoladeGroupe(const Rect* r, bool topHook, bool bottomHook, int16_t scale, int16_t hook) {
  if (r == nullptr) return;
  Rect m = *r;
  Crochet(m, topHook, bottomHook, scale, hook, 1);
}

void DessineCrochetGroupeDroite(const Rect* r, bool topHook, bool bottomHook, int16_t scale, int16_t hook) {
  if (r == nullptr) return;
  Rect m = *r;
  // Crochet moves the left edge right by U(2). Starting that much earlier brings it back to the
  // rectangle's right side.
  m.left = static_cast<int16_t>(m.right - U(2));
  m.right = m.left;
  Crochet(m, topHook, bottomHook, scale, hook, -1);
}

void DessineCrochetDroit(const Rect* r) {
  if (r == nullptr) return;
  // The thickness counts quarter points, and 288 is 4 * 72: the default 4 gives 1 pixel at a
  // resolution of 72 and 2 at 144.
  const int16_t w = static_cast<int16_t>(
      std::max(1, MulDivRound(gReglagesAccolades.epaisseur, GetZoomResolution(), 288)));
  PenSize(w, w);
  // The pen paints to the right of and below its position, so half its width is taken off to
  // centre the lines on the rectangle.
  const int16_t l = static_cast<int16_t>(r->left - w / 2), t = static_cast<int16_t>(r->top - w / 2);
  const int16_t rt = static_cast<int16_t>(r->right - w / 2), b = static_cast<int16_t>(r->bottom - w / 2);
  MoveTo(static_cast<int16_t>(XMiroir(rt)), t);
  LineTo(static_cast<int16_t>(XMiroir(l)), t);
  LineTo(static_cast<int16_t>(XMiroir(l)), b);
  LineTo(static_cast<int16_t>(XMiroir(rt)), b);
  PenNormal();
}

void DessineSilencesDuree(PorteeHandle staff, int32_t debut, int16_t x, int16_t y, int32_t duree) {
  if (staff == nullptr || duree <= 0) return;
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  if (doc == nullptr) return;
  // The handle holds one 32-bit duration per piece and belongs to this function, which must
  // dispose of it at the end.
  Handle pieces = DecoupeDureeMesures(staff, debut, duree);
  if (pieces == nullptr) return;
  // Saved because DessineValeurNote finishes by changing the text size and font, which would spoil
  // every piece after the first.
  const int16_t police = GetPortTextFont(), taille = GetPortTextSize(), style = GetPortTextFace();
  RGBColor couleur{};
  GetForeColor(&couleur);
  // The distance between the requested x and the place of debut in the document. With x 120 and
  // debut at 100 it is 20, so a piece whose time lies at 180 is drawn at 200.
  const int32_t decalage = x - GetXOfTempsDocument(doc, debut);
  const int16_t interligne = static_cast<int16_t>((*staff)->metriquesVue.echelle);
  const int32_t n = IxelGetHandleSize(pieces) / static_cast<int32_t>(sizeof(int32_t));
  int32_t t = debut;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t d = reinterpret_cast<const int32_t*>(*pieces)[i];
    // Each piece starts from the state the caller had.
    TextFont(police);
    TextSize(taille);
    TextFace(style);
    RGBForeColor(&couleur);
    // Limited before the narrowing below, since a far position would wrap round to the other side.
    const int32_t xp = std::clamp(decalage + GetXOfTempsDocument(doc, t), -32767, 32767);
    DessineValeurNote(static_cast<int16_t>(xp), y, d, interligne);
    t += d;
  }
  IxelDisposeHandle(pieces);
}

void DessineCrochetsCourts(int32_t duration) {
  if (duration >= 2520) return;
  // Durations from 1260 to 2519 get five flags and shorter ones six. From 2520 on nothing is
  // drawn.
  const int n = duration < 1260 ? 6 : 5;
  for (int i = 0; i < n; ++i) {
    // Each flag after the first is shifted left and up, which stacks them along a slope.
    if (i > 0) Move(static_cast<int16_t>(-U(5)), static_cast<int16_t>(-U(6)));
    DessineCaractereJeu(228);
  }
}

void DessineValeurNote(int16_t x, int16_t y, int32_t d, int16_t size) {
  MoveTo(x, static_cast<int16_t>(y + U(1)));
  // Each turn draws one value and takes off what it covers. A remainder of 630 or less is left
  // undrawn.
  while (d > 630) {
    ValeurNoteRecord valeur{};
    DureeVersValeurNote(d, d, nullptr, nullptr, &valeur, HauteurSilence);
    const int32_t v = valeur.valeurBase;
    // A value that covers nothing would leave d unchanged and the loop endless.
    if (valeur.dureeCouverte <= 0) break;
    const int32_t tuplet = valeur.nolet.ratio != kRatioSansNolet ? NoletMult(valeur.nolet.ratio) : 0;
    if (tuplet > 1) {
      // The tuplet sign sits 20 units above. The pen is put back so that the note value starts
      // where it would without the sign.
      Point pen{};
      GetPen(&pen);
      Move(0, static_cast<int16_t>(-U(20)));
      DessineCaractereJeu(CaractereNolet(tuplet));
      MoveTo(pen.h, pen.v);
    }
    // The longest values are tested first, because GlypheValeur would also accept them. The
    // character is raised by half of size and the pen lowered again afterwards.
    if (v > 322559) {
      Move(0, static_cast<int16_t>(-size / 2));
      DessineCaractereJeu(208);
      Move(0, static_cast<int16_t>(size / 2));
    } else if (const int16_t glyph = GlypheValeur(v); glyph != 0) {
      DessineCaractereJeu(glyph);
    } else if (v < 2520) {
      DessineCrochetsCourts(v);
    } else {
      DessineCaractereJeu(244);
    }
    for (int32_t i = 0; i < valeur.nbPoints; ++i) {
      DessineCaractereJeu(46);
      // The spacing is kept in sixths of a unit: the default 36 stands for 6 units. Dividing after
      // the conversion to pixels loses less to rounding.
      Move(static_cast<int16_t>(DocToScreen(gReglagesAccolades.espacement) / 6), 0);
    }
    d -= valeur.dureeCouverte;
  }
  // The caller's font and size are not restored, so a caller drawing several values has to set
  // them again each time.
  TextSize(0);
  TextFont(GetInterfaceFontNum());
}

namespace {
// Two curves meeting at the tip in the middle of the top side.
void AccoladeHorizontale(const Rect* r, int32_t milieu) {
  if (r == nullptr) return;
  const int32_t l = r->left, rt = r->right, b = r->bottom, t = r->top;
  const int32_t cx = (l + rt) / 2, cy = (t + b) / 2;
  // Very wide rectangles are cut to the 16-bit range here instead of wrapping.
  auto c = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32767, 32767)); };
  // With left 0, right 200, top 10 and bottom 30, this half passes through (0, 30), (50, 20) and
  // (100, 10), and the other through (100, 10), (150, 20) and (200, 30). Both have thickness 5 at
  // the shared tip.
  const int16_t gauche[] = {c(l), c(b), 5, c((l + cx) / 2), c(cy), c(milieu), c(cx), c(t), 5, kFinCourbe};
  const int16_t droite[] = {c(cx), c(t), 5, c((cx + rt) / 2), c(cy), c(milieu), c(rt), c(b), 5, kFinCourbe};
  DessineCourbeEpaisse(1, 20, gauche);
  DessineCourbeEpaisse(1, 20, droite);
}
}  // namespace

// Least form: two curves meeting at the middle of the long side; the music font's brace glyphs are
//   not used.
void DessineAccoladeHorizontale(const Rect* r, int16_t size) { AccoladeHorizontale(r, std::max<int16_t>(size, 10)); }
// Least form: two curves meeting at the middle of the long side; the music font's brace glyphs are
//   not used.
void DessineAccoladeGroupeHorizontale(const Rect* r, int16_t, int16_t, int16_t thickness, int16_t) {
  // Only the rectangle and the thickness count here. The minimum of 10 tenths keeps the middle one
  // pixel thick.
  AccoladeHorizontale(r, std::max<int16_t>(thickness, 10));
}
