// Painting the bar actions: each action's barline in its style with its repeat dots, its text,
// and the volta brackets joining a volta start to its end.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/editing/ActionsMesure.h"
#include "engine/editing/TextesActionsMesure.h"
#include "engine/files/ScoreFiles.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/Accolades.h"
#include "engine/files/ActionsMesures.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/Tablature.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

// Paints bar actions in two independent passes. One looks up the actions at a bar boundary, works
// out the staff's height and has each action drawn as a barline in its style, with dots, followed
// by its text; the same drawing also serves actions shown outside a staff. The other walks the
// whole list once, pairs volta starts (Action 11) with ends (Action 12) in list order and draws a
// bracket for those touching the requested time range, so the list has to be in bar order. Line
// thicknesses and gaps come from the current graphic setup.
ActionMesure* Liste(PartitionHandle score) { return reinterpret_cast<ActionMesure*>(*(*score)->barActions); }

int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// A length of the graphic setup in quarter points, in view units.
float Quarts(int32_t q) { return DocToScreenF(q / 4.0f); }
// Keeps thin lines visible at small zooms: 0.3 rounds to 0 and is raised to 1, 2.6 gives 3.
int32_t AuMoins1(float v) { return std::max(1, static_cast<int32_t>(std::lround(v))); }

const GraphicSetup& Setup() { return *GetGraphicSetupCourant(); }

// A vertical stroke of the width from `haut` down to just above `bas`, the pen's square not
// hanging below its end.
void Trait(int32_t x, int32_t haut, int32_t bas, int32_t epaisseur) {
  // The lower end is exclusive: from 10 to 50 it fills rows 10 to 49. Empty or reversed spans are
  // dropped, which lets callers pass a remainder of zero length.
  if (bas <= haut) return;
  const Rect r{S16(haut), S16(x), S16(bas), S16(x + epaisseur)};
  PaintRectMiroir(&r);
}

void Tirets(int32_t x, int32_t haut, int32_t bas, int32_t epaisseur) {
  int32_t tiret = DocToScreen(Setup().BreakSymbolDashLineLength);
  int32_t blanc = DocToScreen(Setup().BreakSymbolDashSpaceLength);
  // A setup with neither dash nor gap would divide by zero below; it becomes one unit of each.
  if (tiret + blanc == 0) tiret = blanc = 1;
  const int32_t n = (bas - haut) / (tiret + blanc);
  int32_t y = haut;
  for (int32_t i = 0; i < n; ++i, y += tiret + blanc) Trait(x, y, y + tiret, epaisseur);
  // Closes the line at its lower end with whatever remains. For a height of 25 with dashes of 4
  // and gaps of 3, dashes start at 0, 7 and 14, and this last piece runs from 21 to 25.
  Trait(x, y, bas, epaisseur);
}

// Draws the winged form of the heavy line, in a box as wide as that line; droite chooses the
// bracket that faces the other way.
void Aile(const Rect& r, int32_t x, int32_t haut, int32_t bas, bool droite) {
  const GraphicSetup& g = Setup();
  Rect a{S16(haut), S16(x), S16(bas), S16(x + AuMoins1(Quarts(g.BreakSymbolHeavyLineThickNess)))};
  (void)r;
  if (droite)
    DessineCrochetGroupeDroite(&a, true, true, g.BreakSymbolHeavyLineThickNess, g.BreakSymbolBracket);
  else
    DessineAccoladeGroupe(&a, true, true, g.BreakSymbolHeavyLineThickNess, g.BreakSymbolBracket);
}

}  // namespace

// Returns the width of the pair even when draw is false, so it can be used for measuring alone. At
// a scale of 1, a heavy line of 8 quarters, a gap of 8 and a thin line of 2 give a thin line
// starting at 4, 1 wide, and a result of 5.
int32_t DessineBarreEpaisseFine(const Rect* r, bool draw, int32_t haut, int32_t bas) {
  if (r == nullptr) return 0;
  const GraphicSetup& g = Setup();
  const int32_t epais = AuMoins1(Quarts(g.BreakSymbolHeavyLineThickNess));
  // Heavy line and gap are added before rounding, so the thin line's place suffers one rounding
  // error instead of two.
  const int32_t decalage = AuMoins1(Quarts(g.BreakSymbolHeavyLineThickNess + g.BreakSymbolSpaceBetweenHeavyLineAndThinLine));
  const int32_t fin = AuMoins1(Quarts(g.BreakSymbolThinLineThickNess));
  if (draw) {
    if (g.BreakSymbolBracket != 0)
      Aile(*r, r->left, haut, bas, false);
    else
      Trait(r->left, haut, bas, epais);
    Trait(r->left + decalage, haut, bas, fin);
  }
  return decalage + fin;
}

// Builds the pair from the right edge leftwards, so the heavy line ends exactly on r->right. With
// quarters of 8, 8 and 2 and a right edge at 100, the heavy line starts at 98, the thin one at 95,
// and the width is 5.
int32_t DessineBarreFineEpaisse(const Rect* r, bool draw, int32_t haut, int32_t bas) {
  if (r == nullptr) return 0;
  const GraphicSetup& g = Setup();
  const int32_t h = AuMoins1(Quarts(g.BreakSymbolHeavyLineThickNess));
  const int32_t ecart = AuMoins1(Quarts(g.BreakSymbolSpaceBetweenHeavyLineAndThinLine + g.BreakSymbolThinLineThickNess));
  if (draw) {
    Trait(r->right - h, haut, bas, h);
    // The wings are added to the heavy line here, whereas the thick-thin form draws them in its
    // place.
    if (g.BreakSymbolBracket != 0) Aile(*r, r->right - h, haut, bas, true);
    Trait(r->right - h - ecart, haut, bas, AuMoins1(Quarts(g.BreakSymbolThinLineThickNess)));
  }
  return h + ecart;
}

// Places two dots at equal distances from the middle of the rectangle; taille is their diameter
// and dx counts from its left edge. For a height of 40, dots of 4 and a distance of 3, they start
// at 13 and 23, leaving 6 between them. With quatre, two more are placed around the quarter and
// three-quarter heights.
void DessinePointsReprise(const Rect* r, int32_t dx, bool quatre, int32_t taille, int32_t distance) {
  if (r == nullptr) return;
  const int32_t x = r->left + dx;
  auto Point = [&](int32_t haut) {
    const Rect o{S16(haut), S16(x), S16(haut + taille), S16(x + taille)};
    PaintOvalMiroir(&o);
  };
  const int32_t m = (r->top + r->bottom) / 2;
  Point(m - distance - taille);
  Point(m + distance);
  if (quatre) {
    const int32_t h = r->bottom - r->top;
    Point(r->top + h / 4 - distance - taille);
    Point(r->top + 3 * h / 4 + distance);
  }
}

// Inside a staff, x and y are the origin to which the action's rectangles are added, and haut and
// bas limit the barline. Outside, x and y are where the left and bottom of the barline's rectangle
// must land, as for the copy that follows the mouse.
void DessineActionMesure(PartitionHandle score, PorteeHandle staff, const ActionMesure* a, bool inStaff, int32_t x,
                         int32_t y, int32_t haut, int32_t bas) {
  if (a == nullptr) return;
  const GraphicSetup& g = Setup();
  Rect barre{}, texte{};
  GetRectsActionMesure(score, staff, a, &barre, &texte);
  int32_t dxb = 0, dyb = 0, dxt = 0, dyt = 0;
  if (inStaff) {
    const float fin = Quarts(g.BreakSymbolThinLineThickNess);
    // Types drawn back from their right edge are nudged by a quarter of the thin line's width,
    // other closing actions by an eighth. Only the barline moves; the text keeps the plain origin.
    if (a->Type == 4 || a->Type == 7 || a->Type == 8)
      dxb = static_cast<int32_t>(std::lround(fin / 4));
    else if (a->BarlinePosition == 3)
      dxb = static_cast<int32_t>(std::lround(fin / 8));
    dxb += x;
    dyb = y;
    dxt = x;
    dyt = y;
  } else {
    // Text and barline get the same shift, so their distance from each other is kept.
    dxb = dxt = x - barre.left;
    dyb = dyt = y - barre.bottom;
  }
  Rect b{S16(barre.top + dyb), S16(barre.left + dxb), S16(barre.bottom + dyb), S16(barre.right + dxb)};
  const Rect t{S16(texte.top + dyt), S16(texte.left + dxt), S16(texte.bottom + dyt), S16(texte.right + dxt)};
  // Equal limits, such as the 0 and 0 passed during a drag, mean that the line takes the height of
  // its own rectangle.
  if (!inStaff && haut == bas) {
    haut = b.top;
    bas = b.bottom;
  }
  // The action's own colour comes first, then the staff's, then black.
  if (a->BarlineColorIndex != 0)
    PaletteForeColor(a->BarlineColorIndex);
  else if (staff != nullptr)
    SetCouleurPortee(staff);
  else
    ForeColor(kBlackColor);
  const int32_t fin = AuMoins1(Quarts(g.BreakSymbolThinLineThickNess));
  const int32_t taille = staff != nullptr ? TailleDiviseurPortee(staff) : 72;
  // Dots follow the staff's size, where 72 is full size: at a scale of 1 they are then 3 wide and
  // stand 2 from the middle.
  const int32_t point = DocToScreen(3 * taille) / 72;
  const int32_t distance = DocToScreen(2 * taille / 72);
  const bool quatre = false;
  switch (a->Type) {
    case 0:
      // This type has no barline in the score; the line is only shown outside a staff.
      if (!inStaff) Trait(b.left, haut, bas, fin);
      break;
    case 1:
      if (!inStaff) {
        const RGBColor gris{0xC000, 0xC000, 0xC000};
        RGBForeColor(&gris);
        Trait(b.left, haut, bas, AuMoins1(DocToScreenF(0.25f)));
      }
      break;
    case 2:
      Tirets(b.left, haut, bas, fin);
      break;
    case 3:
      Trait(b.left, haut, bas, fin);
      Trait(b.left + AuMoins1(Quarts(g.BreakSymbolThinLineThickNess + g.BreakSymbolSpaceBetweenDoubleBarlines)), haut, bas,
            fin);
      break;
    case 4: {
      const int32_t h = AuMoins1(Quarts(g.BreakSymbolHeavyLineThickNess));
      // Set against the right edge, so that the heavy line ends at the boundary instead of
      // starting there.
      Trait(b.right - h, haut, bas, h);
      break;
    }
    case 5:
      DessineBarreEpaisseFine(&b, true, haut, bas);
      break;
    case 6: {
      const int32_t w = DessineBarreEpaisseFine(&b, true, haut, bas);
      DessinePointsReprise(&b, w + DocToScreen(2), quatre, point, distance);
      break;
    }
    case 7:
      DessineBarreFineEpaisse(&b, true, haut, bas);
      break;
    case 8: {
      const int32_t w = DessineBarreFineEpaisse(&b, true, haut, bas);
      // Counts back from the right edge so the dots stop 2 units before the thin line. For a
      // rectangle from 80 to 100, a pair 5 wide and dots of 3, dx is 10: the dots cover 90 to 93
      // and the thin line starts at 95.
      DessinePointsReprise(&b, b.right - b.left - w - DocToScreen(2) - point, quatre, point, distance);
      break;
    }
    case 9:
      Trait(b.left, haut, bas, fin);
      break;
    default:
      break;
  }
  PenSize(1, 1);
  TablatureRecord** partie = staff != nullptr && (*staff)->kind == TypePorteeTablature ? GetPartStaffRecord(staff) : nullptr;
  // Flag 4 of a tablature staff's record hides the text only; the barline above has already been
  // drawn.
  if (partie == nullptr || ((*partie)->flags & 4) == 0) {
    // The text is drawn from the pen's position, so the pen must be set just before the call.
    MoveTo(t.left, t.bottom);
    DessineTexteActionMesure(score, staff, a, static_cast<int16_t>(taille), true, inStaff);
  }
  // The text may have changed font and colour; both are set back for whatever is drawn next.
  TextFont(GetInterfaceFontNum());
  ForeColor(kBlackColor);
}

bool DessineActionsMesurePortee(PartitionHandle score, PorteeHandle staff, int32_t bar, bool debutSeul,
                                bool* remplacee, int32_t x, int32_t y) {
  if (remplacee != nullptr) *remplacee = false;
  if (score == nullptr || staff == nullptr || (*score)->barActions == nullptr) return false;
  const bool montre = MontreActionsMesure(score, staff);
  const int32_t il = static_cast<int32_t>(std::lround(InterlignePortee(*staff)));
  // Plain chant staves are three spaces high, others four. The 1 added to bas makes the exclusive
  // lower end cover the base line: with spaces of 8 and y = 100, rows 68 to 100 are painted.
  const int32_t haut = y - il * ((*staff)->kind == TypePorteePlainChant ? 3 : 4), bas = y + 1;
  bool resultat = false;
  for (int32_t i = 0;; ++i) {
    // The search resumes at i, which the loop has moved past the last hit; a negative result ends
    // it.
    i = debutSeul ? ChercheActionMesurePosition(score, i, bar, 0) : ChercheActionMesure(score, i, bar);
    if (i < 0) break;
    const ActionMesure a = Liste(score)[i];
    // The bar's own closing actions belong to the next boundary.
    if (a.Bar == bar && a.BarlinePosition == 3) continue;
    if (a.Type != 0) {
      if (remplacee == nullptr) {
        // An opening action of type 5 or 6 counts in the result but leaves remplacee false, unlike
        // other barlines. Both values are set before the visibility test, so they do not depend on
        // the staff being visible in this bar.
        resultat = true;
      } else if (a.BarlinePosition == 3 || (a.Type != 5 && a.Type != 6)) {
        *remplacee = true;
        resultat = true;
      } else {
        resultat = true;
      }
    } else if (!montre) {
      // Actions with text alone disappear when the staff does not show bar actions; those with a
      // barline are still drawn.
      continue;
    }
    // A closing action ends the bar before this boundary, so that bar decides whether the staff is
    // visible. The clamp covers boundary 0, which has no bar before it.
    const int32_t mesure = a.BarlinePosition == 3 ? bar - 1 : bar;
    if (!IsPorteeVisibleMesure(staff, S16(std::max(mesure, 0)))) continue;
    DessineActionMesure(score, staff, &a, true, x, y, haut, bas);
  }
  return resultat;
}

// Draws a bracket from the start action to the end action, or a partial one when either index is
// negative. With both negative, or one past the list, it draws nothing.
void DessineVolta(DocumentPartition* doc, PorteeHandle staff, int32_t scroll, int32_t decalage, int32_t debut,
                  int32_t fin) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->barActions == nullptr || (debut < 0 && fin < 0)) return;
  const int32_t n = NbActions(score);
  if (debut >= n || fin >= n) return;
  const ActionMesure* d = debut >= 0 ? &Liste(score)[debut] : nullptr;
  const ActionMesure* f = fin >= 0 ? &Liste(score)[fin] : nullptr;
  const float s = (staff != nullptr ? TailleDiviseurPortee(staff) : 72) / 72.0f;
  const int16_t plume = static_cast<int16_t>(AuMoins1(DocToScreenF(6 * s / 4)));
  const int32_t dix = DocToScreen(static_cast<int32_t>(std::lround(10 * s)));
  const int32_t sept = DocToScreen(static_cast<int32_t>(std::lround(7 * s)));
  const int32_t dixSept = DocToScreen(static_cast<int32_t>(std::lround(17 * s)));
  LongRect rd{}, rf{};
  if (d != nullptr) {
    const ActionMesure copie = *d;
    GetRectTexteActionMesure(score, staff, scroll, &copie, copie.Bar, &rd);
    rd.left += decalage;
    rd.right += decalage;
  }
  if (f != nullptr) {
    const ActionMesure copie = *f;
    GetRectTexteActionMesure(score, staff, scroll, &copie, copie.Bar, &rf);
    rf.left += decalage;
    rf.right += decalage;
  }
  PenSize(plume, plume);
  auto Couleur = [](const ActionMesure* a, bool pale) {
    RGBColor c{a->TextStyle.red, a->TextStyle.green, a->TextStyle.blue};
    if (pale) {
      // Mixes the text colour with three quarters of white without leaving 16 bits: 0 becomes
      // 49151 and 65535 becomes 65534.
      c.red = static_cast<uint16_t>(c.red / 4 + 49151.25);
      c.green = static_cast<uint16_t>(c.green / 4 + 49151.25);
      c.blue = static_cast<uint16_t>(c.blue / 4 + 49151.25);
    }
    RGBForeColor(&c);
  };
  if (d != nullptr && f != nullptr) {
    Couleur(f, false);
    MoveToMiroirPlume(S16(rd.left), S16(rd.top + dix));
    LineToMiroirPlume(S16(rd.left), S16(rd.top - sept));
    // The height comes from the start's text alone, so the line stays level even when the end's
    // text sits higher or lower.
    LineToMiroirPlume(S16(rf.right), S16(rd.top - sept));
    // The closing leg is drawn only when the end action's text contains "$]"; otherwise the
    // bracket stays open on the right.
    if (std::strstr(f->Text, "$]") != nullptr) LineToMiroirPlume(S16(rf.right), S16(rd.top + dix));
  } else if (f != nullptr) {
    Couleur(f, true);
    MoveToMiroirPlume(S16(rf.right), S16(rf.top + dix));
    LineToMiroirPlume(S16(rf.right), S16(rf.top - sept));
    // With an end alone, a short stub runs back to the left from the corner, in the paler colour.
    LineToMiroirPlume(S16(rf.right - dixSept), S16(rf.top - sept));
  } else {
    Couleur(d, false);
    MoveToMiroirPlume(S16(rd.left), S16(rd.top + dix));
    LineToMiroirPlume(S16(rd.left), S16(rd.top - sept));
    int32_t droite = rd.left + dixSept;
    // A start alone gets a stub of 17 scaled units, or, with ExtendParts, a line over the bar's
    // notes and end space that stops 3 short.
    if (Setup().ExtendParts != 0)
      droite = rd.left + GetLargeurNotesMesure(score, d->Bar) + GetEspaceFinMesureStocke(score, d->Bar) - DocToScreen(3);
    LineToMiroirPlume(S16(droite), S16(rd.top - sept));
  }
  PenNormal();
}

// Draws the brackets whose times touch the range from c to d. It does nothing when the staff hides
// its bar actions or JoinParts is off.
void DessineVoltasPortee(PorteeHandle staff, const Rect*, int32_t scroll, int32_t decalage, int32_t c, int32_t d) {
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr || (*score)->barActions == nullptr || NbActions(score) == 0) return;
  if (!MontreActionsMesure(score, staff) || Setup().JoinParts == 0) return;
  DocumentPartition* doc = (*score)->document;
  // DessineVolta needs only the document's currentScore, so a temporary document stands in when
  // the score has none or its document is showing another score. It lives until the end of this
  // call.
  DocumentPartition local{};
  if (doc == nullptr || doc->currentScore != score) {
    local.currentScore = score;
    doc = &local;
  }
  // f is the index of the start still waiting for its end, -1 when there is none, and e is that
  // start's time.
  int32_t e = 0, f = -1;
  const int32_t n = NbActions(score);
  for (int32_t i = 0; i < n; ++i) {
    const ActionMesure& a = Liste(score)[i];
    if (a.Action == 11) {
      // A second start before any end leaves the first one unpaired, so it is drawn alone before f
      // is overwritten.
      if (f >= 0 && c <= e && e <= d) DessineVolta(doc, staff, scroll, decalage, f, -1);
      e = GetTempsDebutMesure(score, a.Bar);
      f = i;
    } else if (a.Action == 12) {
      // An end action closes at the end of its bar, which is the start time of the next one.
      const int32_t h = GetTempsDebutMesure(score, a.Bar + 1);
      if (f < 0) {
        if (c < h && h <= d + 2) DessineVolta(doc, staff, scroll, decalage, -1, i);
      } else if ((c <= e && e <= d) || (h >= c && (h <= d || e <= c))) {
        DessineVolta(doc, staff, scroll, decalage, f, i);
        f = -1;
      }
    }
  }
  // A start still waiting when the list ends is drawn alone too, if it lies in the range.
  if (f >= 0 && c <= e && e <= d) DessineVolta(doc, staff, scroll, decalage, f, -1);
}
