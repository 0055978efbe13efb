/*
 * Draws one note head or one rest at a place worked out by the caller, with the ledger lines,
 * parentheses and dots that belong to it. DessineNoteOuSilence sets the symbol font, sends
 * negative pitches to the rest code and the others to the head code, and widens the shared drawing
 * extent in both cases. Heads come from a music character or from a figure built of polygons,
 * lines and pictures. Parentheses and dots are placed from where the pen was left, so the order of
 * drawing calls matters. Rest dots are drawn here, while for notes just their place is stored.
 */
#include "engine/stafftypes/TetesSilences.h"

#include <algorithm>
#include <cmath>

#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenColors.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

constexpr int32_t kBlanche = 80640;
constexpr int32_t kRonde = 161280;
constexpr int32_t kCarree = 322560;
constexpr int32_t kLongue = 645120;

// Music characters of the character shapes: short values, half, whole; 0 draws nothing.
struct CaracteresForme {
  uint8_t shape;
  int16_t court, blanche, ronde;
};
constexpr CaracteresForme kFormes[] = {
    {1, 209, 177, 177}, {2, 226, 225, 225}, {3, 192, 182, 182},  {4, 43, 171, 171},
    {6, 159, 158, 158}, {9, 133, 134, 135}, {10, 253, 252, 254}, {11, 153, 154, 154},
    {13, 225, 225, 225}, {26, 250, 119, 87}, {27, 207, 207, 207},
};

bool EstFigure(uint8_t shape) { return shape == 5 || (shape >= 14 && shape <= 25); }

// Breve and longa have one character whatever the shape. Otherwise the value picks a column by
// exact match: half 1, whole 2, everything else 0. Shape 2 with a half gives 225; a shape missing
// from the table, such as 0, gives 207 for a quarter.
int16_t CaractereTete(uint8_t shape, int32_t v, bool flag) {
  if (v == kCarree) return 87;
  if (v == kLongue) return 221;
  const int colonne = v == kBlanche ? 1 : v == kRonde ? 2 : 0;
  if (shape == 8) {
    const int16_t c[3][2] = {{202, 204}, {203, 205}, {245, 247}};
    return c[colonne][flag ? 1 : 0];
  }
  if (shape == 12) {
    const int16_t c[3][2] = {{136, 156}, {157, 155}, {157, 155}};
    return c[colonne][flag ? 1 : 0];
  }
  for (const CaracteresForme& f : kFormes)
    if (f.shape == shape) return colonne == 0 ? f.court : colonne == 1 ? f.blanche : f.ronde;
  return colonne == 0 ? int16_t{207} : colonne == 1 ? int16_t{250} : int16_t{119};
}

struct Pt {
  int32_t h, v;
};

// A polygon filled in black, or framed with a one-unit pen.
void Polygone(const Pt* p, int n, bool plein) {
  PolyHandle poly = OpenPoly();
  if (poly == nullptr) return;
  MoveTo(static_cast<int16_t>(p[0].h), static_cast<int16_t>(p[0].v));
  for (int i = 1; i < n; ++i) LineTo(static_cast<int16_t>(p[i].h), static_cast<int16_t>(p[i].v));
  LineTo(static_cast<int16_t>(p[0].h), static_cast<int16_t>(p[0].v));
  ClosePoly();
  if (plein) {
    PaintPolygon(poly);
  } else {
    PenSize(1, 1);
    FramePolygon(poly);
  }
  KillPoly(poly);
}

void Image(int16_t id, const Rect& r) {
  Handle pic = GetPicture(id);
  if (pic != nullptr) DrawPicture(pic, &r);
  // The pen moves to the middle of the right edge even when the picture is missing, so what
  // follows keeps its place.
  MoveTo(r.right, static_cast<int16_t>((r.top + r.bottom) / 2));
}

Rect Carre(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
              static_cast<int16_t>(right)};
}

void DessineFigure(PorteeHandle staff, uint8_t shape, int32_t v, bool flag, int16_t size, int32_t x, int32_t y) {
  int32_t r;
  if (staff != nullptr && *staff != nullptr) {
    r = static_cast<int32_t>(size / 100.0f * LargeurTeteEcranPortee(staff)) - DocToScreen(1);
  } else {
    r = static_cast<int32_t>(LargeurTeteMusique(GetPortTextSizeF())) - DocToScreen(1);
  }
  const bool plein = v != kBlanche && v != kRonde;
  const int32_t h = r / 2, t = r / 3;
  const int32_t x0 = flag ? x : x + DocToScreen(1);
  switch (shape) {
    case 5: {
      const int32_t w = plein ? r + 1 : r, hh = plein ? r : r - 1;
      const Pt p[] = {{x, y - h}, {x + w, y - h}, {x + w, y - h + hh}, {x, y - h + hh}};
      Polygone(p, 4, plein);
      MoveTo(static_cast<int16_t>(x + DocToScreen(flag ? 9 : 10)), static_cast<int16_t>(y));
      break;
    }
    case 14: {
      // A trapezoid that the flag turns upside down. With r 9 and t 3 the plain one runs from x +
      // 3 to x + 15 on top and from x + 6 to x + 12 below; the flagged one from x - 3 to x + 3 on
      // top and from x - 6 to x + 6 below.
      if (flag) {
        const Pt p[] = {{x - t, y - h}, {x + r - 2 * t, y - h}, {x + r - t, y - h + r}, {x - 2 * t, y - h + r}};
        Polygone(p, 4, plein);
        MoveTo(static_cast<int16_t>(x - t + DocToScreen(8)), static_cast<int16_t>(y));
      } else {
        const Pt p[] = {{x + t, y - h}, {x + r + 2 * t, y - h}, {x + r + t, y - h + r}, {x + 2 * t, y - h + r}};
        Polygone(p, 4, plein);
        MoveTo(static_cast<int16_t>(x + t + DocToScreen(10)), static_cast<int16_t>(y));
      }
      break;
    }
    case 16: {
      const int32_t s = r + DocToScreen(2);
      if (flag) {
        const Pt p[] = {{x, y}, {x + r, y - s / 2}, {x + r, y - s / 2 + s}};
        Polygone(p, 3, plein);
        MoveTo(static_cast<int16_t>(x + DocToScreen(8)), static_cast<int16_t>(y));
      } else {
        const int32_t apex = x + r + DocToScreen(1), cote = x + DocToScreen(1);
        const Pt p[] = {{apex, y}, {cote, y - s / 2}, {cote, y - s / 2 + s}};
        Polygone(p, 3, plein);
        MoveTo(static_cast<int16_t>(apex), static_cast<int16_t>(y));
      }
      break;
    }
    case 20: {
      const Pt p[] = {{x0, y - h}, {x0 + r, y - h}, {x0, y - h + r}};
      Polygone(p, 3, plein);
      MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y - h));
      break;
    }
    case 21: {
      const Pt p[] = {{x0, y - h}, {x0 + h, y}, {x0 + 2 * h, y - h}, {x0 + 2 * h, y - h + r}, {x0 + 2 * h - r, y - h + r}};
      Polygone(p, 5, plein);
      MoveTo(static_cast<int16_t>(x0), static_cast<int16_t>(y - h));
      break;
    }
    case 15: case 17: case 18: case 19: {
      // Shape 16 is a polygon, so 17 to 19 close up to indexes 1 to 3 behind 15. Shape 18 without
      // the flag as a half takes 20010 + 1 = 20011, the hollow picture.
      const int k = shape == 15 ? 0 : shape - 16;
      const int16_t avec[] = {20000, 20002, 20004, 20006};
      const int16_t sans[] = {20014, 20008, 20010, 20012};
      const int16_t id = static_cast<int16_t>((flag ? avec[k] : sans[k]) + (plein ? 0 : 1));
      const int32_t d = flag ? 0 : DocToScreen(1);
      Image(id, Carre(x + d, y - h, x + r + d, y + h));
      break;
    }
    case 22: case 23: {
      const int32_t g = DocToScreen(1);
      Image(shape == 22 ? 20016 : 20017, Carre(x - g, y - h - g, x + r + g, y + h + g));
      break;
    }
    case 24: {
      const int32_t g = DocToScreen(1);
      MoveTo(static_cast<int16_t>(x - g), static_cast<int16_t>(y - h - g));
      LineTo(static_cast<int16_t>(x + r + g), static_cast<int16_t>(y + h + g));
      MoveTo(static_cast<int16_t>(x - g), static_cast<int16_t>(y + h + g));
      LineTo(static_cast<int16_t>(x + r + g), static_cast<int16_t>(y - h - g));
      break;
    }
    case 25: {
      // The box starts as the upper half of the head and slides down around its middle. With y
      // 100, h 4 and one unit per point, 96 to 100 moves by 2 and becomes 98 to 102.
      int32_t top = y - h, bottom = (y - h + y + h + 1) / 2, left = x - DocToScreen(1), right = x + r - DocToScreen(1);
      const int32_t down = bottom - DocToScreen(2) - top;
      top += down;
      bottom += down;
      Image(20019, Carre(left - DocToScreen(2), top - DocToScreen(1), right + DocToScreen(2), bottom + DocToScreen(1)));
      break;
    }
    default:
      break;
  }
}

// The staff's line colour, or black when its option is off.
RGBColor CouleurLignes(PorteeHandle staff) {
  if (staff != nullptr && *staff != nullptr && (*staff)->fichier.LineColor.enabled) return (*staff)->fichier.LineColor.color;
  return RGBColor{0, 0, 0};
}

// Ledger lines are at least one pixel thick, as the staff lines are: thinner, they were left
// a faint grey smear across two pixel rows.
float EpaisseurLigneSupp() {
  return std::max(1.0f, GetGraphicSetupCourant()->LedgerLineThickNess * GetZoomResolution() / 288.0f);
}

// Half-space index of y above the bottom line, rounded half away from zero.
int32_t DemiEspaces(PorteeHandle staff, float y, float interligne) {
  // Even results lie on a line, odd ones in a space: 12 units above the bottom line with a spacing
  // of 8 gives 3. The spacing must not be zero, which DessineNoteOuSilence ensures with its
  // fallback.
  const double v = (YBasePortee(staff) - y) / (0.5 * interligne);
  return static_cast<int32_t>(std::lround(v));
}

// The first threshold reached wins, so the order must stay descending. Zero means a value below
// 2520, which the caller draws with SilenceCourtSymbole.
int16_t GlypheSilence(int32_t v) {
  if (v >= kCarree) return 208;
  if (v >= kRonde) return 183;
  if (v >= kBlanche) return 238;
  if (v >= 40320) return GetGraphicSetupCourant()->OldQuarterRest ? 213 : 206;
  if (v >= 20160) return 228;
  if (v >= 10080) return 197;
  if (v >= 5040) return 168;
  if (v >= 2520) return 244;
  return 0;
}

void DessineSilence(PorteeHandle staff, const SymboleDessine& s, ValeurNoteRecord* valeur, float ls) {
  const PorteeRecord* p = *staff;
  int16_t points = valeur->nbPoints;
  // DureeVersValeurNote gives a value base of -1 to pitches -3 to -5. Pitch -3 is drawn in the
  // middle of its measure; the other signs leave nothing here.
  if (s.repeatSign && valeur->valeurBase == -1) {
    if (s.pitch == -3 && p->score != nullptr) {
      const int32_t xm = s.x + GetLargeurMesure(p->score, s.measureIndex) / 2 -
                         GetDecalageNotesMesureBrut(p->score, s.measureIndex) - DocToScreen(7);
      MoveTo(static_cast<int16_t>(xm), static_cast<int16_t>(s.y + 1));
      CaractereSymbole(212);
    }
  } else if (p->fichier.IsHideRests) {
    // Clearing the count in the caller's record keeps it from placing dots for a rest that is not
    // drawn.
    valeur->nbPoints = 0;
    return;
  } else {
    int32_t v = valeur->valeurBase;
    if (s.shape != 0) {
      v = kRonde;
      points = 0;
    }
    const int16_t glyphe = GlypheSilence(v);
    float y = s.y;
    if (glyphe == 208 || glyphe == 228) y -= ls / 2;
    if (glyphe == 183 || glyphe == 238) {
      // k is the height in line spacings above the bottom line. A whole or half rest needs a line
      // of its own when it is above the top line, below the bottom one, or a unit or more from the
      // nearest line: base 100, y 60 and spacing 8 give k 5, past a top line of 4.
      const float k = (YBasePortee(staff) - s.y) / ls;
      const float loin = std::fabs(k - std::round(k)) * ls;
      if (k > LigneHautPortee(staff) || k < 0 || loin >= 1.0f) {
        const float ly = glyphe == 238 ? s.y : s.y - DocToScreen(6);
        DessineLigneSupplementaire(staff, static_cast<float>(s.x - DocToScreen(2)), static_cast<float>(DocToScreen(12)), ly,
                                   EpaisseurLigneSupp());
      }
    }
    if (glyphe == 183) y += 0.09f * GetPortTextSizeF() - ls;
    if (s.parentheses) {
      IxelMoveToF(s.x - LargeurSymbole(40), y);
      CaractereSymbole(40);
    }
    IxelMoveToF(s.x, y);
    if (glyphe != 0)
      CaractereSymbole(glyphe);
    else
      SilenceCourtSymbole(v >= 1260 ? 1260 : v < 630 ? 315 : 630);
    if (s.parentheses) {
      CaractereSymbole(41);
      IxelMoveF(0.0f, -ls);
    }
  }
  if (points == 0) return;
  const GraphicSetup* g = GetGraphicSetupCourant();
  const int16_t taille = static_cast<int16_t>(TailleMusiquePortee(staff) * s.size / 100);
  if (g->DotScale != 100) PoliceSymboles(staff, static_cast<int16_t>(taille * g->DotScale / 100));
  IxelMoveF(DocToScreen(g->SpaceBetweenDotAndRest) / 6.0f, DocToScreen(g->VerticalDotOffset) / 6.0f);
  // On a line the dots go up into the space above. The remainder is -1 for odd places below the
  // staff, so comparing with 0 works there too.
  if (DemiEspaces(staff, s.y, ls) % 2 == 0) IxelMoveF(0.0f, -ls / 2);
  IxelMoveF(static_cast<float>(DocToScreen(s.dotDx)), static_cast<float>(DocToScreen(s.dotDy)));
  for (int16_t i = 0; i < points; ++i) {
    CaractereSymbole(46);
    IxelMoveF(DocToScreen(g->SpaceBetweenDotAndDot) / 6.0f, 0.0f);
  }
  if (g->DotScale != 100) PoliceSymboles(staff, taille);
}

void LignesSupplementaires(PorteeHandle staff, const SymboleDessine& s, float x, float largeur, float ls) {
  const int32_t lls = (*staff)->fichier.LedgerLineSize;
  if (lls == 0) return;
  const float a = static_cast<float>(std::max(DocToScreen(lls), DocToScreen(1)));
  const float debut = (s.shape == 14 ? x + DocToScreen(3) : x) - a;
  const float longueur = 2 * a + largeur;
  const float plume = EpaisseurLigneSupp();
  const int32_t haut = LigneHautPortee(staff);
  const int32_t k = DemiEspaces(staff, s.y, ls);
  const float base = static_cast<float>(YBasePortee(staff));
  // Lines that LigneDessineePortee reports are skipped. The band is shifted by half of its extra
  // thickness to stay centred: a pen of 3 starts one unit above the line's place.
  auto ligne = [&](int32_t n) {
    if (!LigneDessineePortee(staff, n))
      DessineLigneSupplementaire(staff, debut, longueur, base - n * ls + 0.5f * (1.0f - plume), plume);
  };
  for (int32_t n = k / 2; n > haut; --n) ligne(n);
  for (int32_t n = -((-k) / 2); n < 0; ++n) ligne(n);
}

}  // namespace

// The size affects figures alone; characters take the font size already set, so the caller sets
// the symbol font first. Shape 7 draws nothing but still places the pen.
void DessineSymbolePercussion(PorteeHandle staff, uint8_t shape, int32_t v, bool flag, int16_t size, int16_t x, int16_t y) {
  if (shape == 7) {
    MoveTo(x, y);
    return;
  }
  if (EstFigure(shape)) {
    DessineFigure(staff, shape, v, flag, size, x, y);
    return;
  }
  MoveTo(x, y);
  CaractereSymbole(CaractereTete(shape, v, flag));
}

void DessineLigneSupplementaireCouleur(PorteeHandle, float x, float length, const RGBColor* color, float y,
                                       float thickness) {
  RGBColor avant{};
  GetForeColor(&avant);
  if (color != nullptr) IxelSetForeRGBAlpha(color, 255);
  // The band from y down by the thickness, painted like the staff lines.
  const float a = static_cast<float>(XMiroir(static_cast<int32_t>(x)));
  const float b = static_cast<float>(XMiroir(static_cast<int32_t>(x + length)));
  const RectF r{std::min(a, b), y, std::max(a, b), y + thickness};
  IxelPaintRectF(&r);
  RGBForeColor(&avant);
}

void DessineLigneSupplementaire(PorteeHandle staff, float x, float length, float y, float thickness) {
  const RGBColor c = CouleurLignes(staff);
  DessineLigneSupplementaireCouleur(staff, x, length, &c, y, thickness);
}

int16_t DessineNoteOuSilence(PorteeHandle staff, const SymboleDessine& s, ValeurNoteRecord* valeur, int16_t* headXOut) {
  if (staff == nullptr || *staff == nullptr || valeur == nullptr) return s.x;
  PoliceSymboles(staff, static_cast<int16_t>(TailleMusiquePortee(staff) * s.size / 100));
  float ls = InterligneEcranPortee(staff);
  if (ls <= 0.0f) ls = 6.0f;
  const float tete = LargeurTeteEcranPortee(staff);
  EtendueDessin* etendue = GetEtendueSymboles();
  // Rests return before headXOut is written, so a caller that reads it for them must have set it
  // beforehand.
  if (s.pitch < 0) {
    ElargitEtendue(etendue, s.x, s.y);
    if (s.draw) DessineSilence(staff, s, valeur, ls);
    return s.x;
  }
  float largeur = tete;
  // A whole head is a third wider than a black one, or as wide as its glyph when wider.
  if (valeur->valeurBase == kRonde)
    largeur = EstFigure(s.shape) ? largeur + tete / 3
                                 : std::max(largeur + tete / 3, LargeurSymbole(CaractereTete(s.shape, kRonde, false)));
  // A breve is five sixths wider than a black head: 12 becomes 22.
  if (valeur->valeurBase == kCarree) largeur += tete * 0.8333334f;
  int16_t x = s.x;
  if (s.displaced && s.stemSide != 2) x = static_cast<int16_t>(x + tete);
  ElargitEtendue(etendue, x, s.y - ls);
  ElargitEtendue(etendue, x + largeur, s.y + ls);
  if (headXOut != nullptr) *headXOut = s.stemSide == 2 ? int16_t{0} : static_cast<int16_t>(x - tete);
  if (!s.draw) return x;
  const SymboleDessine place = [&] {
    SymboleDessine d = s;
    d.x = x;
    return d;
  }();
  LignesSupplementaires(staff, place, x, largeur, ls);
  // Parentheses sit lower by one scaled spacing. After the closing one the pen goes back up by a
  // full spacing, which at size 100 cancels the shift before the dot place is taken.
  const float yParenthese = s.y + s.size * ls / 100.0f;
  if (s.parentheses) {
    IxelMoveToF(x - LargeurSymbole(40), yParenthese);
    CaractereSymbole(40);
  }
  DessineSymbolePercussion(staff, s.shape, valeur->valeurBase, s.variantFlag, s.size, x,
                           static_cast<int16_t>(s.y + 1));
  if (s.parentheses) {
    float pen[2];
    GetPenF(pen);
    IxelMoveToF(pen[0], yParenthese);
    CaractereSymbole(41);
    IxelMoveF(0.0f, -ls);
  }
  if (valeur->nbPoints != 0) {
    const bool surLigne = DemiEspaces(staff, s.y, ls) % 2 == 0;
    // With a spacing of 8, a head on a line has its dots 4 up, or 4 down when inverted; one in a
    // space has them level, or 8 down when inverted.
    float dy = surLigne ? (s.invertedDots ? ls / 2 : -ls / 2) : (s.invertedDots ? ls : 0.0f);
    const float signe = IsDessinMiroir() ? -1.0f : 1.0f;
    IxelMoveF(signe * DocToScreen(GetGraphicSetupCourant()->SpaceBetweenDotAndNote) / 6.0f, dy);
    float pen[2];
    GetPenF(pen);
    // The dots are not drawn here: their place goes back in valeur, offsets included.
    valeur->xPoint = static_cast<int32_t>(pen[0]) + DocToScreen(s.dotDx);
    valeur->yPoint = static_cast<int32_t>(pen[1]) + DocToScreen(s.dotDy);
  }
  return x;
}

int32_t DessineNoteAmbitus(PorteeHandle staff, int16_t x, int16_t pitch) {
  if (staff == nullptr || *staff == nullptr || (*staff)->ops.positionEcran == nullptr) return 0;
  EvenementRecord e{};
  e.pitch = static_cast<int8_t>(pitch);
  e.volume = 100;
  // Genre 2 has no accidental in the table below, so none is drawn if positionEcran leaves it
  // alone. The low three bits are the index; 6 and 7 fall outside the table and are skipped.
  int8_t genre = 2;
  const int32_t y = (*staff)->ops.positionEcran(staff, 0, 0, &e, &genre);
  PoliceSymboles(staff, TailleMusiquePortee(staff));
  const int16_t alterations[] = {110, 35, 0, 98, 220, 186};
  const int32_t k = genre & 7;
  if (k <= 5 && alterations[k] != 0) {
    IxelMoveToF(x - LargeurSymbole(alterations[k]), static_cast<float>(y));
    CaractereSymbole(alterations[k]);
  }
  DessineSymbolePercussion(staff, 0, 40320, false, 100, x, static_cast<int16_t>(y));
  return y;
}
