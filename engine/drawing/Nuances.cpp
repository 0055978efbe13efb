/*
 * Draws, measures and places the dynamics of a score: glyph marks, hairpins, octave lines, and
 * texts with '$' escapes or a tempo. DessineNuance draws a mark whole, while DessineNuanceSysteme
 * splits hairpins and lines at system starts and returns 0 when the mark is not its to draw. Both
 * rest on the same helpers, which pass position along through the current port's pen and leave
 * font and colour changed, so each step sets its own font before measuring or drawing. Sizes
 * follow the staff's music size, the mark's percentage and the current zoom.
 */
#include "engine/drawing/Nuances.h"
#include "engine/score/PrefixeTexteStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/drawing/FormesTournees.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/chords/ReglagesGravure.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Portee.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/render/IxelPathFill.h"
#include "toolkit/themes/IxelThemeBrushes.h"

namespace {

// The staff's music size (72 = 100 %), not its band's height, which grows with its content.
int32_t TailleVue(PorteeHandle staff) {
  if (staff == nullptr) return 72;
  const int16_t taille = (*staff)->fichier.SymbolDefaultSize;
  return taille > 0 ? taille : 72;
}

// The text shown: a styled text's plain part (its style block is not drawn).
const char* TexteVisible(const NuanceRecord* mark) {
  const char* t = TitreNuance(mark);
  return IsStyledText(t) ? StyledTextPlainPart(t) : t;
}

// A missing mark or a scale of zero or less counts as 100 %, so a record left at zero still draws
// at full size.
float Pourcent(const NuanceRecord* mark) {
  return (mark != nullptr && mark->EchelleNuance > 0 ? mark->EchelleNuance : 100) / 100.0f;
}

// The music font at a size in document units (the staff's size times the mark's percentage),
// upright and plain whatever face the port was left in.
void PoliceMusicaleA(float points) {
  SetTextFontSize(kNumeroPoliceMusicale, DocToScreenF(points));
  TextFace(0);
}

float LargeurCode(uint8_t code) { return IxelCharWidthF(code); }

// The rotation is relative to r, so all points of one figure must be passed with the same
// rectangle to stay together.
PointF Tourne(const RectF* r, int16_t angle, float x, float y) {
  PointF p{x, y};
  if (angle != 0) TournePointRectF(angle, r, &p);
  return p;
}

void TraitTourne(const RectF* r, int16_t angle, float x0, float y0, float x1, float y1) {
  PointF a = Tourne(r, angle, x0, y0), b = Tourne(r, angle, x1, y1);
  IxelMoveToF(a.h, a.v);
  IxelLineToF(b.h, b.v);
}

// On false the pen and colour are untouched and the caller must draw nothing. On true the caller
// ends with FinPlume, which puts back the normal pen and colour 1.
bool PreparePlumeNuance(int16_t colour) {
  int16_t t = GetReglagesGravure()->epaisseurNuances;
  if (t <= 0) return false;
  // The thickness scales with the zoom but never falls below one pixel: 4 at a resolution of 300
  // gives 4, while 2 at 72 gives 0.48, raised to 1.
  float pen = std::max(1.0f, static_cast<float>(GetZoomResolution()) * t / 300.0f);
  IxelPenSizeF(pen, pen);
  PaletteForeColor(colour);
  return true;
}

void FinPlume() {
  PenNormal();
  PaletteForeColor(1);
}

void PlaceStyleTexte(const NuanceRecord* mark, int16_t colour) {
  const TextStyleRecord& st = mark->titleStyle;
  TextFont(st.font);
  // A stored size of 0 counts as 12, so at 50 % such a mark is set at 6 points before the zoom
  // applies.
  float size = (st.size != 0 ? st.size : 12) * Pourcent(mark);
  IxelTextSizeF(DocToScreenF(size));
  TextFace(st.face & 0x7f);
  PaletteForeColor(colour);
}

void DessineGlyphe(uint8_t code, int16_t angle) { DessineCaractereJeuAngle(code, angle); }

// The dashes of a line at the rectangle's middle, from its right end back to x, and the end
// hook of a kind (18 and 20 downward, 19 and 21 upward; none for 0).
void TiretsLigneNuance(const RectF* r, int16_t angle, float x, int16_t colour, int32_t hookKind) {
  if (GetReglagesGravure()->epaisseurNuances < 1 || !PreparePlumeNuance(colour)) return;
  const float dash = static_cast<float>(DocToScreen(4));
  const float y = (r->top + r->bottom) / 2;
  // Working back from the right end puts a full dash against the hook. A dash is drawn only if it
  // ends short of x: with a dash of 4, right at 100 and x at 80, the dashes are 96 to 100 and 88
  // to 92, and the next, reaching 80, is left out.
  for (float d = r->right; d - dash > x; d -= 2 * dash) TraitTourne(r, angle, d - dash, y, d, y);
  if (hookKind >= 18 && hookKind <= 21) {
    const float h = DocToScreenF(4) * ((hookKind == 18 || hookKind == 20) ? 1 : -1);
    TraitTourne(r, angle, r->right, y, r->right, y + h);
  }
  FinPlume();
}

// A continuation parenthesis at the pen, in the mark's text font at a size in points.
void DessineParentheseNuance(const NuanceRecord* mark, int16_t colour, char code, float size, int16_t angle) {
  TextFont(mark->titleStyle.font);
  IxelTextSizeF(DocToScreenF(size));
  TextFace(mark->titleStyle.face & 0x7f);
  PaletteForeColor(colour);
  DrawTextInPort(CurrentPort(), &code, 0, 1, angle);
}

// The size in points of the continuation parentheses, a share of the text's (0: none).
float TailleParenthesesNuance(const NuanceRecord* mark) {
  // Callers read 0 as no parentheses at all, so the floor of one point below applies only to
  // settings of 2 and more.
  const int16_t taille = GetReglagesGravure()->tailleParentheses;
  if (taille < 2) return 0;
  const float texte = mark->titleStyle.size != 0 ? mark->titleStyle.size : 12;
  // The factors reduce to a percentage of the text size: a setting of 75 on a 12-point text at
  // full scale gives 75 * 0.0001 * 12 * 100 = 9 points.
  return std::max(1.0f, taille * 1e-4f * texte * Pourcent(mark) * 100);
}

// Runs of a plain text with its '$' escapes from the rectangle's top left; '$L' draws its dashes
// at once unless `tirets` is false.
void DessineTexteEchappe(PorteeHandle staff, const NuanceRecord* mark, const Rect* r, int16_t colour,
                         bool tirets = true) {
  const char* t = TexteVisible(mark);
  size_t n = std::strlen(t);
  float musique = TailleVue(staff) * Pourcent(mark);
  int16_t angle = mark->Rotation;
  FontInfo fi{};
  // The text style has to be current before GetFontInfo, because the ascent places the first
  // baseline and the line height places the following ones.
  PlaceStyleTexte(mark, colour);
  GetFontInfo(&fi);
  int16_t left = r->left;
  MoveTo(left, static_cast<int16_t>(r->top + fi.ascent));
  size_t debut = 0;
  // Draws the pending run from debut up to fin. The style is set again each time because a glyph
  // escape leaves the music font selected. An empty run, as between two adjacent escapes, draws
  // nothing.
  auto vide = [&](size_t fin) {
    if (fin <= debut) return;
    PlaceStyleTexte(mark, colour);
    if (angle == 0)
      IxelDrawText(t, static_cast<int16_t>(debut), static_cast<int16_t>(fin - debut));
    else
      DrawTextInPort(CurrentPort(), t, static_cast<int32_t>(debut), static_cast<int32_t>(fin - debut), angle);
  };
  for (size_t i = 0; i < n; i++) {
    // The run is flushed before the pen moves to the left margin one line down, and debut skips
    // the return itself so that it is never drawn as a character.
    if (t[i] == '\r') {
      vide(i);
      Point p;
      GetPen(&p);
      MoveTo(left, static_cast<int16_t>(p.v + fi.ascent + fi.descent + fi.leading));
      debut = i + 1;
      continue;
    }
    // A '$' in last position has no letter after it and stays in the run as ordinary text.
    if (t[i] != '$' || i + 1 >= n) continue;
    vide(i);
    // Clearing bit 0x20 makes the letter upper case, so "$f" and "$F" are the same escape. A
    // letter with no case below draws nothing, yet both characters are still consumed.
    char c = static_cast<char>(t[i + 1] & ~0x20);
    const uint8_t* glyphes = nullptr;
    static const uint8_t f[] = {102, 0}, p[] = {112, 0}, z[] = {122, 0}, m[] = {189, 0};
    switch (c) {
      case 'F': glyphes = f; break;
      case 'P': glyphes = p; break;
      case 'Z': glyphes = z; break;
      case 'M': glyphes = m; break;
      // This escape stands for the mark's own symbol, so what it draws depends on the kind and not
      // on the text.
      case 'X': glyphes = GlyphesNuance(mark->Type); break;
      case 'L': {
        if (!tirets) break;
        PortRecord* port = CurrentPort();
        float x = port->penLocF[0], y = port->penLocF[1];
        LigneTirets(x + DocToScreenF(2), y, r->right, y, static_cast<float>(DocToScreen(8)), 0.5f, -1);
        break;
      }
      default: break;
    }
    // The mark's own symbol is left out for kind 16 and for kinds whose string is the placeholder
    // 255.
    if (glyphes != nullptr && !(c == 'X' && (mark->Type == 16 || glyphes[0] == 255))) {
      PoliceMusicaleA(musique);
      PaletteForeColor(colour);
      for (int k = 0; glyphes[k] != 0; k++) {
        if (k > 0 && c == 'X') MoveTourne(angle, -DocToScreenF(4), 0);
        DessineGlyphe(glyphes[k], angle);
      }
    }
    // The next run starts after the letter. In "poco $Fz" the '$' is at 5: "poco " is drawn, then
    // glyph 102, and debut becomes 7, so the closing flush draws "z".
    debut = i + 2;
    i++;
  }
  vide(n);
}

}  // namespace

// A music size of 36 gives 0.5, and on a staff of kind 11 that becomes 0.15. With no staff, as in
// the palette, the scale is 1.
float EchelleNuancePortee(PorteeHandle staff) {
  if (staff == nullptr) return 1.0f;
  float s = TailleVue(staff) / 72.0f;
  return (*staff)->kind == 11 ? s * 0.3f : s;
}

// Display mode 1 of the staff wins over the mark's own colour.
int16_t CouleurNuance(PorteeHandle staff, const NuanceRecord* mark) {
  // The record keeps no separate use-colour byte: a colour index of 0 means none, so black.
  if (staff != nullptr && (*staff)->displayMode == 1) return 247;
  if (mark == nullptr || mark->Color <= 0) return 1;
  return mark->Color;
}

// The result is a zero-terminated string in static storage, so callers walk it to the zero and
// must not free or change it. Hairpins and kind 22 give an empty string, and kinds outside the
// table give the single code 255.
const uint8_t* GlyphesNuance(int32_t kind) {
  static const uint8_t kVide[] = {0};
  static const uint8_t kAutre[] = {255, 0};
  // Rows are indexed by kind. They hold four bytes for at most three codes, which leaves the
  // terminating zero in place; a fourth code in a row would remove it.
  static const uint8_t kTable[34][4] = {
      {}, {}, {}, {184}, {185}, {112}, {80}, {70}, {102}, {196}, {236}, {83},
      {102, 122}, {102, 112}, {102, 185}, {83, 122}, {83, 102, 122}, {83, 185}, {165}, {165},
      {}, {}, {}, {161}, {42}, {83, 112}, {184, 184}, {184, 185}, {185, 185}, {236, 236},
      {236, 196}, {196, 196}, {243, 102}, {243, 102, 122}};
  static const uint8_t kQuinze[] = {193, 176, 0};
  if (kind == 20 || kind == 21) return kQuinze;
  if (kind == 1 || kind == 2 || kind == 22) return kVide;
  if (kind < 3 || kind > 33) return kAutre;
  return kTable[kind];
}

// Thresholds descend in pairs, the dotted value and then the plain one, and the first that beat
// reaches is taken, so odd durations round down. 60480 stops at index 4, a dotted 'q'; 40320 and
// 50000 both stop at index 5, a plain 'q'. Below 2520 the answer is ';' without a dot.
char GlypheTempo(int32_t beat, bool* dotted) {
  static const int32_t kT[14] = {241920, 161280, 120960, 80640, 60480, 40320, 30240,
                                 20160,  15120,  10080,  7560,  5040,  3780,  2520};
  static const char kGlyphes[] = {'w', 'h', 'q', 'e', 'x', 'r', static_cast<char>(198)};
  for (int i = 0; i < 14; i++) {
    if (beat >= kT[i]) {
      if (dotted) *dotted = (i % 2) == 0;
      return kGlyphes[i / 2];
    }
  }
  if (dotted) *dotted = false;
  return ';';
}

// The wide end is on the right, inset by 2 units from the top, bottom and right edges. An opening
// of 0 makes the left end a point; a larger one leaves the lines apart there, for a hairpin
// carried on from an earlier system.
void DessineSoufflet(const RectF* r, float opening, int16_t colour, int16_t angle) {
  if (r == nullptr || !PreparePlumeNuance(colour)) return;
  float mid = (r->top + r->bottom) / 2, d = DocToScreenF(2);
  TraitTourne(r, angle, r->left, mid - opening / 2, r->right - d, r->top + d);
  TraitTourne(r, angle, r->left, mid + opening / 2, r->right - d, r->bottom - d);
  FinPlume();
}

// The mirror case: wide on the left, with the opening applied to the right end, where a piece
// continued on the next system stays open.
void DessineSouffletDecroissant(const RectF* r, float opening, int16_t colour, int16_t angle) {
  if (r == nullptr || !PreparePlumeNuance(colour)) return;
  float mid = (r->top + r->bottom) / 2, d = DocToScreenF(2);
  TraitTourne(r, angle, r->left, r->top + d, r->right - d, mid - opening / 2);
  TraitTourne(r, angle, r->left, r->bottom - d, r->right - d, mid + opening / 2);
  FinPlume();
}

// Everything is written in sequence at the pen: opening parenthesis, words or digits, closing
// parenthesis. The dashes then start where the pen ended, so this order has to be kept.
void DessineLigneNuance(PorteeHandle staff, const NuanceRecord* mark, bool parentheses, bool hook,
                        const RectF* r, int16_t angle) {
  if (mark == nullptr || r == nullptr) return;
  int16_t colour = CouleurNuance(staff, mark);
  float s = EchelleNuancePortee(staff), pct = Pourcent(mark);
  float musique = TailleVue(staff) * pct;
  Rect r16;
  RectFToRect16(r, &r16);
  float base = r->bottom - DocToScreen(static_cast<int32_t>(6 * s));
  MoveToTourne(&r16, angle, r->left, base);
  PaletteForeColor(colour);
  const float parenSize = TailleParenthesesNuance(mark);
  const bool parens = parentheses && parenSize > 0;
  if (parens) DessineParentheseNuance(mark, colour, '(', parenSize, angle);
  // Words on the mark replace the octave digits and their suffix.
  if (TexteVisible(mark)[0] != 0) {
    PlaceStyleTexte(mark, colour);
    DrawTextInPort(CurrentPort(), TexteVisible(mark), 0, static_cast<int32_t>(std::strlen(TexteVisible(mark))),
                   angle);
  } else if (mark->Type >= 18 && mark->Type <= 21) {
    // The digits (8 or 15) of the music font, then "va", "vb", "ma" or "mb" in italics.
    static const char* const kSuffixes[4] = {"va", "vb", "ma", "mb"};
    PoliceMusicaleA(musique);
    for (const uint8_t* c = GlyphesNuance(mark->Type); *c != 0; c++) DessineGlyphe(*c, angle);
    TextFont(20);
    IxelTextSizeF(DocToScreen(10) * pct);
    TextFace(2);
    // The suffix is raised by 2 units, and the pen comes back down afterwards so that a closing
    // parenthesis sits on the baseline again.
    MoveTourne(angle, 0, -DocToScreenF(2));
    DrawTextInPort(CurrentPort(), kSuffixes[mark->Type - 18], 0, 2, angle);
    MoveTourne(angle, 0, DocToScreenF(2));
  }
  if (parens) DessineParentheseNuance(mark, colour, ')', parenSize, angle);
  PointF fin;
  GetPlumeTournee(&fin, &r16, angle);
  // fin.h serves as an x before rotation, because TiretsLigneNuance turns its own points. The kind
  // is passed only where the line really ends; 0 gives dashes without a hook.
  TiretsLigneNuance(r, angle, fin.h, colour, hook ? mark->Type : 0);
  PaletteForeColor(1);
}

// Draws at the height of the current pen, not from the rectangle's top, so the caller must have
// placed the pen. The result is the x 8 units past the text, or x unchanged when the mark or
// rectangle is null.
int32_t DessineTempoNuance(PorteeHandle staff, const NuanceRecord* mark, const Rect* r, int32_t x) {
  if (mark == nullptr || r == nullptr) return x;
  bool dotted = false;
  char glyph = GlypheTempo(mark->TempoReferenceNote, &dotted);
  char text[32];
  if (mark->StartValue == 0)
    std::snprintf(text, sizeof text, "= ?");
  else
    std::snprintf(text, sizeof text, " = %d", mark->StartValue);
  int16_t colour = CouleurNuance(staff, mark);
  // The note is set at half the staff's music size: 72 gives 36 at full scale, the same as the
  // value used without a staff.
  float musique = staff != nullptr ? TailleVue(staff) / 2.0f * Pourcent(mark) : 36.0f;
  Point pen;
  GetPen(&pen);
  int16_t y = pen.v;
  float dot = static_cast<float>(DocToScreen(GetReglagesGravure()->espacePoints)) / 12.0f;
  PoliceMusicaleA(musique);
  // Widths are taken before anything is drawn because right alignment needs the total. Each is
  // measured with its own font current, hence the switch to the text style for wText and back to
  // the music font.
  float wGlyph = LargeurCode(static_cast<uint8_t>(glyph));
  float wDot = dotted ? dot + LargeurCode('.') : 0;
  PlaceStyleTexte(mark, colour);
  int16_t wText = TextWidth(text, 0, static_cast<int16_t>(std::strlen(text)));
  // Alignment 2 ends the text at the right edge: with right at 200, a text of 40, a glyph of 10
  // and no dot, drawing starts at 150. Other alignments start at the x given.
  float start = mark->TempoAlignment == 2 ? r->right - wText - wDot - wGlyph : static_cast<float>(x);
  PoliceMusicaleA(musique);
  PaletteForeColor(colour);
  IxelMoveToF(start, y);
  IxelDrawChar(static_cast<uint8_t>(glyph));
  if (dotted) {
    IxelMoveF(dot, 0);
    IxelDrawChar('.');
  }
  PlaceStyleTexte(mark, colour);
  IxelDrawText(text, 0, static_cast<int16_t>(std::strlen(text)));
  GetPen(&pen);
  // The extension line is dropped when the text already reaches the right edge, since it would
  // otherwise run backwards.
  if (mark->IsTempoDrawLine && pen.h < r->right) {
    MoveTo(pen.h, static_cast<int16_t>(y - DocToScreen(4)));
    LineTo(r->right, static_cast<int16_t>(y - DocToScreen(4)));
  }
  PaletteForeColor(1);
  return pen.h + DocToScreen(8);
}

// Measures in the shared scratch port so that the caller's port keeps its font and pen; SetPort
// must be reached on every path after the switch. The mark's own percentage plays no part here.
int32_t LargeurGlyphesNuance(PorteeHandle staff, int32_t kind) {
  if (kind == 1 || kind == 2) return 0;
  GrafPtr saved = GetOffscreenPartage();  // the scratch port is current until SetPort(saved)
  PoliceMusicaleA(static_cast<float>(TailleVue(staff)));
  float w = 0;
  if (kind >= 18 && kind <= 21) {
    for (const uint8_t* g = GlyphesNuance(kind); *g != 0; g++) w += LargeurCode(*g);
    // The added 16 units leave room for the two-letter suffix that DessineLigneNuance writes after
    // the digits.
    w += DocToScreen(16);
  } else if (kind == 22) {
    w = LargeurCode(255);
  } else {
    for (const uint8_t* g = GlyphesNuance(kind); *g != 0; g++) w += LargeurCode(*g);
  }
  SetPort(saved);
  return static_cast<int32_t>(w);
}

// The box starts at the origin. A return of 0 means a null argument and an untouched out;
// otherwise the result is 1. Hairpins get a fixed 50 by 12 whatever the staff, kind 22 the
// measured text, and the rest their glyph width plus a margin that follows the staff's scale.
int16_t TailleNuance(PorteeHandle staff, const NuanceRecord* mark, Rect* out) {
  if (mark == nullptr || out == nullptr) return 0;
  *out = Rect{};
  float s = EchelleNuancePortee(staff);
  if (mark->Type == 1 || mark->Type == 2) {
    out->right = 50;
    out->bottom = 12;
  } else if (mark->Type == 22) {
    TextStyle style{mark->titleStyle.font, mark->titleStyle.face, mark->titleStyle.size,
                    {mark->titleStyle.red, mark->titleStyle.green, mark->titleStyle.blue}, 0};
    int32_t w = 0, h = 0;
    MesureTexteStyle(TexteVisible(mark), static_cast<int32_t>(std::strlen(TexteVisible(mark))), &style, &w, &h,
                     false);
    out->right = static_cast<int16_t>(w);
    out->bottom = static_cast<int16_t>(h);
  } else {
    out->right = static_cast<int16_t>(LargeurGlyphesNuance(staff, mark->Type) + 12 * s);
    out->bottom = static_cast<int16_t>(20 * s);
  }
  return 1;
}

void DemiTailleNuanceKind(PorteeHandle staff, int32_t kind, int32_t* w, int32_t* h) {
  int32_t dw = 0, dh = 0;
  // A mark of this kind that is being inserted has no text to measure yet, so fixed half sizes are
  // used.
  if (kind == 22) {
    dw = DocToScreen(30);
    dh = DocToScreen(20) / 2 + 1;
  } else {
    // A new mark of the kind: only its kind sizes it.
    NuanceRecord r{};
    r.Type = kind;
    r.EchelleNuance = 100;
    Rect taille{};
    TailleNuance(staff, &r, &taille);
    dw = DocToScreen(taille.right - taille.left) / 2;
    dh = DocToScreen(taille.bottom - taille.top) / 2;
  }
  if (w != nullptr) *w = dw;
  if (h != nullptr) *h = dh;
}

// Moves p from the centre of a new mark to its top left. With one pixel per unit, a hairpin is 50
// by 12, so (100, 100) becomes (75, 94).
void CentreInsertionNuance(PorteeHandle staff, int32_t kind, Point* p) {
  if (p == nullptr) return;
  int32_t w = 0, h = 0;
  DemiTailleNuanceKind(staff, kind, &w, &h);
  p->h = static_cast<int16_t>(std::clamp<int32_t>(p->h - w, -32768, 32767));
  p->v = static_cast<int16_t>(std::clamp<int32_t>(p->v - h, -32768, 32767));
}

namespace {
// The stamp of a dynamic's glyphs at the pen: its kind, scale, size, the zoom and the glyph set
// make its key.
int16_t DebutTamponGlyphes(IxelStamp* tampon, int32_t kind, float s, float taille) {
  struct Cle {
    int32_t kind;
    float s, taille;
    int32_t zoom;
    int16_t jeu[3 + 5 * 3];
  } cle{};
  static const uint8_t kSeize[] = {83, 102, 122, 0};
  const uint8_t* codes = kind == 16 ? kSeize : GlyphesNuance(kind);
  const int32_t n = static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(codes)));
  cle.kind = kind;
  cle.s = s;
  cle.taille = taille;
  cle.zoom = GetZoomResolution();
  PortRecord* p = CurrentPort();
  // Without a port or a readable glyph state there is no valid key, and kStampDraw sends the
  // caller to ordinary drawing.
  if (p == nullptr || EtatGlyphesJeu(codes, n, cle.jeu, 3 + 5 * 3) < 0) return kStampDraw;
  return IxelBeginTextStamp(tampon, &cle, sizeof cle, p->penLocF[0], p->penLocF[1]);
}
}  // namespace

namespace {

// A cut of a mark at a bar that begins a system: the x where the system before it ends, in the
// units of the mark's rectangle, and the bar's first tick.
struct CoupeSysteme {
  float x;
  int32_t temps;
};

int32_t CoupesSystemes(PartitionHandle score, const NuanceRecord* mark, int32_t x, CoupeSysteme* coupes,
                       int32_t room) {
  const int32_t debut = GetMesureAtTemps(score, mark->AreaLeft);
  const int32_t fin = GetMesureAtTemps(score, mark->AreaRight);
  int32_t n = 0;
  // The bar where the mark begins is no cut even if it opens a system, so the search starts one
  // bar later. A mark over bars 3 to 9 with systems starting at 5 and 9 gives two cuts, in
  // ascending order, hence three parts. Cuts beyond room are dropped.
  for (int32_t b = debut + 1; b <= fin && n < room; ++b) {
    if (!EstMesureDebutLigne(score, b)) continue;
    const int32_t t = GetTempsDebutMesure(score, b);
    // The bar's start in the units of the mark's rectangle (the view's time to x).
    const int64_t cx = int64_t{GetXOfTemps(score, t)} - 1 + x;
    coupes[n++] = CoupeSysteme{static_cast<float>(cx), t};
  }
  return n;
}

void SouffletCoupe(PorteeHandle staff, const NuanceRecord* mark, const RectF* r, const CoupeSysteme* coupes,
                   int32_t n, int32_t first, int32_t last) {
  const float largeur = r->right - r->left;
  // A rectangle without width has nothing to show and would make the division in hauteurA fail.
  if (largeur <= 0) return;
  const float hauteur = r->bottom - r->top, milieu = (r->top + r->bottom) / 2;
  const float minH = static_cast<float>(DocToScreen(10)), minL = static_cast<float>(DocToScreen(4));
  const float pas = static_cast<float>(DocToScreen(2));
  const int16_t colour = CouleurNuance(staff, mark);
  const bool cresc = mark->Type == 1;
  // A segment from a to b (a before b), its ticks [t0, t1]: drawn when they meet the system's.
  auto piece = [&](float a, float b, float h, float ouverture, int32_t t0, int32_t t1) {
    // Skips slivers of 4 units or less and pieces belonging to other systems. The loops below
    // still compute those pieces, because each opening depends on the one before it.
    if (b - a <= minL || t1 < first || t0 > last) return;
    const RectF p{a, milieu - h / 2, b, milieu + h / 2};
    if (cresc) DessineSoufflet(&p, ouverture, colour, mark->Rotation);
    else DessineSouffletDecroissant(&p, ouverture, colour, mark->Rotation);
  };
  // The height at a cut grows with its distance from the closed end, as the whole would.
  auto hauteurA = [&](float distance) {
    // Proportional to the distance, at least 10 units but never above the full height. For a
    // hairpin 200 wide and 40 high, a cut at 100 gives 20.
    return std::min(hauteur, std::max(minH, hauteur * distance / largeur));
  };
  // The drawing insets the wide end by 2 units on each side, so a height of 20 shows an opening of
  // 16; the next piece starts at three quarters of that, 12.
  auto suite = [&](float h) { return std::max(minL, 0.75f * (h - minL)); };
  float ouverture = 0;
  if (cresc) {
    float a = r->left;
    int32_t t0 = mark->AreaLeft;
    for (int32_t i = 0; i < n; ++i) {
      const float b = std::min(coupes[i].x, r->right);
      const float h = hauteurA(b - r->left);
      // The piece ends one tick before the cut, so it does not also count as part of the system
      // that the cut begins.
      piece(a, b, h, ouverture, t0, coupes[i].temps - 1);
      ouverture = suite(h);
      a = b + pas;
      t0 = coupes[i].temps;
    }
    piece(a, r->right, hauteur, ouverture, t0, mark->AreaRight);
  } else {
    float b = r->right;
    int32_t t1 = mark->AreaRight;
    // A decrescendo closes on the right, so its pieces are worked out from last to first: the
    // opening is known at the closed end and grows leftwards.
    for (int32_t i = n - 1; i >= 0; --i) {
      const float a = std::max(coupes[i].x + pas, r->left);
      const float h = hauteurA(r->right - a);
      piece(a, b, h, ouverture, coupes[i].temps, t1);
      ouverture = suite(h);
      b = coupes[i].x;
      t1 = coupes[i].temps - 1;
    }
    piece(r->left, b, hauteur, ouverture, mark->AreaLeft, t1);
  }
}

// One system's part of a hairpin written as a text: the text (in parentheses on a
// continuation), then the dashes to the part's end.
void PartieSouffletTexte(PorteeHandle staff, const NuanceRecord* mark, const RectF* p, bool suite) {
  const int16_t colour = CouleurNuance(staff, mark), angle = mark->Rotation;
  Rect r16;
  RectFToRect16(p, &r16);
  // Only this copy is moved past the parenthesis. r16 stays whole because it is the frame of
  // rotation for all the pen calls.
  Rect place = r16;
  const float parenSize = suite ? TailleParenthesesNuance(mark) : 0;
  FontInfo fi{};
  PlaceStyleTexte(mark, colour);
  GetFontInfo(&fi);
  const float base = static_cast<float>(r16.top + fi.ascent);
  if (parenSize > 0) {
    MoveToTourne(&r16, angle, p->left, base);
    DessineParentheseNuance(mark, colour, '(', parenSize, angle);
    PointF apres;
    GetPlumeTournee(&apres, &r16, angle);
    place.left = static_cast<int16_t>(std::lround(apres.h));
  }
  // A continuation repeats the words only, its '$L' dashes being the line's own.
  DessineTexteEchappe(staff, mark, &place, colour, !suite);
  PointF fin;
  GetPlumeTournee(&fin, &r16, angle);
  if (parenSize > 0) {
    DessineParentheseNuance(mark, colour, ')', parenSize, angle);
    GetPlumeTournee(&fin, &r16, angle);
  }
  // The words' own '$L' already ran to the part's end.
  const bool tiretsTexte = std::strstr(TexteVisible(mark), "$L") != nullptr || std::strstr(TexteVisible(mark), "$l") != nullptr;
  if (suite || !tiretsTexte) TiretsLigneNuance(p, angle, fin.h + DocToScreenF(2), colour, 0);
  PaletteForeColor(1);
}

}  // namespace

// first and last bound the ticks of the system being drawn. 0 means nothing was drawn and the mark
// remains to be drawn whole; 1 means the mark is handled here, even if none of its parts falls in
// this system.
int16_t DessineNuanceSysteme(PorteeHandle staff, const NuanceRecord* mark, const RectF* r, int32_t x,
                             int32_t first, int32_t last) {
  if (staff == nullptr || mark == nullptr || r == nullptr) return 0;
  const int32_t kind = mark->Type;
  const bool soufflet = kind == 1 || kind == 2, ligne = kind >= 18 && kind <= 21;
  if (!soufflet && !ligne) return 0;
  // A hairpin with words is a dashed line only where the settings say so; else it is the words.
  // A styled text on a hairpin is drawn whole by the caller, as with the dashes off.
  const char* titre = TitreNuance(mark);
  if (soufflet && titre[0] != 0 && (GetReglagesGravure()->souffletTexteTirets == 0 || IsStyledText(titre))) return 0;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr) return 0;
  CoupeSysteme coupes[64];
  const int32_t n = CoupesSystemes(score, mark, x, coupes, 64);
  if (n == 0) return 0;
  if (soufflet && TitreNuance(mark)[0] == 0) {
    SouffletCoupe(staff, mark, r, coupes, n, first, last);
    return 1;
  }
  const float pas = static_cast<float>(DocToScreen(2));
  // Each system's part: from the mark's start or the system's, to the system's end or the mark's.
  for (int32_t i = 0; i <= n; ++i) {
    // Parts share no tick: a mark from 0 to 9000 cut at 4000 gives 0 to 3999 and 4000 to 9000. For
    // a system covering 4000 to 7999 only the second is drawn.
    const int32_t t0 = i == 0 ? mark->AreaLeft : coupes[i - 1].temps;
    const int32_t t1 = i == n ? mark->AreaRight : coupes[i].temps - 1;
    if (t1 < first || t0 > last) continue;
    const float a = i == 0 ? r->left : std::max(r->left, coupes[i - 1].x + pas);
    const float b = i == n ? r->right : std::min(r->right, coupes[i].x);
    if (b <= a) continue;
    const RectF p{a, r->top, b, r->bottom};
    // A part counts as a continuation only if the mark began more than two ticks before it. With
    // the system at 4000, a start at 3998 gets no parentheses and one at 3997 does.
    const bool suite = i > 0 && mark->AreaLeft < t0 - 2;
    if (ligne) DessineLigneNuance(staff, mark, suite, i == n, &p, mark->Rotation);
    else PartieSouffletTexte(staff, mark, &p, suite);
  }
  return 1;
}

int16_t DessineNuance(PorteeHandle staff, const NuanceRecord* mark, const Rect* r) {
  if (mark == nullptr || r == nullptr) return 0;
  RectF rf;
  RectToRectF(r, &rf);
  float s = EchelleNuancePortee(staff);
  int16_t colour = CouleurNuance(staff, mark);
  int16_t angle = mark->Rotation;
  int32_t kind = mark->Type;
  bool texte = TitreNuance(mark)[0] != 0;
  if (kind == 22) {
    DessineTexteEchappe(staff, mark, r, colour);
    Point pen;
    GetPen(&pen);
    // The tempo follows the words, starting from the pen position that DessineTexteEchappe left.
    if (mark->TempoAlignment != 0) {
      DessineTempoNuance(staff, mark, r, pen.h);
    } else if (mark->IsTempoDrawLine && pen.h < r->right) {
      PaletteForeColor(colour);
      LineTo(r->right, pen.v);
    }
  } else if (kind >= 18 && kind <= 21) {
    DessineLigneNuance(staff, mark, false, true, &rf, angle);
  } else if ((kind == 1 || kind == 2) && !texte) {
    if (kind == 1)
      DessineSoufflet(&rf, 0, colour, angle);
    else
      DessineSouffletDecroissant(&rf, 0, colour, angle);
  } else if (texte) {
    Rect place = *r;
    // A text holding "$X" accompanies the hairpin instead of replacing it. It is moved up by the
    // rectangle's height: for a mark from 100 to 120 the words go in 80 to 100.
    if ((kind == 1 || kind == 2) && std::strstr(TexteVisible(mark), "$X") != nullptr) {
      if (kind == 1)
        DessineSoufflet(&rf, 0, colour, angle);
      else
        DessineSouffletDecroissant(&rf, 0, colour, angle);
      int16_t h = static_cast<int16_t>(r->bottom - r->top);
      place.top = static_cast<int16_t>(place.top - h);
      place.bottom = static_cast<int16_t>(place.bottom - h);
    }
    DessineTexteEchappe(staff, mark, &place, colour);
  } else {
    MoveToTourne(r, angle, rf.left + DocToScreenF(2 * s),
                 static_cast<float>(r->bottom - DocToScreen(static_cast<int32_t>(6 * s))));
    const float taille = TailleVue(staff) * Pourcent(mark);
    PoliceMusicaleA(taille);
    PaletteForeColor(colour);
    // Upright glyphs are written from a stamp of their blends once drawn.
    IxelStamp tampon{};
    // The angle is tested first, so no stamp is begun for a turned mark. Any result other than
    // kStampWritten means the glyphs still have to be drawn below.
    const bool tamponne = angle == 0 && DebutTamponGlyphes(&tampon, kind, s, taille) == kStampWritten;
    if (tamponne) {
      // Written whole from the stamp.
    } else if (kind == 16) {
      DessineGlyphe(83, angle);
      MoveTourne(angle, -DocToScreenF(7 * s), 0);
      DessineGlyphe(102, angle);
      MoveTourne(angle, -DocToScreenF(4 * s), 0);
      DessineGlyphe(122, angle);
    } else {
      const uint8_t* g = GlyphesNuance(kind);
      int n = static_cast<int>(std::strlen(reinterpret_cast<const char*>(g)));
      for (int k = 0; k < n; k++) {
        DessineGlyphe(g[k], angle);
        if (k == n - 1) break;
        // Glyphs are tightened by stepping back after each one but the last, by 5 units after
        // codes 102 and 83 and 4 after others. Kind 12, codes 102 and 122, thus steps back 5 once.
        int32_t back = (g[k] == 102 || g[k] == 83) ? 5 : 4;
        // After the first of three glyphs the step follows the staff's scale.
        int32_t step = (n == 3 && k == 0) ? DocToScreen(static_cast<int32_t>(back * s)) : DocToScreen(back);
        MoveTourne(angle, static_cast<float>(-step), 0);
      }
    }
    // This is also reached when DebutTamponGlyphes gave up before beginning a stamp, which is why
    // tampon is zeroed where it is declared.
    if (angle == 0) IxelEndStamp(&tampon);
  }
  PaletteForeColor(1);
  return 0;
}

void DessineSymbolePalette(int32_t kind, const Rect* r, bool pressed, int16_t scale, bool background) {
  if (r == nullptr) return;
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(r);
  if (background) DessineFondBouton(r, pressed);
  int32_t savedZoom = GetZoomResolution();
  // Drawing at a borrowed zoom makes fonts and distances follow the button's scale: 150 gives 108.
  // The saved value has to be put back before returning, as the zoom is shared.
  SetZoomResolution(72 * scale / 100);
  NuanceRecord mark{};
  mark.Type = kind;
  mark.EchelleNuance = 100;
  mark.Color = 1;
  mark.titleStyle.size = 12;
  Rect place = *r;
  auto k = [&](int32_t v) { return static_cast<int16_t>(v * scale / 100); };
  if (kind == 22) {
    // A non-zero alignment makes DessineNuance draw the tempo. The reference 40320 gives a plain
    // 'q', and the start value left at 0 shows "= ?".
    mark.TempoAlignment = 1;
    mark.TempoReferenceNote = 40320;
    place.left = static_cast<int16_t>(place.left + k(4));
    place.top = static_cast<int16_t>(place.top + k(4));
  } else if (kind == 1 || kind == 2) {
    InsetRect(&place, k(2), k(4));
  } else if (kind >= 18 && kind <= 21) {
    InsetRect(&place, k(2), k(2));
  } else {
    InsetRect(&place, k(2), k(2));
    OffsetRect(&place, 0, k(4));
    // Measured after the zoom change, so the width used for centring matches the glyphs as they
    // will be drawn.
    int32_t w = LargeurGlyphesNuance(nullptr, kind);
    int16_t left = static_cast<int16_t>((place.left + place.right - w) / 2);
    OffsetRect(&place, static_cast<int16_t>(left - place.left), 0);
  }
  if (kind >= 3 && kind <= 25) {
    // Per-kind nudges in unscaled units, indexed by kind - 3. Both tables need one entry for each
    // kind from 3 to 25, so widening the range above means extending them.
    static const int8_t kV[23] = {-5, -5, -3, -3, -2, -2, -2, -2, -1, -2, -2, -2, -1, -1, 0, 0, 0, 0, 0, 0, 0, -2, -2};
    static const int8_t kH[23] = {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, -1, -2, 0};
    OffsetRect(&place, k(kH[kind - 3]), k(kV[kind - 3]));
  }
  // The engraving settings are shared, so the thickness is only borrowed for this drawing; a
  // return added before it is restored would change the score's own lines.
  ReglagesGravure* g = GetReglagesGravure();
  int16_t thickness = g->epaisseurNuances;
  g->epaisseurNuances = 2;
  PaletteForeColor(1);
  DessineNuance(nullptr, &mark, &place);
  g->epaisseurNuances = thickness;
  if (kind >= 18 && kind <= 21) DessineNuance(nullptr, &mark, &place);
  SetZoomResolution(savedZoom);
  PenNormal();
  PaletteForeColor(1);
  BackColor(GetThemeBackColorConst());
  RestaureClip(clip);
}

// AreaLeft and AreaTop must already be set, since the far edges are computed from them.
void AjusteFinNuanceTexte(PorteeHandle staff, NuanceRecord* mark) {
  if (staff == nullptr || mark == nullptr) return;
  PartitionHandle score = (*staff)->score;
  GrafPtr saved = GetOffscreenPartage();  // the scratch port is current until SetPort(saved)
  int32_t zoom = GetZoomResolution();
  // Measuring at 72 makes the result independent of the current zoom. Zoom and port are both
  // restored before the conversions to view units below.
  SetZoomResolution(72);
  TextStyle style{mark->titleStyle.font, mark->titleStyle.face, mark->titleStyle.size,
                  {mark->titleStyle.red, mark->titleStyle.green, mark->titleStyle.blue}, 0};
  int32_t w = 0, h = 0;
  MesureTexteStyle(TexteVisible(mark), static_cast<int32_t>(std::strlen(TexteVisible(mark))), &style, &w, &h,
                   false);
  SetZoomResolution(zoom);
  SetPort(saved);
  // An empty or nearly empty text still gets a width of 40, so the mark does not collapse to
  // nothing.
  if (w <= 1) w = 40;
  mark->AreaBottom = mark->AreaTop + h;
  // The width is measured in points: it goes to view units before it is added to a view x.
  mark->AreaRight = PixelToTime(score, TimeToPixel(score, mark->AreaLeft) + PointsToViewUnits(score, w));
}
