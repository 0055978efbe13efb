/*
 * Lays a chord grid out as rows of boxes, one per bar, then draws it, highlights the playing beat,
 * finds the bar under a point and prints the grid page. Drawing comes first: it leaves its
 * geometry in the score's or the staff's grillePage, and highlighting and hit testing reuse that
 * record, moved to where the item now stands. A staff's grid goes through the same code by lending
 * its chords to the score for the length of a call. Lengths pass through U, so they follow the
 * current zoom resolution.
 */
#include "engine/diagrams/PagesGrille.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/diagrams/DessinDiagrammes.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/Manches.h"
#include "engine/diagrams/GrilleCalcul.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/chords/GrilleAccords.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, so a far coordinate stays on its own side.
int16_t C16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }
int32_t U(int32_t n) { return DocToScreen(n); }

int32_t NbCellules(PartitionHandle score) { return score != nullptr ? (*score)->chordGridCount : 0; }

// The stored count is held to the array's size, so loops over chords[] stay inside it; a missing
// cell has 0 chords.
int32_t NbAccords(PartitionHandle score, int32_t cell) {
  const CaseGrille* c = GetCaseGrille(score, cell);
  return c != nullptr ? std::clamp<int32_t>(c->count, 0, kMaxAccordsCase) : 0;
}

bool AccordVide(const PartieAccord& a) {
  const size_t n = strnlen(a.name, sizeof a.name);
  // Comparing over the name's own length makes ".", ".." and "..." empty, while "...." or "C" is a
  // name.
  return n == 0 || std::strncmp(a.name, "...", n) == 0;
}

// A cell past the music: no slot names a chord.
bool CelluleVide(PartitionHandle score, int32_t cell) {
  const CaseGrille* c = GetCaseGrille(score, cell);
  if (c == nullptr) return true;
  for (int32_t k = 0; k < NbAccords(score, cell); ++k)
    if (!AccordVide(c->chords[k])) return false;
  return true;
}

// strnlen stops at the field's end, so a name that fills it without a zero is read correctly.
std::string Nom(const PartieAccord& a) { return std::string(a.name, strnlen(a.name, sizeof a.name)); }

void Couleur(bool inverse, bool vert) {
  RGBColor c = vert ? RGBColor{0, 0xD000, 0} : RGBColor{0, 0, 0};
  // Each component is complemented: black becomes white, and the green 0, D000, 0 becomes FFFF,
  // 2FFF, FFFF.
  if (inverse) c = RGBColor{static_cast<uint16_t>(~c.red), static_cast<uint16_t>(~c.green), static_cast<uint16_t>(~c.blue)};
  RGBForeColor(&c);
}

// The text centred in r at the size, made smaller down to 4 until it fits the width.
void TexteCentre(const std::string& t, const Rect& r, int32_t taille, bool inverse, bool vert) {
  if (t.empty()) return;
  // At most 255 bytes are measured and drawn.
  const int16_t n = static_cast<int16_t>(std::min<size_t>(t.size(), 255));
  taille = std::max<int32_t>(taille, 4);
  TextSize(static_cast<float>(taille));
  // A little room on each side, so that names do not touch the lines between them.
  const int32_t place = r.right - r.left - 2 * std::max<int32_t>(U(2), 1);
  while (taille > 4 && TextWidth(t.c_str(), 0, n) > place) TextSize(static_cast<float>(--taille));
  // Measured again at the size the loop ended on, since shrinking the text changes its width.
  const int32_t x = (r.left + r.right - TextWidth(t.c_str(), 0, n)) / 2;
  // MoveTo sets the baseline, so it lies a third of the size below the middle: in a box from 0 to
  // 60 at size 24, y is 30 + 8 = 38.
  const int32_t y = (r.top + r.bottom) / 2 + taille / 3;
  // On an inverted grid a black copy, shifted by U(2), goes first so that the real text lies over
  // its shadow.
  if (inverse) {
    Couleur(false, false);
    MoveTo(C16(x + U(2)), C16(y + U(2)));
    IxelDrawText(t.c_str(), 0, n);
  }
  Couleur(inverse, vert);
  MoveTo(C16(x), C16(y));
  IxelDrawText(t.c_str(), 0, n);
}

// A diagonal stroke with a dot on each side, in the middle of r.
void SigneRepetition(const Rect& r, bool inverse, bool vert) {
  // The sign fills a square of half the smaller side, at least 4 dots wide.
  const int32_t cote = std::max<int32_t>(std::min(r.right - r.left, r.bottom - r.top) / 2, 4);
  const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  Couleur(inverse, vert);
  const int16_t trait = C16(std::max<int32_t>(cote / 8, 1));
  PenSize(trait, trait);
  MoveTo(C16(cx - cote / 2), C16(cy + cote / 2));
  LineTo(C16(cx + cote / 2), C16(cy - cote / 2));
  // Back to one dot, because the pen size would otherwise carry over to the lines drawn next.
  PenSize(1, 1);
  const int32_t p = std::max<int32_t>(cote / 6, 2);
  // The stroke rises from bottom left to top right, so the dots take the two free corners, top
  // left and bottom right.
  const Rect haut{C16(cy - cote / 2), C16(cx - cote / 2), C16(cy - cote / 2 + p), C16(cx - cote / 2 + p)};
  const Rect bas{C16(cy + cote / 2 - p), C16(cx + cote / 2 - p), C16(cy + cote / 2), C16(cx + cote / 2)};
  PaintOval(&haut);
  PaintOval(&bas);
}

// A box drawn again goes on a clean ground: the given one, else the page's white, black under
// an inverted grid.
void EffaceCellule(const Rect& r, bool inverse, const RGBColor* sol) {
  const RGBColor fond = sol != nullptr ? *sol : inverse ? RGBColor{0, 0, 0} : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&fond);
  PaintRect(&r);
}

// The page may have scrolled since the grid was drawn: its layout follows the item's area, at
// the size it was drawn with (another size waits for the next drawing). False when not laid out.
bool SuitItem(MiseEnPageGrilleRecord* g, const Rect& f) {
  // A record with no columns comes from a layout that failed or was not made. The recorded top
  // lies below the title, so the title's height is added back to compare with the whole item.
  if (g->colonnes <= 0 || f.right - f.left != g->droite - g->gauche ||
      f.bottom - f.top != g->bas - g->haut + g->hauteurTitre)
    return false;
  // With a 32-high title, a grid recorded at 132 whose item now starts at 60 moves by 60 + 32 -
  // 132 = -40. The change is made in the caller's record, so callers pass a copy and store it back
  // if they want to keep it.
  const int32_t dv = f.top + g->hauteurTitre - g->haut, dh = f.left - g->gauche;
  g->haut = C16(g->haut + dv), g->bas = C16(g->bas + dv);
  g->gauche = C16(g->gauche + dh), g->droite = C16(g->droite + dh);
  return true;
}

// The chord's diagram in d: a chord given on the keyboard as its keys, else the diagram the
// staff's or the document's chord list holds for it; false when there is none.
bool DiagrammeChord(PartitionHandle score, PorteeHandle staff, PartieAccord accord, const Rect& d) {
  const int32_t neck = staff != nullptr ? (*staff)->fichier.ChordDiagramNeck : (*score)->fichier.ChordGridDiagramNeck;
  // The chord is a copy, so giving it the neck of the staff or score leaves the grid's own entry
  // unchanged; a piano chord keeps its neck.
  if (accord.neck != kNeckPiano) accord.neck = neck;
  if (accord.neck == kNeckPiano) {
    DessineDiagrammePiano(&accord, &d, false, false, 0, 0, 0);
    return true;
  }
  int32_t decalage = 0;
  // The search also fills decalage, which is passed on to the drawing with the diagram it found.
  const AccordRecord* a = staff != nullptr ? GetAccord(staff, FindAccordDocument(staff, &accord, &decalage, false))
                                           : GetAccordPartition(score, FindAccordPartition(score, &accord, &decalage, false));
  // On false the caller draws the name alone.
  if (a == nullptr) return false;
  DessineDiagrammeAccord(a, nullptr, decalage, &d, false, 0, 0, 0, 8);
  return true;
}

// Where the bar's start repeat lines (and their dots) end inside the box, its left edge when it
// has none: the bar number and a volta text start past them.
int32_t FinMarquesDebut(PartitionHandle score, int16_t cell, const Rect& r) {
  const int32_t n = std::clamp<int32_t>((*score)->chordGridRepeatCount, 0, kMaxReprisesGrille);
  const int32_t l = r.right - r.left;
  // These widths repeat those of DecorationsMesure and must change with them, or the number would
  // run into the marks. With U(n) = n and a box 200 wide, epais is 10, fin 2 and p 7: a dotted
  // start ends at 10 + 4 + 14 = 28, a plain one at 14.
  const int32_t epais = std::clamp<int32_t>(l / 20, U(4), U(12));
  const int32_t fin = std::max<int32_t>(epais / 4, U(1));
  const int32_t p = std::max<int32_t>(epais * 3 / 4, 2);
  int32_t x = r.left;
  for (int32_t i = 0; i < n; ++i) {
    const RepriseGrille& e = (*score)->chordGridRepeats[i];
    if (e.bar != cell || (e.kind != 5 && e.kind != 6)) continue;
    // A maximum, since one bar may carry several entries and the widest decides.
    x = std::max<int32_t>(x, r.left + epais + 2 * fin + (e.kind == 6 ? p * 2 : 0));
  }
  return x;
}

// The bar's repeat and volta marks: the repeat bar lines (a thick and a thin line, with dots)
// at the box's left or right, and the entry's text at the top left (top right for kind 3).
// True when a text was drawn.
bool DecorationsMesure(PartitionHandle score, int16_t cell, const Rect& r, bool inverse) {
  bool texteDessine = false;
  const int32_t n = std::clamp<int32_t>((*score)->chordGridRepeatCount, 0, kMaxReprisesGrille);
  const int32_t l = r.right - r.left, h = r.bottom - r.top;
  const int32_t epais = std::clamp<int32_t>(l / 20, U(4), U(12));
  const int32_t fin = std::max<int32_t>(epais / 4, U(1));
  for (int32_t i = 0; i < n; ++i) {
    const RepriseGrille& e = (*score)->chordGridRepeats[i];
    // The list is scanned for each box, and a bar may have several entries: lines and a volta text
    // can both be drawn.
    if (e.bar != cell) continue;
    Couleur(inverse, false);
    const bool debut = e.kind == 5 || e.kind == 6, finale = e.kind == 7 || e.kind == 8;
    if (debut || finale) {
      // The thick line on the box's edge, the thin one inside it, the dots beyond.
      const int32_t x0 = debut ? r.left : r.right - epais;
      // A gap of fin separates the two lines. In a box 200 wide, with epais 10 and fin 2, a start
      // has them at 0 to 10 and 12 to 14, an end at 190 to 200 and 186 to 188.
      const int32_t x1 = debut ? r.left + epais + fin : r.right - epais - 2 * fin;
      const Rect gros{r.top, C16(x0), r.bottom, C16(x0 + epais)};
      const Rect mince{r.top, C16(x1), r.bottom, C16(x1 + fin)};
      PaintRect(&gros);
      PaintRect(&mince);
      if (e.kind == 6 || e.kind == 8) {
        const int32_t p = std::max<int32_t>(epais * 3 / 4, 2);
        // The dots lie on the music's side of the thin line: right of it for a start, left of it
        // for an end.
        const int32_t xp = debut ? x1 + fin + p / 2 : x1 - p - p / 2;
        for (const int32_t y : {r.top + h / 3, r.top + 2 * h / 3}) {
          const Rect point{C16(y - p / 2), C16(xp), C16(y - p / 2 + p), C16(xp + p)};
          PaintOval(&point);
        }
      }
    }
    // The text does not depend on the kind: an entry without repeat lines can still carry one.
    const std::string texte(e.text, strnlen(e.text, sizeof e.text));
    if (texte.empty()) continue;
    const int32_t taille = std::max<int32_t>(l / 10, 8);
    TextSize(static_cast<float>(taille));
    const int16_t nb = static_cast<int16_t>(texte.size());
    // Inside the box's top, right of the bar number (left of the right edge for kind 3).
    const int32_t marge = epais + fin + U(2);
    // Kind 3 is set against the right edge by its measured width. Other texts start past the start
    // marks, plus one and a half text sizes left for the bar number: 30 dots at size 20.
    const int32_t x = e.kind == 3 ? r.right - marge - TextWidth(texte.c_str(), 0, nb)
                                  : std::max<int32_t>(r.left + marge, FinMarquesDebut(score, cell, r)) + 3 * taille / 2;
    MoveTo(C16(x), C16(r.top + h / 16 + taille));
    IxelDrawText(texte.c_str(), 0, nb);
    texteDessine = true;
  }
  return texteDessine;
}

}  // namespace

bool CelluleRepeteePrecedente(PartitionHandle score, int16_t cell) {
  // The first cell has nothing to repeat.
  if (cell <= 0 || cell >= NbCellules(score)) return false;
  const int32_t n = NbAccords(score, cell);
  // The counts must agree and the bar must name a chord, so a run of empty bars is not drawn as
  // repetitions.
  if (n == 0 || n != NbAccords(score, cell - 1) || CelluleVide(score, cell)) return false;
  const CaseGrille* a = GetCaseGrille(score, cell);
  const CaseGrille* b = GetCaseGrille(score, cell - 1);
  // Chords are compared slot by slot: the same chords in another order are not a repetition.
  for (int32_t k = 0; k < n; ++k)
    if (!MemeAccordGrille(&a->chords[k], &b->chords[k])) return false;
  return true;
}

bool RectCelluleGrille(const MiseEnPageGrilleRecord* g, int16_t cell, Rect* out) {
  // False for a bar outside premiere to fin - 1, which lets callers pass any bar and simply skip
  // those not laid out.
  if (g == nullptr || out == nullptr || g->colonnes <= 0 || cell < g->premiere || cell >= g->fin) return false;
  // Boxes fill row by row from the first bar laid out: with 4 columns and premiere 0, cell 5 falls
  // in row 1, column 1, both counted from 0.
  const int32_t i = cell - g->premiere;
  const int32_t x = g->gauche + g->margeH + (i % g->colonnes) * g->largeurCellule;
  const int32_t y = g->haut + g->margeV + (i / g->colonnes) * g->hauteurCellule;
  *out = Rect{C16(y), C16(x), C16(y + g->hauteurCellule), C16(x + g->largeurCellule)};
  return true;
}

void DessineCelluleGrille(PartitionHandle score, PorteeHandle staff, const MiseEnPageGrilleRecord* g, const Rect* rect,
                          int16_t cell, int16_t beat, bool inverted) {
  if (score == nullptr || g == nullptr || rect == nullptr || GetCaseGrille(score, cell) == nullptr) return;
  // A beat of -1 asks for the plain box; from 0 up it is the slot to show in the highlight colour.
  const bool surlignee = beat >= 0;
  Couleur(inverted, false);
  const int16_t trait = C16(std::max<int32_t>(U(1), 1));
  PenSize(trait, trait);
  FrameRect(rect);
  PenSize(1, 1);
  Rect dedans = *rect;
  // The contents keep a sixteenth of the box free on each side, while the repeat marks use the
  // full rectangle to reach its edges.
  InsetRect(&dedans, C16((rect->right - rect->left) / 16), C16((rect->bottom - rect->top) / 16));
  const int32_t l = dedans.right - dedans.left;
  int32_t h = dedans.bottom - dedans.top;
  if (l <= 0 || h <= 0) return;
  TextFont(GetInterfaceFontNum());
  char numero[16];
  // Numbers count from the first bar laid out, not from the score's start: with premiere 4, cell 4
  // is numbered 1.
  std::snprintf(numero, sizeof numero, "%d", cell - g->premiere + 1);
  const int32_t tailleNumero = std::max<int32_t>(l / 10, 8);
  TextSize(static_cast<float>(tailleNumero));
  Couleur(inverted, surlignee);
  // Without start marks FinMarquesDebut gives the box's left edge, and the inset normally decides.
  const int32_t xNumero = std::max<int32_t>(dedans.left, FinMarquesDebut(score, cell, *rect) + U(2));
  MoveTo(C16(xNumero), C16(dedans.top + tailleNumero));
  IxelDrawText(numero, 0, static_cast<int16_t>(std::strlen(numero)));
  // Drawn before the test for an empty bar, so a bar without chords still shows its frame, number
  // and repeat marks.
  const bool texteReprise = DecorationsMesure(score, cell, *rect, inverted);
  const int32_t n = NbAccords(score, cell);
  if (n == 0 || CelluleVide(score, cell)) return;
  const bool diagrammes = g->diagrammes != 0;
  // Diagrams and a volta text leave the line of the bar number to themselves.
  if ((diagrammes || texteReprise) && h > 2 * (tailleNumero + U(2))) {
    // Done when the box is more than twice as high as the number's line, so at least half the
    // height is left. The height is taken again because the text sizes below depend on it.
    dedans.top = C16(dedans.top + tailleNumero + U(2));
    h = dedans.bottom - dedans.top;
  }
  const int32_t taille = std::min<int32_t>(static_cast<int32_t>(0.8 * h), U(64));
  // With diagrams each chord's name is sized by its share of the box.
  const int32_t tailleDiagrammes = std::min<int32_t>(static_cast<int32_t>(0.8 * h) / n, U(64));
  // Tested before the slots: a bar equal to the one before gets a single sign for the whole box,
  // coloured at any highlighted beat.
  if (CelluleRepeteePrecedente(score, cell)) {
    SigneRepetition(dedans, inverted, surlignee);
    return;
  }
  const CaseGrille* c = GetCaseGrille(score, cell);
  // Draws slot k in r: a repetition sign if its chord equals the slot before it, else a diagram
  // over its name when there is room, else the name at size t.
  auto partie = [&](int32_t k, const Rect& r, int32_t t) {
    const bool vert = surlignee && beat == k;
    if (k > 0 && MemeAccordGrille(&c->chords[k], &c->chords[k - 1])) {
      SigneRepetition(r, inverted, vert);
      return;
    }
    if (diagrammes) {
      // The diagram over the name, 3.5 times the name's height: the two share the part's height.
      // The name stays readable: at least 10 as long as the diagram keeps its own room.
      const int32_t ph = r.bottom - r.top - U(4);
      // The name takes 1 part and the diagram 3.5, hence 4.5: a height of 90 gives 20 and 70. At a
      // height of 30 the floor of 10 applies, and the diagram gets the remaining 20.
      const int32_t tn = std::min<int32_t>(tailleDiagrammes, std::max<int32_t>(static_cast<int32_t>(ph / 4.5), 10));
      const int32_t hd = std::min<int32_t>(static_cast<int32_t>(3.5 * tn), ph - tn);
      const int32_t ld = std::min<int32_t>(hd, r.right - r.left - U(4));
      // Below 8 dots in either direction the diagram is dropped.
      if (hd >= 8 && ld >= 8) {
        const int32_t cx = (r.left + r.right) / 2;
        const Rect d{C16(r.top + U(2)), C16(cx - ld / 2), C16(r.top + U(2) + hd), C16(cx - ld / 2 + ld)};
        if (DiagrammeChord(score, staff, c->chords[k], d)) {
          TexteCentre(Nom(c->chords[k]), Rect{d.bottom, r.left, r.bottom, r.right}, tn, inverted, vert);
          return;
        }
      }
      // No diagram was drawn: the name goes in the middle of the part, at the size it would have
      // had under one.
      t = tn;
    }
    TexteCentre(Nom(c->chords[k]), r, t, inverted, vert);
  };
  const int16_t x0 = dedans.left, y0 = dedans.top, x1 = dedans.right, y1 = dedans.bottom;
  const int16_t xm = C16((x0 + x1) / 2), ym = C16((y0 + y1) / 2);
  switch (n) {
    case 1: partie(0, dedans, taille); break;
    case 2:
      // The line colour is set before each group of lines, since drawing a slot may leave the
      // highlight colour behind.
      Couleur(inverted, false);
      MoveTo(x0, y1);
      LineTo(x1, y0);
      // Two chords take opposite corners, upper left and lower right, leaving the other two to the
      // diagonal.
      partie(0, Rect{y0, x0, ym, xm}, taille / 2);
      partie(1, Rect{ym, xm, y1, x1}, taille / 2);
      break;
    case 3: {
      // Whole thirds: up to 2 dots stay unused at the right edge.
      const int32_t tiers = l / 3;
      for (int32_t k = 0; k < 3; ++k) {
        const Rect r{y0, C16(x0 + k * tiers), y1, C16(x0 + (k + 1) * tiers)};
        if (k > 0) {
          // Set again for each divider, because the previous slot has just been drawn in its own
          // colour.
          Couleur(inverted, false);
          MoveTo(r.left, y0);
          LineTo(r.left, y1);
        }
        partie(k, r, taille / 2);
      }
      break;
    }
    case 4:
      Couleur(inverted, false);
      MoveTo(xm, y0);
      LineTo(xm, y1);
      MoveTo(x0, ym);
      LineTo(x1, ym);
      partie(0, Rect{y0, x0, ym, xm}, taille / 2);
      partie(1, Rect{y0, xm, ym, x1}, taille / 2);
      partie(2, Rect{ym, x0, y1, xm}, taille / 2);
      partie(3, Rect{ym, xm, y1, x1}, taille / 2);
      break;
    // Slots past four have no place of their own: the names are joined on one line, without
    // diagrams, and the line is coloured as a whole at any beat.
    default: {
      std::string tout;
      for (int32_t k = 0; k < n; ++k) {
        if (!tout.empty()) tout += ' ';
        tout += Nom(c->chords[k]);
      }
      TexteCentre(tout, dedans, taille / 2, inverted, surlignee);
      break;
    }
  }
}

bool MiseEnPageGrille(const char* title, PartitionHandle score, PorteeHandle staff, MiseEnPageGrilleRecord* g,
                      int32_t firstBar, int32_t lastBar, int16_t columns, bool inverted, bool centreVertically,
                      const Rect* area) {
  if (score == nullptr || g == nullptr || area == nullptr) return false;
  *g = MiseEnPageGrilleRecord{};
  // Kept in the record, so that a box redrawn from it later uses the same colours.
  g->inverse = inverted ? 1 : 0;
  g->diagrammes = staff != nullptr ? (*staff)->fichier.IsDrawChordDiagram : (*score)->fichier.IsChordGridDisplayDiagrams;
  Rect zone = *area;
  TextFont(GetInterfaceFontNum());
  if (title != nullptr && title[0] != 0) {
    const Rect titre{zone.top, zone.left, C16(zone.top + U(32)), zone.right};
    TexteCentre(title, titre, U(24), inverted, false);
    // Stays 0 without a title; SuitItem needs it to get from the item's top to the boxes.
    g->hauteurTitre = C16(titre.bottom - zone.top);
    zone.top = titre.bottom;
  }
  // Bar numbers from the caller start at 1 and include the last; premiere and fin start at 0 and
  // fin is excluded, so bars 5 to 8 become 4 and 8.
  const int32_t premiere = std::max<int32_t>(firstBar - 1, 0);
  // Held to the cells present, so a large lastBar means up to the end. Empty bars at the end are
  // then dropped while more than two bars remain.
  int32_t fin = std::min<int32_t>(lastBar, NbCellules(score));
  while (fin - premiere > 2 && CelluleVide(score, fin - 1)) --fin;
  const int32_t cellules = fin - premiere;
  const int32_t largeur = zone.right - zone.left, hauteur = zone.bottom - zone.top;
  // Leaving here keeps colonnes at 0, which later calls take as not laid out.
  if (cellules <= 0 || largeur <= 0 || hauteur <= 0) return false;
  int32_t colonnes = 0, hc = 0, lc = 0;
  if (columns < 1) {
    const int32_t pas = std::max<int32_t>(U(1), 1);
    // Looks for the highest box, 2.8 times as wide as high, that gives an even number of columns
    // and room for every bar. With U(n) = n, 8 bars in 600 by 400 stop at height 100: 2 columns of
    // 280 and 4 rows.
    for (hc = U(250); hc > 0; hc -= pas) {
      colonnes = static_cast<int32_t>(largeur / (2.8 * hc));
      const int32_t rangees = hauteur / hc;
      if (colonnes > 0 && colonnes % 2 == 0 && colonnes * rangees >= cellules) break;
    }
    // No height down to one step gave an even, sufficient grid, so nothing is laid out.
    if (hc <= 0) return false;
    lc = static_cast<int32_t>(2.8 * hc);
  } else {
    // No more columns than bars, so a short grid still fills the width.
    colonnes = std::min<int32_t>(cellules, columns);
    lc = largeur / colonnes;
    hc = hauteur / std::max<int32_t>(cellules / colonnes, 1);
  }
  // Rounded up for a last row that is not full: 10 bars in 4 columns make 3 rows.
  const int32_t rangees = (cellules + colonnes - 1) / colonnes;
  // Caps the height after the width is settled, so boxes may be flatter than the search proposed:
  // the 100 by 280 box becomes 96 by 280.
  hc = std::min<int32_t>(hc, U(96));
  g->haut = zone.top, g->gauche = zone.left, g->bas = zone.bottom, g->droite = zone.right;
  g->largeur = C16(largeur), g->hauteur = C16(hauteur);
  g->largeurCellule = C16(lc), g->hauteurCellule = C16(hc);
  // Half the unused width on each side: 600 less 2 times 280 leaves 20. Vertical room is shared
  // this way only when centring is asked for; otherwise the rows start at the top.
  g->margeH = C16(std::max<int32_t>((largeur - colonnes * lc) / 2, 0));
  g->margeV = C16(centreVertically ? std::max<int32_t>((hauteur - rangees * hc) / 2, 0) : 0);
  g->premiere = C16(premiere), g->fin = C16(fin);
  g->colonnes = C16(colonnes), g->rangees = C16(rangees);
  ForeColor(inverted ? 30 : 33);  // the classic white and black
  for (int32_t c = premiere; c < fin; ++c) {
    Rect r;
    if (RectCelluleGrille(g, C16(c), &r)) DessineCelluleGrille(score, staff, g, &r, C16(c), -1, inverted);
  }
  // A fresh drawing has no highlight, so the next SurligneGrille has no old box to restore.
  g->celluleSurlignee = -1;
  g->tempsSurligne = 0;
  return true;
}

int16_t SurligneGrille(PartitionHandle score, PorteeHandle staff, MiseEnPageGrilleRecord* g, int32_t tick,
                       const RGBColor* ground) {
  if (score == nullptr || g == nullptr) return 0;
  const int32_t cell = GetMesureAtTemps(score, tick);
  if (cell < 0) return 0;
  int32_t beat = 0;
  const int32_t n = NbAccords(score, cell);
  if (n > 0 && !CelluleVide(score, cell)) {
    // The slots share the bar's length equally; the minimum of 1 avoids a division by zero in a
    // very short bar.
    const int32_t part = std::max<int32_t>(GetDureeMesure(score, cell) / n, 1);
    // The clamp catches the ticks lost in the division: in a bar of 1000 ticks with 3 slots a part
    // is 333, and tick 999 would give slot 3 instead of 2.
    beat = std::clamp<int32_t>((tick - GetTempsDebutMesure(score, cell)) / part, 0, n - 1);
  }
  // Called again within the same slot, it draws nothing.
  if (cell == g->celluleSurlignee && beat == g->tempsSurligne) return 0;
  int16_t dessinees = 0;
  Rect r;
  // The old box goes back to plain before the new one is drawn. When the beat moves inside one
  // bar, both are the same box, drawn twice, and the result is 2.
  if (g->celluleSurlignee >= 0 && RectCelluleGrille(g, g->celluleSurlignee, &r)) {
    // Boxes are drawn without a ground of their own, so the old one is painted over first;
    // otherwise the old colours would show around the new text.
    EffaceCellule(r, g->inverse != 0, ground);
    DessineCelluleGrille(score, staff, g, &r, g->celluleSurlignee, -1, g->inverse != 0);
    ++dessinees;
  }
  if (RectCelluleGrille(g, C16(cell), &r)) {
    EffaceCellule(r, g->inverse != 0, ground);
    DessineCelluleGrille(score, staff, g, &r, C16(cell), C16(beat), g->inverse != 0);
    ++dessinees;
  }
  // Stored even when the bar is not laid out: the box left behind has been restored, and
  // RectCelluleGrille will refuse this one next time.
  g->celluleSurlignee = C16(cell);
  g->tempsSurligne = C16(beat);
  return dessinees;
}

int16_t CelluleGrilleAt(const MiseEnPageGrilleRecord* g, Point where) {
  if (g == nullptr || g->colonnes <= 0 || g->hauteurCellule <= 0 || g->largeurCellule <= 0 || g->fin <= g->premiere)
    return -1;
  // A point above the boxes counts as the first row, and one to the side as the nearest column.
  const int32_t rangee = std::max<int32_t>((where.v - g->haut - g->margeV) / g->hauteurCellule, 0);
  const int32_t colonne = std::clamp<int32_t>((where.h - g->gauche - g->margeH) / g->largeurCellule, 0, g->colonnes - 1);
  const int32_t cell = rangee * g->colonnes + colonne + g->premiere;
  // The empty places of the last row lead to the last bar: with 10 bars in 4 columns, row 2 and
  // column 3 give 11, held to 9.
  return C16(std::min<int32_t>(cell, g->fin - 1));
}

bool DessineGrillePartition(PartitionHandle score, const Rect* rect, const PageSetup* page, bool inverted) {
  if (score == nullptr || *score == nullptr || rect == nullptr) return false;
  // The names come first, because the layout drops empty bars at the end according to them.
  CalculeGrilleAccords(score);
  const int32_t premiere = page != nullptr ? std::max<int32_t>(page->FirstBar, 1) : 1;
  // A LastBar of 0 means up to the end; the layout cuts the large value to the number of cells.
  const int32_t derniere = page != nullptr && page->LastBar > 0 ? page->LastBar : INT16_MAX;
  const int16_t colonnes = page != nullptr ? page->NumberOfColumns : 0;
  const bool centre = page != nullptr && page->JustifyGroup != 0;
  MiseEnPageGrilleRecord g{};
  // The record is stored whatever the result: after a failure its zero columns keep later
  // highlights and hit tests from using an older geometry.
  const bool dessinee = MiseEnPageGrille(nullptr, score, nullptr, &g, premiere, derniere, colonnes, inverted, centre, rect);
  (*score)->grillePage = g;
  ForeColor(33);
  return dessinee;
}

namespace {

// While one lives, the staff's chords of its chord-name line stand in the score's grid, bar by
// bar (the score's own grid steps aside and comes back after).
class GrillePorteePretee {
 public:
  explicit GrillePorteePretee(PorteeHandle staff) {
    if (staff == nullptr || *staff == nullptr) return;
    score_ = (*staff)->score;
    if (score_ == nullptr || *score_ == nullptr) return;
    const int32_t mesures = std::max<int32_t>((*score_)->measureCount, 0);
    // Cleared cells start with a count of 0. At least one is allocated, so a score without bars
    // does not ask for an empty block.
    cases_ = IxelNewHandleClear(std::max<int32_t>(mesures, 1) * static_cast<int32_t>(sizeof(CaseGrille)), FourCC("grip"));
    if (cases_ == nullptr) return;
    int32_t n = 0;
    const EntreeAccordPortee* entrees = CellulesAccords(staff, &n);
    for (int32_t i = 0; entrees != nullptr && i < n; ++i) {
      const EntreeAccordPortee& e = entrees[i];
      // Entries for bars outside the score are ignored, as are chords beyond the places of a cell.
      if (e.mesure < 0 || e.mesure >= mesures) continue;
      CaseGrille& c = reinterpret_cast<CaseGrille*>(*cases_)[e.mesure];
      if (c.count >= kMaxAccordsCase) continue;
      c.chords[c.count++] = e.accord;
    }
    // The swap comes last, once the cells are filled, so CellulesAccords still runs with the
    // score's own grid in place.
    propre_ = (*score_)->chordGrid;
    nbPropre_ = (*score_)->chordGridCount;
    (*score_)->chordGrid = cases_;
    (*score_)->chordGridCount = C16(mesures);
  }
  ~GrillePorteePretee() {
    // Without cells nothing was swapped, and restoring would overwrite the score's grid with null.
    if (cases_ == nullptr) return;
    (*score_)->chordGrid = propre_;
    (*score_)->chordGridCount = nbPropre_;
    IxelDisposeHandle(cases_);
  }
  // A copy would restore the grid and dispose of the same handle a second time.
  GrillePorteePretee(const GrillePorteePretee&) = delete;
  GrillePorteePretee& operator=(const GrillePorteePretee&) = delete;
  // Null tells the caller that the loan failed and that the score must not be drawn as the staff's
  // grid.
  PartitionHandle score() const { return cases_ != nullptr ? score_ : nullptr; }

 private:
  PartitionHandle score_ = nullptr;
  Handle cases_ = nullptr;
  Handle propre_ = nullptr;
  int16_t nbPropre_ = 0;
};

}  // namespace

bool DessineGrillePortee(PorteeHandle staff, const Rect* rect, const PageSetup* page, bool inverted) {
  if (staff == nullptr || *staff == nullptr || rect == nullptr) return false;
  // Lives to the end of the function, so the score's own grid comes back on every return below.
  GrillePorteePretee pretee(staff);
  PartitionHandle score = pretee.score();
  if (score == nullptr) return false;
  // The boxes read the repeat marks from the score, for a staff's grid as well, so they are
  // brought up to date before the layout draws.
  CalculeReprisesGrille(score);
  const int32_t premiere = page != nullptr ? std::max<int32_t>(page->FirstBar, 1) : 1;
  const int32_t derniere = page != nullptr && page->LastBar > 0 ? page->LastBar : INT16_MAX;
  MiseEnPageGrilleRecord g{};
  const bool dessinee = MiseEnPageGrille((*staff)->name, score, staff, &g, premiere, derniere,
                                         page != nullptr ? page->NumberOfColumns : 0, inverted,
                                         page != nullptr && page->JustifyGroup != 0, rect);
  (*staff)->grillePage = g;
  ForeColor(33);
  return dessinee;
}

int16_t SurligneGrillePortee(PorteeHandle staff, const Rect* drawn, int32_t tick, bool inverted) {
  if (staff == nullptr || *staff == nullptr || drawn == nullptr) return 0;
  // A copy is moved and drawn with; if the item's size has changed, the stored record stays as it
  // was until the next full drawing.
  MiseEnPageGrilleRecord copie = (*staff)->grillePage;
  if (!SuitItem(&copie, *drawn)) return 0;
  // The highlight reads its chords through the score, so the staff's chords must be lent again, as
  // they were for the drawing.
  GrillePorteePretee pretee(staff);
  PartitionHandle score = pretee.score();
  if (score == nullptr) return 0;
  copie.inverse = inverted ? 1 : 0;
  const int16_t dessinees = SurligneGrille(score, staff, &copie, tick);
  (*staff)->grillePage = copie;
  return dessinees;
}

int16_t SurligneGrillesDocument(DocumentPartition* doc, int32_t tick, bool inverted) {
  if (doc == nullptr || doc->currentScore == nullptr || !IsDocVueMode1(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  PageSetup principal{};
  if (!Observateurs().reglagesPageDocument(doc, 0, &principal) || principal.AddChordGrid == 0) return 0;
  int16_t dessinees = 0;
  const int32_t pages = NbEntreesTablePages(score);
  // Keeps the redrawn boxes inside the view. No return may come between here and PopClip, or the
  // clip would stay in force.
  RgnHandle avant = PushClipRect(&doc->rectVue);
  for (int32_t p = 0; p < pages; ++p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    if (e == nullptr || e->shown == 0) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it == nullptr) continue;
      if (it->kind == ItemGrillePortee) {
        const LignePorteeMiseEnPage* l = GetLigneItem(it, 0);
        // The line's staff index is checked against the score before it is used on the staves.
        if (l != nullptr && l->staff >= 0 && l->staff < (*score)->staffCount)
          dessinees = C16(dessinees + SurligneGrillePortee((*score)->staves[l->staff], &it->displayFrame, tick, inverted));
        continue;
      }
      if (it->kind != ItemGrilleAccords) continue;
      MiseEnPageGrilleRecord copie = (*score)->grillePage;
      if (!SuitItem(&copie, it->displayFrame)) continue;
      // The caller decides on inversion for each call, in place of what the record kept from the
      // drawing.
      copie.inverse = inverted ? 1 : 0;
      dessinees = C16(dessinees + SurligneGrille(score, nullptr, &copie, tick));
      (*score)->grillePage = copie;
    }
  }
  PopClip(avant);
  // The boxes change the pen colour, so it is reset, but only if one was drawn.
  if (dessinees > 0) ForeColor(33);
  return dessinees;
}

int16_t CelluleGrillePartitionAt(PartitionHandle score, const Rect* drawn, Point where) {
  if (score == nullptr || *score == nullptr || drawn == nullptr) return -1;
  MiseEnPageGrilleRecord g = (*score)->grillePage;
  // The copy is moved for this test and then dropped, so asking for a position leaves the stored
  // record unchanged.
  return SuitItem(&g, *drawn) ? CelluleGrilleAt(&g, where) : -1;
}

namespace {

// Tenths of a millimetre as output dots.
int32_t Dixiemes(int32_t tenths, int32_t resolution) { return tenths * resolution / 254; }

// A header or footer band's height: its largest text size and a quarter more.
int32_t HauteurBandeGrille(const PageHeader& h) {
  // A style without a size counts as 12, so a band's height is at least that of one line: 12 gives
  // 15, which U then scales.
  int32_t taille = 0;
  for (const TextStyle* st : {&h.LeftTextStyle, &h.MiddleTextStyle, &h.RightTextStyle})
    taille = std::max<int32_t>(taille, st->size > 0 ? st->size : 12);
  return U(taille * 5 / 4);
}

bool BandeVide(const PageHeader& h) { return !h.LeftTextString[0] && !h.MiddleTextString[0] && !h.RightTextString[0]; }

// Draws the page's band and takes its height off the area; nothing for a band without text.
void BandeGrille(DocumentPartition* doc, const PageHeader& h, bool haut, const Rect& papier, int32_t resolution,
                 Rect* zone) {
  if (BandeVide(h)) return;
  const int32_t hauteur = HauteurBandeGrille(h), marge = Dixiemes(h.VerticalMargin, resolution);
  // Top and bottom stay 0 here and are filled in below, from the paper's top edge or its bottom
  // edge.
  Rect bande{0, C16(papier.left + Dixiemes(h.LeftMargin, resolution)), 0,
             C16(papier.right - Dixiemes(h.RightMargin, resolution))};
  if (haut) {
    bande.top = C16(papier.top + marge);
    bande.bottom = C16(bande.top + hauteur);
    // The band can shrink the area but not enlarge it: a margin already deeper than the band stays
    // as it is.
    zone->top = std::max(zone->top, bande.bottom);
  } else {
    bande.bottom = C16(papier.bottom - marge);
    bande.top = C16(bande.bottom - hauteur);
    zone->bottom = std::min(zone->bottom, bande.top);
  }
  RappelsPage().entetePied(doc, &h, 0, 1, 1, 1, 1, &bande);
}

}  // namespace

int32_t ImprimePageGrille(DocumentPartition* doc, PageSetup* setup, void*, int16_t index, int16_t, int16_t,
                          const InfoPapier* paper) {
  if (paper == nullptr || doc == nullptr || doc->currentScore == nullptr) return 0;
  // Index 9999 draws nothing and returns -1, as a drawn page does. Of the other indexes, only 1
  // draws, since the grid takes a single page.
  if (index == 9999) return -1;
  if (index != 1) return 0;
  // A paper without a resolution is taken at 72 dots per inch.
  const int32_t rv = paper->resolutionV > 0 ? paper->resolutionV : 72;
  const int32_t rh = paper->resolutionH > 0 ? paper->resolutionH : 72;
  Rect zone = paper->paper;
  if (setup != nullptr) {
    zone.left = C16(zone.left + Dixiemes(setup->LeftMargin, rh));
    zone.right = C16(zone.right - Dixiemes(setup->RightMargin, rh));
    zone.top = C16(zone.top + Dixiemes(setup->TopMargin, rv));
    zone.bottom = C16(zone.bottom - Dixiemes(setup->BottomMargin, rv));
  }
  // The grid's lengths are points at the paper's resolution.
  const int16_t avant = GetZoomResolution();
  // Set before the bands, whose height goes through U like the grid's lengths, and put back at the
  // end so that the screen keeps its own scale.
  SetZoomResolution(C16(rv));
  RgnHandle clip = NewRgn();
  if (clip != nullptr) GetClip(clip);
  ClipRect(&paper->paper);
  if (setup != nullptr) {
    // The bands go first because they take their height off the area left to the grid.
    BandeGrille(doc, setup->TopPageHeader, true, paper->paper, rv, &zone);
    BandeGrille(doc, setup->BottomPageHeader, false, paper->paper, rv, &zone);
  }
  // Margins and bands may leave almost nothing: under 8 dots either way the grid is not drawn and
  // the result is 0.
  const bool dessinee = zone.bottom - zone.top >= 8 && zone.right - zone.left >= 8 &&
                        DessineGrillePartition(doc->currentScore, &zone, setup, false);
  if (clip != nullptr) {
    SetClip(clip);
    DisposeRgn(clip);
  }
  SetZoomResolution(avant);
  return dessinee ? -1 : 0;
}
