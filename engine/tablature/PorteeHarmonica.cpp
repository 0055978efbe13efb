// Harmonica tablature staves: the lines of the tab area, the hole numbers of the notes with
// their breath, bend, over-note and slide marks, the row labels, bar lines and beat ticks, the
// positions for hit-testing, entry at a click, the hole pop-up menu, and the operations a staff
// reaches through its part record.
#include "engine/tablature/TablatureFrettee.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/marks/Marks.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/GenreTablature.h"
#include "engine/drawing/Accolades.h"
#include "engine/drawing/Courbes.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/editing/PartieTablature.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/language/Messages.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/HampesAlterations.h"
#include "engine/stafftypes/RepetitionsMesures.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/tablature/TablatureHarmonica.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// Marks a missing hole or row in either byte of an event's secondLink. A secondLink of -1 is
// 0xFFFF, so it reads as no hole and no row at once.
constexpr uint8_t kAucun = 255;
// Pitches of the measure-repeat signs.
constexpr int8_t kRepetitionUneMesure = -3, kRepetitionDeuxMesures = -4, kRepetitionQuatreMesures = -5;
// Event flag of a note whose position the user has fixed. Taking the other position from the hole
// menu sets it; the menu's own item toggles it, and clearing it has the part's positions updated
// again.
constexpr uint8_t kFixe = 0x20;
// The string list of the row labels: items 6 and 7 for notation style 4, 1 and 2 for layout 1, 3
// and 4 for layout 2, 5 for the number line. The hole menu takes 3 and 4 again as its breath
// items.
constexpr int16_t kListeRangees = 1042;
constexpr int16_t kIdMenu = 300;

PorteeHandle S(intptr_t a) { return PorteeOpTablature(a); }

// The gate for the functions below: null unless the staff, its part record and the harmonica data
// in that record all exist. Once it has returned a record, D(r) is not null either, so callers
// test the record alone.
TablatureRecord** Record(PorteeHandle staff) {
  TablatureRecord** r = staff != nullptr && *staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  return r != nullptr && *r != nullptr && DonneesHarmonicaPartie(*r) != nullptr ? r : nullptr;
}

DonneesHarmonica* D(TablatureRecord** r) { return r != nullptr ? DonneesHarmonicaPartie(*r) : nullptr; }

// A style without a usable size counts as 12 points, which gives rows of 16 points in
// MetriquesHarmonica.
int16_t TailleTexte(TablatureRecord** r) {
  const int16_t t = (*r)->styles[0].size;
  return t > 0 ? t : 12;
}

// Horizontal resolution of the score; the fallback of 72 makes one view unit equal to one point,
// and it also keeps the divisions by this value away from zero.
float Resolution(PorteeHandle staff) {
  const PartitionHandle score = (*staff)->score;
  return score != nullptr && *score != nullptr && (*score)->resolutionH > 0 ? static_cast<float>((*score)->resolutionH) : 72.0f;
}

// Points in the units of the operation (view units or drawing units).
float U(PorteeHandle staff, bool view, float points) {
  // At a resolution of 144, 3 points are 6 view units. Drawing units follow the zoom through
  // DocToScreenF instead, so a length from one system must not be added to a coordinate of the
  // other.
  return view ? points * Resolution(staff) / 72.0f : DocToScreenF(points);
}

// A position is packed in secondLink: the hole, counted from 0, in the low byte and the row in the
// high byte. In the row byte bit 0 is blow, bits 1 to 3 the bend level, and the high four bits the
// number of chord notes that follow in the stack. 0x1203 is the fourth hole, draw, level 1, with
// one note after it.
uint8_t TrouEvt(const EvenementRecord& e) { return static_cast<uint8_t>(static_cast<uint16_t>(e.secondLink) & 0xFF); }
uint8_t RangeeEvt(const EvenementRecord& e) { return static_cast<uint8_t>(static_cast<uint16_t>(e.secondLink) >> 8); }
// Writes both bytes at once, so the stack count in the row's high four bits is lost unless the
// caller puts it back into row.
void PoseEvt(EvenementRecord* e, uint8_t hole, uint8_t row) {
  e->secondLink = static_cast<int16_t>(static_cast<uint16_t>(hole | (row << 8)));
}
// Tests the hole byte alone. Code that needs the breath or the level must also compare RangeeEvt
// with kAucun.
bool APosition(const EvenementRecord& e) { return TrouEvt(e) != kAucun && TrouEvt(e) < kTrousHarmonicaMax; }

// The size comes after the style call so that the number size of the record, scaled to the zoom,
// is the one in force when widths are measured.
void StyleNumeros(PorteeHandle staff, TablatureRecord** r, const EvenementRecord* ev) {
  SetStyleDessinTablature(staff, ev);
  TextSize(DocToScreenF(TailleTexte(r)));
}

// Line thickness given in quarter points: 4 is one point, and zero or less counts as 2, half a
// point. The result stays at one drawing unit or more, so lines remain visible at a small zoom.
float Epaisseur(int16_t quarts) { return std::max(1.0f, DocToScreenF(static_cast<float>(quarts > 0 ? quarts : 2) * 0.25f)); }

// One snapshot of the tab's geometry, all in view units or all in drawing units. It is built from
// the scales stored in the record, so MetriquesHarmonica has to run before it whenever the zoom or
// the text size may have changed.
struct Ligne {
  float l[4];   // reference line, first row line, second row line, number line
  float s;      // spacing, truncated
  float top, h; // the tab area
  bool haut;    // laid out upward from the bottom
};

}  // namespace

// Stores the row spacing (number size plus 4 points) and the height of three rows, in drawing
// units and in view units. With 12-point numbers and a resolution of 144, the view spacing is 16 x
// 144 / 72 = 32 and the height 96. Returns the drawing height, or 0 for a staff without harmonica
// data.
int32_t MetriquesHarmonica(PorteeHandle staff) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr) return 0;
  const float points = static_cast<float>(TailleTexte(r) + 4);
  (*r)->screenScale = DocToScreenF(points);
  (*r)->pointScale = points * Resolution(staff) / 72.0f;
  (*r)->screenValue = static_cast<int16_t>(3 * (*r)->screenScale);
  (*r)->pointValue = static_cast<int16_t>(3 * (*r)->pointScale);
  (*r)->stringCount = 0;
  return (*r)->screenValue;
}

// Gives the four baselines of the tab. With top 100, spacing 16, no symbol offset and two rows, a
// downward layout gives 100, 116, 132, 148 and an upward one 148, 148, 132, 116; with one row the
// two row lines coincide. Returns 1 for downward, -1 for upward, and 0 with lines left unset when
// there is no harmonica record.
int32_t GetLignesHarmonica(PorteeHandle staff, bool view, int32_t side, float lines[4]) {
  TablatureRecord** r = Record(staff);
  const DonneesHarmonica* d = D(r);
  if (d == nullptr) return 0;
  const float t = view ? static_cast<float>((*staff)->metriquesVue.bande.top + (*r)->pointExtra)
                       : static_cast<float>((*staff)->frame.top + (*r)->screenExtra);
  const float h = static_cast<float>(view ? (*r)->pointValue : (*r)->screenValue);
  // The spacing is cut to a whole unit while the height is cut after the multiplication by 3: a
  // scale of 16.5 gives rows of 16 in an area of 49, so three rows never exceed the area.
  const float s = std::trunc(view ? (*r)->pointScale : (*r)->screenScale);
  // The symbol offset pushes the number line away from the rows: down in a downward layout, up in
  // an upward one.
  const float e = U(staff, view, (*r)->affichage.symbolOffset);
  const bool deux = d->layout != 0;
  const bool haut = d->reversed != 0;
  if (!haut) {
    lines[0] = t;
    lines[1] = t + s;
    lines[2] = deux ? t + 2 * s : t + s;
    lines[3] = (deux ? t + 3 * s : t + 2 * s) + e;
  } else {
    lines[0] = t + h;
    lines[1] = t + h;
    lines[2] = deux ? t + h - s : t + h;
    lines[3] = (deux ? t + h - 2 * s : t + h - s) - e;
    // Style 4 writes the numbers on the row lines themselves, so in an upward layout these move up
    // by one row: 148, 132, 116 become 132, 116, 100, while the reference line stays at 148.
    if (d->notationStyle == 4)
      for (int k = 1; k < 4; ++k) lines[k] -= s;
  }
  // A known side replaces the number line by a row line: blow takes the first, draw the second.
  // The symbol offset no longer counts then.
  if (side >= 0) lines[3] = side != 0 ? lines[1] : lines[2];
  return haut ? -1 : 1;
}

namespace {

// Collects the lines, spacing and area for one drawing or hit test. The record is not tested here:
// the staff must already have passed Record.
Ligne Lignes(PorteeHandle staff, bool view, int32_t side) {
  TablatureRecord** r = Record(staff);
  Ligne g{};
  g.haut = GetLignesHarmonica(staff, view, side, g.l) < 0;
  g.s = std::trunc(view ? (*r)->pointScale : (*r)->screenScale);
  g.top = view ? static_cast<float>((*staff)->metriquesVue.bande.top + (*r)->pointExtra)
               : static_cast<float>((*staff)->frame.top + (*r)->screenExtra);
  g.h = static_cast<float>(view ? (*r)->pointValue : (*r)->screenValue);
  return g;
}

// The side of a note for the lines: its blow bit, -1 without a position. Style 4 puts the
// number itself on the blow or draw line.
int32_t Cote(TablatureRecord** r, const EvenementRecord& e) {
  if (!APosition(e) || RangeeEvt(e) == kAucun || D(r)->notationStyle != 4) return -1;
  return RangeeEvt(e) & 1;
}

}  // namespace

// Writes the label of a 0-based hole; text must hold 8 bytes. Holes of a custom model below its
// prime count get a prime and the count starts again after them: with a count of 3, holes 0 to 4
// read 1', 2', 1, 2, 3. A hole out of range or a missing record gives "?".
void LibelleTrouHarmonica(TablatureRecord** record, int32_t hole, char* text) {
  text[0] = 0;
  const DonneesHarmonica* d = D(record);
  if (d == nullptr || hole < 0 || hole >= kTrousHarmonicaMax) {
    std::snprintf(text, 8, "?");
    return;
  }
  const int32_t n = hole + 1;
  const int32_t p = std::min<int32_t>(d->custom.primeCount, kTrousHarmonicaMax);
  if (d->modelId == -1 && p > 0) {
    if (n < p) std::snprintf(text, 8, "%d'", n);
    else std::snprintf(text, 8, "%d", n - p + 1);
    return;
  }
  std::snprintf(text, 8, "%d", n);
}

// Draws a breath sign scaled on size, with u a twelfth of it. The slide bar comes first, then the
// ring or the bend strokes, and these move yMarque up so that the arrow starts clear of them.
void DessineSouffleHarmonica(int32_t style, float size, bool blow, bool slide, int32_t level, bool upward, float x,
                             float y, bool half) {
  if (half) size /= 2;
  const float u = size / 12.0f;
  const GraphicSetup* g = GetGraphicSetupCourant();
  const int16_t trait = g != nullptr ? g->TabHarmonicaArrowLineThickNess : 2;
  // The preference is scaled with the mark: thickness 2 at size 24 gives u = 2 and a pen of 2
  // units. The minimum of 1 keeps half-size marks visible.
  const float pen = std::max(1.0f, static_cast<float>(trait > 0 ? trait : 2) * u / 2);
  IxelPenSizeF(pen, pen);
  const float x0 = x - 5 * u;
  // The mark stands in the band that ends at y (its baseline): from y - u up to y - size + 2u.
  const float bas = y - u, haut = y - size + 2 * u;
  // The slide is a vertical bar as tall as size, to the right of the mark, with a short stroke
  // across its middle. Style 3 has it 4u further right for draw notes, out of the way of the mark.
  if (slide) {
    const float xs = x + ((style == 3 && !blow) ? 15 : 11) * u;
    const RectF barre{xs, y + 2 * u - size, xs + pen, y + 2 * u};
    IxelPaintRectF(&barre);
    const float mid = y + 2 * u - size / 2;
    IxelMoveToF(xs - 2 * u, mid);
    IxelLineToF(xs + 2 * u, mid);
  }
  // In a downward layout blow points up and draw points down; an upward layout swaps the two.
  const bool versHaut = blow != upward;
  float yMarque = bas;
  // Level 7 is the over-note: a ring 4u wide in place of strokes, with the arrow starting 5u above
  // the base to leave a gap of u.
  if (level == 7) {
    const RectF anneau{x0 + 3 * u, bas - 4 * u, x0 + 7 * u, bas};
    IxelFrameOvalF(&anneau);
    yMarque = bas - 5 * u;
  } else if (level > 0) {
    const float longueur = (style == 1 ? 8 : 10) * u;
    // In style 4 the number stands on the line: the strokes go over it.
    const float xb = style == 4 ? x - 2 * u : x0;
    const float yb = style == 4 ? y - size + 2 * u : bas;
    // One horizontal stroke per bend level, going up by 2u each. Level 2 draws them at bas and bas
    // - 2u, and the arrow then starts at bas - 5u, a gap of u above the place of a third.
    for (int32_t k = 0; k < level; ++k) {
      const float yt = yb - static_cast<float>(k) * 2 * u;
      IxelMoveToF(xb, yt);
      IxelLineToF(xb + longueur, yt);
    }
    yMarque = bas - static_cast<float>(level) * 2 * u - u;
  }
  switch (style) {
    case 0: {
      // The sign is moved up past the bend strokes, 3u for each level, or 5u past the ring of an
      // over-note.
      const char* signe = blow ? "+" : "-";
      const float w = static_cast<float>(CStringWidth(signe));
      TexteTablature(x - w / 2, y - 3 * u * static_cast<float>(level > 0 && level < 7 ? level : 0) - (level == 7 ? 5 * u : 0), signe);
      break;
    }
    case 1:
    case 2:
    case 3: {
      const float xm = x0 + 5 * u;
      // bout is the tip and pied the tail. The min keeps the shaft at least 4u long when the
      // strokes have used up the band: with u = 1, y = 0 and level 3, yMarque is -8 and haut is
      // -10, so the far end goes up to -12.
      const float bout = versHaut ? std::min(haut, yMarque - 4 * u) : yMarque;
      const float pied = versHaut ? yMarque : std::min(haut, yMarque - 4 * u);
      IxelMoveToF(xm, pied);
      IxelLineToF(xm, bout);
      // y grows downward, so +1 puts the sides of the head below the tip of an upward arrow and -1
      // above the tip of a downward one.
      const float sens = versHaut ? 1.0f : -1.0f;
      if (style == 1) {
        IxelMoveToF(xm - 3 * u, bout + sens * 3 * u);
        IxelLineToF(xm, bout);
        IxelLineToF(xm + 3 * u, bout + sens * 3 * u);
      } else {
        const float l = style == 3 ? 4 * u : 3 * u;
        // The filled head is recorded as a polygon between OpenPoly and ClosePoly and painted
        // afterwards. It needs whole coordinates, and the last LineTo goes back to the first
        // corner to close it. Without a polygon the shaft stands alone.
        PolyHandle tete = OpenPoly();
        MoveTo(static_cast<int16_t>(xm - l), static_cast<int16_t>(bout + sens * l));
        LineTo(static_cast<int16_t>(xm), static_cast<int16_t>(bout));
        LineTo(static_cast<int16_t>(xm + l), static_cast<int16_t>(bout + sens * l));
        LineTo(static_cast<int16_t>(xm - l), static_cast<int16_t>(bout + sens * l));
        ClosePoly();
        if (tete != nullptr) {
          IxelPaintPolygonF(tete);
          KillPoly(tete);
        }
      }
      break;
    }
    default: break;
  }
  // The pen goes back to one unit, since the thickness set above would otherwise carry over into
  // whatever is drawn next.
  IxelPenSizeF(1, 1);
}

namespace {

// The y of a note's number with its stack: k notes of its chord follow it.
float YNumero(TablatureRecord** r, const Ligne& g, const EvenementRecord& e, float unite) {
  // The high four bits hold how many notes of the chord come after this one. In a chord of three
  // with rows of 16 the counts are 2, 1 and 0, so the numbers stand 32, 16 and 0 units from the
  // number line, plus unite.
  const int32_t k = RangeeEvt(e) == kAucun ? 0 : RangeeEvt(e) >> 4;
  const DonneesHarmonica* d = D(r);
  const float pile = static_cast<float>(k) * g.s + unite;
  if (d->notationStyle == 4) {
    // In style 4 the blow and draw stacks must grow away from each other. In a normal layout blow
    // is the upper row and its stack goes up while draw goes down; reversed, blow is the lower row
    // and goes down.
    const bool souffle = RangeeEvt(e) != kAucun && (RangeeEvt(e) & 1) != 0;
    return souffle == (d->reversed != 0) ? g.l[3] + pile : g.l[3] - pile;
  }
  return g.haut ? g.l[3] - pile : g.l[3] + pile;
}

// The breath mark of a placed note (or of the palette's position for the entry feedback).
void Souffle(PorteeHandle staff, TablatureRecord** r, bool blow, int32_t level, bool chromatique, float x,
             const Rect* cadre, bool feedback) {
  const DonneesHarmonica* d = D(r);
  // On a chromatic harmonica a level other than 0 means the slide is pushed, not a bend.
  bool slide = chromatique && level != 0;
  // With the circle option the slide is shown by an oval round the number, and both slide and
  // level are dropped so that nothing else is drawn for it. The entry feedback passes no frame and
  // gets no oval.
  if (slide && d->circleSlide != 0) {
    if (cadre != nullptr) FrameOval(cadre);
    slide = false;
    level = 0;
  }
  const Ligne g = Lignes(staff, false, -1);
  float y = g.l[1];
  bool haut = g.haut;
  // In layout 1 the row itself tells the slide: pushed on the first row line, otherwise on the
  // second. The bar and the strokes are therefore dropped for placed notes, while the entry
  // feedback keeps them.
  if (d->layout == 1) {
    if (feedback ? level != 0 : slide) y = g.l[1];
    else y = g.l[2];
    if (!feedback) slide = false, level = 0;
  } else if (d->layout == 2) {
    y = blow ? g.l[1] : g.l[2];
    haut = d->reversed != 0;
  }
  // In style 4 the row of the number already shows the breath, so a plain note needs no mark.
  if (d->notationStyle == 4 && level == 0 && !slide) return;
  DessineSouffleHarmonica(d->notationStyle, g.s, blow, slide, level, haut, x, y, false);
}

// Slot 0 (staff, header area, time, top, with time signature, measure + 1 or 0): the row labels
// at a line's start (time 0), then on a tablature staff without its notes the time signature of
// the measure, when asked; a later measure (its start time) gets the time signature alone.
intptr_t OpEntete(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t a4, intptr_t a5, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const Rect* area = reinterpret_cast<const Rect*>(a1);
  if (r == nullptr || area == nullptr || a2 < 0) return 0;
  // The zoom may have changed since the last drawing, and Lignes reads the stored scales, so the
  // metrics are refreshed first, as in the other drawing operations here.
  MetriquesHarmonica(staff);
  // On a tablature staff without its notes, the time signature between the row lines.
  if (a4 != 0 && (*staff)->kind == TypePorteeTablature && ((*r)->flags & DrapeauTablatureNotation) == 0 &&
      (*staff)->score != nullptr) {
    const Ligne g = Lignes(staff, false, -1);
    // The last argument is the measure plus 1, so that 0 can mean "not given"; the measure is then
    // looked up from the time, first cut to the 32-bit range.
    const int32_t m = a5 > 0 ? static_cast<int32_t>(a5 - 1)
                             : GetMesureAtTemps((*staff)->score, static_cast<int32_t>(std::min<intptr_t>(a2, INT32_MAX)));
    SignatureMesure sig{};
    GetSignatureMesure((*staff)->score, std::max(m, 0), &sig);
    RGBColor avant{};
    GetForeColor(&avant);
    DessineChiffrageTexte(staff, area->left + DocToScreen(6), static_cast<int32_t>((g.l[1] + g.l[2]) / 2), -9999, &sig);
    RGBForeColor(&avant);
  }
  // Labels belong to the line's start alone. In a harmonica record the capo field serves as their
  // switch: zero hides them.
  if (a2 != 0 || (*r)->affichage.capo == 0) return 0;
  const DonneesHarmonica* d = D(r);
  const Ligne g = Lignes(staff, false, -1);
  RGBColor avant{};
  GetForeColor(&avant);
  SetStyleDessinTablature3(staff);
  TextSize(DocToScreenF(std::max<int16_t>((*r)->styles[2].size, 6)));
  const float x = static_cast<float>(area->left) + DocToScreenF(2);
  auto ecrit = [&](int16_t item, float y) {
    char t[kTailleTamponChaine];
    std::snprintf(t, sizeof t, "%s", GetChaineListe(kListeRangees, item));
    IxelMoveToF(x, y);
    IxelDrawUTF8String(t);
  };
  if (d->layout != 0) {
    // Picks the first of two neighbouring labels: 6 for style 4, else 1 for layout 1 and 3 for
    // layout 2; the second row takes the next item.
    const int16_t premier = d->notationStyle == 4 ? 6 : d->layout == 1 ? 1 : 3;
    ecrit(premier, g.l[1]);
    ecrit(static_cast<int16_t>(premier + 1), g.l[2]);
    if (d->notationStyle == 4 && d->lines != 0) {
      const float xs = static_cast<float>(area->left) + DocToScreenF(20);
      // The short rule beside the labels starts 3 points above the upper row line, which is the
      // second one in an upward layout, and runs 12 points down.
      const float y0 = (g.haut ? g.l[2] : g.l[1]) - DocToScreenF(3);
      const RectF trait{xs, y0, xs + Epaisseur(2), y0 + DocToScreenF(12)};
      IxelPaintRectF(&trait);
    }
  }
  // In style 4 the numbers stand on the row lines, so there is no separate number line to label.
  if (d->notationStyle != 4) ecrit(5, g.l[3]);
  RGBForeColor(&avant);
  TextFace(0);
  TextSize(9);
  return 0;
}

// Slot 2 (staff, area, clip, top, left edge): the tab lines.
intptr_t OpLignes(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const Rect* area = reinterpret_cast<const Rect*>(a1);
  const Rect* clip = reinterpret_cast<const Rect*>(a2);
  if (r == nullptr || area == nullptr) return 0;
  MetriquesHarmonica(staff);
  const DonneesHarmonica* d = D(r);
  if (d->lines == 0) return 0;
  // The clip narrows the lines horizontally; the heights come from the tab's own geometry, and an
  // empty width draws nothing.
  const Rect bande = clip != nullptr ? *clip : *area;
  if (bande.right <= bande.left) return 0;
  const Ligne g = Lignes(staff, false, -1);
  const GraphicSetup* gs = GetGraphicSetupCourant();
  const float w = Epaisseur(gs != nullptr ? gs->StaffTabLineThickNess : 2);
  // The stored values are text baselines. The lines are painted 2 points lower so that numbers and
  // marks stand just above them.
  const float deux = DocToScreenF(2);
  RGBColor avant{};
  GetForeColor(&avant);
  auto trace = [&](float y) {
    const RectF l{static_cast<float>(bande.left), y + deux - w / 2, static_cast<float>(bande.right), y + deux + w / 2};
    IxelPaintRectF(&l);
  };
  if (d->notationStyle == 4) {
    CouleurLignesTablature(staff, r);
    // Style 4 has a single line, under the upper row, which therefore separates blow from draw.
    // The upper row is the second row line in an upward layout.
    trace(g.haut ? g.l[2] : g.l[1]);
  } else {
    const RGBColor gris{40960, 40960, 40960};
    RGBForeColor(&gris);
    trace(g.l[0]);
    // Lines that coincide are painted once: the reference and first row lines are equal in an
    // upward layout, the two row lines in a layout with one row.
    if (g.l[1] != g.l[0]) trace(g.l[1]);
    if (g.l[2] != g.l[1]) trace(g.l[2]);
    // In an upward layout the number line is the highest of the four, and the other three lines
    // leave that side open.
    if (g.haut) trace(g.l[3]);
  }
  RGBForeColor(&avant);
  return 0;
}

// Slot 3 (staff, measure, x, top, bottom): a bar line across the tab.
intptr_t OpBarre(intptr_t a0, intptr_t, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const GraphicSetup* gs = GetGraphicSetupCourant();
  if (r == nullptr || gs == nullptr || gs->StaffLineThickNess == 0 || D(r)->lines == 0 || (*staff)->hidden) return 0;
  float haut = static_cast<float>(a3), bas = static_cast<float>(a4);
  // Equal top and bottom mean the caller gives no span, and the bar then covers the tab area. With
  // top 100 and height 48 it runs from 102 to 150 in both directions, because an upward layout
  // starts from l[0] = 148 and takes the height off.
  if (a3 == a4) {
    MetriquesHarmonica(staff);
    const Ligne g = Lignes(staff, false, -1);
    const float deux = DocToScreenF(2);
    haut = g.haut ? g.l[0] + deux - g.h : g.l[0] + deux;
    bas = haut + g.h;
  }
  PeintBarreTablature(staff, r, nullptr, static_cast<float>(a2), haut, bas, Epaisseur(gs->StaffLineThickNess));
  return 0;
}

// Measure repeats (pitch -3, -4, -5: one, two and four measures) on the repeat line (the
// number line in layout 0, else the second row line) plus half a spacing: the one-measure sign
// at the measure's middle less its notes offset and 7 units, the others at the end of the
// measures they repeat, 4 units higher.
void DessineRepetitionHarmonica(PorteeHandle staff, TablatureRecord** r, int32_t x, int32_t n, int8_t pitch) {
  PartitionHandle score = (*staff)->score;
  if (score == nullptr) return;
  MetriquesHarmonica(staff);
  const Ligne g = Lignes(staff, false, -1);
  const float y = (D(r)->layout == 0 ? g.l[3] : g.l[2]) + g.s / 2;
  const int32_t m = GetMesureAtTemps(score, GetDebutEvenement(staff, n));
  const int32_t largeur = GetLargeurMesure(score, m);
  const int32_t decalage = GetDecalageNotesMesureBrut(score, m);
  if (pitch == kRepetitionUneMesure) {
    // The size is read before ChoisitPolice changes it and put back after the sign, so the text
    // that follows keeps its own size.
    const int16_t taille = GetTailleJeu();
    ChoisitPolice(staff, 72);
    MoveTo(static_cast<int16_t>(x + largeur / 2 - decalage - DocToScreen(7)), static_cast<int16_t>(std::lround(y)));
    CaractereSymbole(212);
    SetTailleJeu(taille);
    return;
  }
  // The two-measure sign is placed from the width of measure m alone, the four-measure sign from
  // those of m and m + 1 together.
  const int32_t fin = pitch == kRepetitionDeuxMesures ? largeur : largeur + GetLargeurMesure(score, m + 1);
  const int16_t xs = static_cast<int16_t>(x + fin - decalage);
  const int16_t ys = static_cast<int16_t>(std::lround(y) - DocToScreen(4));
  if (pitch == kRepetitionDeuxMesures) DessineRepetition2Mesures(staff, xs, ys);
  else DessineRepetition4Mesures(staff, xs, ys);
}

// The rows searched for an extra note of an event on row `code`, in order.
std::vector<int32_t> RangeesCherchees(int32_t code, bool chromatique) {
  const int32_t souffle = code & 1;
  // The event's own row is tried first, then the rows that ask for the smallest change, same
  // breath before the other. A diatonic code 5 gives 5, 1; a chromatic code 3 gives 3, 1, 0, 2 and
  // a chromatic code 0 gives 0, 2, 3, 1. ajoute leaves out a row that is already there.
  std::vector<int32_t> rangees{code};
  auto ajoute = [&](int32_t k) {
    if (std::find(rangees.begin(), rangees.end(), k) == rangees.end()) rangees.push_back(k);
  };
  if (!chromatique) {
    ajoute(souffle);
    return rangees;
  }
  const bool glisse = code >= 2;
  ajoute(glisse ? 2 + souffle : souffle);
  ajoute(glisse ? souffle : 2 + souffle);
  const int32_t autre = 1 - souffle;
  ajoute(glisse ? autre : 2 + autre);
  ajoute(glisse ? 2 + autre : autre);
  return rangees;
}

// With the first label option, the shown technique marks of event n are stacked away from its
// number: below it downward (from 4 points), above it upward (from the number's height), each
// next mark moved on by the one before's height; marks 55 and 56 go 4 points further (2 back
// upward); with the second label option and a link on the note the stack starts 4 points
// further. Marks the user placed keep their place.
void EmpileMarquesHarmonica(PorteeHandle staff, TablatureRecord** r, const EvenementRecord* ev, float hauteurNumero,
                            bool haut) {
  if ((*r)->affichage.ornaments == 0 || ev == nullptr || ev->objectSlot < 0) return;
  ObjetPortee* o = GetSlotPortee(staff, ev->objectSlot);
  if (o == nullptr || o->libre || o->marques == nullptr) return;
  const int32_t nb = NbMarques(o->marques);
  const bool lien = o->liaison.lienSortant != 0 || o->liaison.lienEntrant != 0;
  // Drawing units in one point, used to turn the number's height into points. The floor of 0.01
  // avoids a division by zero at a very small zoom.
  const float unite = std::max(DocToScreenF(1), 0.01f);
  float decalage = haut ? -hauteurNumero / unite : 4.0f;
  if ((*r)->affichage.slurs != 0 && lien) decalage += haut ? -4.0f : 4.0f;
  for (int32_t i = 0; i < nb; ++i) {
    MarqueRecord* m = GetMarqueListe(o->marques, i);
    if (m == nullptr || m->IsInvisible != 0 || m->LockedPosition != 0) continue;
    // The extra shift of types 55 and 56 is kept out of decalage, so it moves that mark alone and
    // not the ones stacked after it.
    float ici = decalage;
    if (m->Type == 55 || m->Type == 56) ici += haut ? 2.0f : 4.0f;
    // The position is written into the mark record itself, not just used for this drawing;
    // YOffsetTablature is a signed byte, so a very tall stack stops at -128 or 127.
    m->Origin = GetOrigineMarqueIndex(3);
    m->YOffsetTablature = static_cast<int8_t>(std::clamp(std::lround(ici), -128L, 127L));
    // The rectangle is asked for after the new offset is stored. Its height is turned from view
    // units into points, and a negative height counts as 0 so the stack cannot move back.
    LongRect rect{};
    GetRectMarque(staff, m, 0, 0, &rect, o);
    const float h = (*staff)->score != nullptr
                        ? ViewUnitsToPointsF((*staff)->score, static_cast<float>(rect.bottom - rect.top))
                        : static_cast<float>(rect.bottom - rect.top);
    decalage += haut ? -std::max(h, 0.0f) : std::max(h, 0.0f);
  }
}

// Slot 4 (staff, x, measure x, n, event, link): a note's hole number, stacked in its chord,
// and the breath mark of a single note or the last note of a chord.
intptr_t OpEvenement(intptr_t a0, intptr_t a1, intptr_t, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(a4);
  if (r == nullptr || ev == nullptr) return 0;
  // The repeat pitches are negative, so the bounds look reversed: -3 is the highest of them and -5
  // the lowest. They must be caught before the general test for negative pitches below.
  if (ev->pitch <= kRepetitionUneMesure && ev->pitch >= kRepetitionQuatreMesures) {
    DessineRepetitionHarmonica(staff, r, static_cast<int32_t>(a1), static_cast<int32_t>(a3), ev->pitch);
    return 0;
  }
  if (ev->pitch < 0) {
    // A rest shows its value with display flag 0x10.
    if ((ev->pitch == HauteurSilence || ev->pitch == HauteurSilenceMesure) && ((*r)->flags & 0x10) != 0) {
      MetriquesHarmonica(staff);
      const Ligne g = Lignes(staff, false, -1);
      DessineValeurNote(static_cast<int16_t>(a1), static_cast<int16_t>(g.top + g.s), ev->duration, 72);
    }
    return 0;
  }
  // Positions are worked out on demand, before the part's event is read, because the hole and row
  // drawn below come from them.
  if ((D(r)->fingeringDone == 0 || (*r)->upToDate == 0)) CalculeDoigtesHarmonica(staff);
  MetriquesHarmonica(staff);
  const int32_t n = static_cast<int32_t>(a3);
  // The part's event carries the position; the one passed in is the fallback. A copy is used for
  // the drawing that follows.
  const EvenementRecord* place = EvenementPartie(staff, n);
  const EvenementRecord e = place != nullptr ? *place : *ev;
  const DonneesHarmonica* d = D(r);
  char texte[8];
  // A note without a hole shows "?". With the option off the function leaves here, so its extra
  // notes and its marks are not drawn either.
  if (!APosition(e)) {
    if (d->markUnplayable == 0) return 0;
    std::snprintf(texte, sizeof texte, "?");
  } else {
    LibelleTrouHarmonica(r, TrouEvt(e), texte);
  }
  const Ligne g = Lignes(staff, false, Cote(r, e));
  const float y = YNumero(r, g, e, DocToScreenF(1));
  RGBColor avant{};
  GetForeColor(&avant);
  StyleNumeros(staff, r, ev);
  FontInfo fi{};
  GetFontInfo(&fi);
  const float x = static_cast<float>(a1);
  const float w = static_cast<float>(CStringWidth(texte));
  // Numbers are centred 3 points to the right of the event's x. The extra notes and the entry
  // feedback use the same 3 points, so they must change together.
  const float xt = x + DocToScreenF(3) - w / 2;
  TexteTablature(xt, y, texte);
  const int32_t suivantes = RangeeEvt(e) == kAucun ? 0 : RangeeEvt(e) >> 4;
  // The breath mark is drawn once per chord, by the note with no other after it, because the notes
  // of a chord share one breath.
  if (suivantes == 0 && APosition(e) && RangeeEvt(e) != kAucun) {
    const int32_t code = RangeeEvt(e) & 0x0F;
    // Frame for the circled slide, 3 units beyond the label at the sides and 2 beyond the font's
    // ascent and descent. The sides are in the order top, left, bottom, right.
    const Rect cadre{static_cast<int16_t>(y - fi.ascent - 2), static_cast<int16_t>(xt - 3),
                     static_cast<int16_t>(y + fi.descent + 2), static_cast<int16_t>(xt + w + 3)};
    Souffle(staff, r, (code & 1) != 0, (code >> 1) & 7, d->chromatic != 0, x, &cadre, false);
  }
  DessineNotesSupplementairesHarmonica(staff, n, x);
  RGBForeColor(&avant);
  // Stacking comes before MarquesSymbole because it stores the offsets the marks are then placed
  // with. The ascent tells it how far up an upward stack has to start.
  EmpileMarquesHarmonica(staff, r, place != nullptr ? place : ev, static_cast<float>(fi.ascent), g.haut);
  MarquesSymbole(staff, n, ev, true, ev->objectSlot, x, y);
  return 0;
}

// Slot 5 (staff, measure rect, measure, top, bottom): the beat ticks of a measure.
intptr_t OpApresMesure(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const Rect* mesure = reinterpret_cast<const Rect*>(a1);
  if (r == nullptr || mesure == nullptr || D(r)->beatTicks == 0 || (*staff)->score == nullptr) return 0;
  // At least one group, which also keeps the division for the step below valid. A measure 200
  // units wide with 4 groups gets ticks at 0, 50, 100 and 150, each moved right by 3 points.
  const int32_t temps = std::max<int32_t>(GetGroupementTemps((*staff)->score, static_cast<int32_t>(a2)), 1);
  MetriquesHarmonica(staff);
  const Ligne g = Lignes(staff, false, -1);
  const float y = g.haut ? g.l[2] : g.l[1];
  const float pas = static_cast<float>(mesure->right - mesure->left) / static_cast<float>(temps);
  const GraphicSetup* gs = GetGraphicSetupCourant();
  const float w = Epaisseur(gs != nullptr ? gs->StaffTabLineThickNess : 2);
  RGBColor avant{};
  GetForeColor(&avant);
  CouleurLignesTablature(staff, r);
  for (int32_t i = 0; i < temps; ++i) {
    const float x = static_cast<float>(mesure->left) + static_cast<float>(i) * pas + DocToScreenF(3);
    const RectF t{x, y, x + w, y + DocToScreenF(4)};
    IxelPaintRectF(&t);
  }
  RGBForeColor(&avant);
  return 0;
}

}  // namespace

// The palette's hole: its box (1 to 20) minus 1; a box left at 0 (the fretted palette's open
// string) is the first hole.
int32_t NotesSupplementairesHarmonica(PorteeHandle staff, int32_t n, bool after, NoteSupplementaireHarmonica* out) {
  // Finds a hole for each extra note before or after event n and returns their count, 16 at most,
  // so out must have room for 16. A note the model cannot play stays in the list as "?" with row
  // and hole -1, which keeps its place among the others.
  TablatureRecord** r = Record(staff);
  const EvenementRecord* ev = EvenementPartie(staff, n);
  if (r == nullptr || ev == nullptr || ev->pitch <= 0 || out == nullptr) return 0;
  NoteSupplementaire avant[16], apres[16];
  int16_t nbAvant = 0, nbApres = 0;
  if (!CollecteNotesSupplementaires(staff, n, GetDebutEvenement(staff, n), false, &nbAvant, &nbApres, avant, apres,
                                    nullptr, nullptr))
    return 0;
  const int32_t nb = std::clamp<int32_t>(after ? nbApres : nbAvant, 0, 16);
  const NoteSupplementaire* liste = after ? apres : avant;
  TrousHarmonica table;
  const bool modele = PrepareTrousHarmonica(D(r)->modelId, staff, &table);
  const EvenementRecord e = *ev;
  // A main note without a position is searched as if it were blown, unbent, on the first hole.
  const int32_t code = APosition(e) && RangeeEvt(e) != kAucun ? RangeeEvt(e) & 0x0F : 1;
  const int32_t trou = APosition(e) ? TrouEvt(e) : 0;
  const int32_t trous = modele ? std::clamp<int32_t>(table.model.holeCount, 0, kTrousHarmonicaMax) : 0;
  for (int32_t i = 0; i < nb; ++i) {
    NoteSupplementaireHarmonica& o = out[i];
    o = NoteSupplementaireHarmonica{"?", -1, -1};
    const int32_t hauteur = e.pitch + liste[i].pitchOffset;
    if (!modele || hauteur <= 0 || hauteur > 127) continue;
    // The first row in the search order that has the pitch wins, even if a later row has it
    // nearer. Within a row the hole nearest the main note is taken, the lower one on a tie: from
    // hole 4, holes 2 and 6 are equally far and 2 is kept.
    for (int32_t rangee : RangeesCherchees(code, table.model.chromatic != 0)) {
      int32_t meilleur = -1;
      for (int32_t h = 0; h < trous; ++h)
        if (table.rows[rangee][h] == hauteur && (meilleur < 0 || std::abs(h - trou) < std::abs(meilleur - trou)))
          meilleur = h;
      if (meilleur < 0) continue;
      o.row = rangee;
      o.hole = meilleur;
      LibelleTrouHarmonica(r, meilleur, o.label);
      break;
    }
  }
  return nb;
}

// Labels are measured and drawn in the font already in force, so the caller chooses the style.
// Each list is laid out from the edge of the main number outward, with a gap of 4 points, or 6 in
// the styles with filled arrow heads.
void DessineNotesSupplementairesHarmonica(PorteeHandle staff, int32_t n, float x) {
  TablatureRecord** r = Record(staff);
  const EvenementRecord* ev = EvenementPartie(staff, n);
  if (r == nullptr || ev == nullptr) return;
  const DonneesHarmonica* d = D(r);
  const float pas = DocToScreenF(d->notationStyle == 2 || d->notationStyle == 3 ? 6 : 4);
  char texte[8];
  if (APosition(*ev)) LibelleTrouHarmonica(r, TrouEvt(*ev), texte);
  else std::snprintf(texte, sizeof texte, "?");
  const float w = static_cast<float>(CStringWidth(texte));
  const float gauche = x + DocToScreenF(3) - w / 2, droite = gauche + w;
  // The glide: with the slot's grace slur and the second label option, a curve under the labels
  // from the farthest one to the note's number (over them in an upward layout).
  const ObjetPortee* objet = ev->objectSlot >= 0 ? GetSlotPortee(staff, ev->objectSlot) : nullptr;
  const bool courbe = objet != nullptr && !objet->libre && objet->IsGraceNoteSlur != 0 && (*r)->affichage.slurs != 0;
  const Ligne ln = Lignes(staff, false, Cote(r, *ev));
  const float yNote = YNumero(r, ln, *ev, DocToScreenF(1));
  for (bool apres : {false, true}) {
    NoteSupplementaireHarmonica notes[16];
    const int32_t nb = NotesSupplementairesHarmonica(staff, n, apres, notes);
    if (courbe && nb > 0) {
      // Walks the widths once to find the far end before drawing. With the number ending at 20, a
      // gap of 4 and two labels 6 wide, loin goes 24, 34, 44; half a gap back gives 42, 2 units
      // past the last label.
      float loin = apres ? droite + pas : gauche - pas;
      for (int32_t k = 0; k < nb; ++k) {
        const float lw = static_cast<float>(CStringWidth(notes[k].label));
        loin += apres ? lw + pas : -lw - pas;
      }
      const float xLoin = apres ? loin - pas / 2 : loin + pas / 2, xNote = x + DocToScreenF(3);
      const float sens = ln.haut ? -1.0f : 1.0f;
      const float y0 = ln.haut ? yNote - ln.s - DocToScreenF(1) : yNote + DocToScreenF(3);
      // The curve gets its ends from left to right, so the note is its right end for notes before
      // and its left end for notes after.
      const int32_t x1 = static_cast<int32_t>(apres ? xNote : xLoin), x2 = static_cast<int32_t>(apres ? xLoin : xNote);
      DessineCourbeLiaison(0, x1, static_cast<int32_t>(y0), x2, static_cast<int32_t>(y0), (x1 + x2) / 2, 1.0f,
                           static_cast<int32_t>(y0 + sens * DocToScreenF(4)), std::max<int32_t>(DocToScreen(20), 10));
    }
    // From the note outward: the list before leftward from its last, the list after rightward.
    float bord = apres ? droite + pas : gauche - pas;
    for (int32_t k = 0; k < nb; ++k) {
      const NoteSupplementaireHarmonica& s = notes[apres ? k : nb - 1 - k];
      const float lw = static_cast<float>(CStringWidth(s.label));
      const float xt = apres ? bord : bord - lw;
      bord = apres ? bord + lw + pas : bord - lw - pas;
      // The extra note borrows a copy of the main event, so the shared line functions can place
      // it. A found row has no stack count and lands on the base line; a note not found keeps the
      // main note's position, and its "?" stands beside the number.
      EvenementRecord place = *ev;
      if (s.row >= 0) PoseEvt(&place, static_cast<uint8_t>(s.hole), static_cast<uint8_t>(s.row));
      const Ligne g = Lignes(staff, false, Cote(r, place));
      const float y = YNumero(r, g, place, DocToScreenF(1));
      TexteTablature(xt, y, s.label);
      if (s.row < 0) continue;
      // A half-size breath mark under the label.
      const bool souffle = (s.row & 1) != 0;
      const int32_t niveau = (s.row >> 1) & 7;
      const Ligne b = Lignes(staff, false, -1);
      bool glisse = d->chromatic != 0 && niveau != 0;
      bool haut = b.haut;
      float yb = b.l[1];
      // Same choice of row as for the main note's mark: by slide or level in layout 1, by breath
      // in layout 2.
      if (d->layout == 1) {
        yb = niveau == 0 ? b.l[2] : b.l[1];
        glisse = false;
      } else if (d->layout == 2) {
        yb = souffle ? b.l[1] : b.l[2];
        haut = d->reversed != 0;
      }
      // The size is halved through the spacing, not through the last argument. Taking 3 points off
      // the label's centre gives the same distance between mark and label as for the main number.
      DessineSouffleHarmonica(d->notationStyle, b.s / 2, souffle, glisse, d->layout == 1 ? 0 : niveau, haut,
                              xt + lw / 2 - DocToScreenF(3), yb, false);
    }
  }
}

// The result is never negative, but it has no upper bound here: callers that index a table or
// store the hole compare it with kTrousHarmonicaMax themselves. A box of 5 is hole 4.
int32_t TrouPaletteHarmonica() { return std::max<int32_t>(GetPosCaseTablature(), 1) - 1; }

namespace {

// The pitch of the palette's position (hole, breath, bend level) on the staff's model; -2 for a
// hole outside the model's rows or an unknown model.
int32_t HauteurPalette(PorteeHandle staff) {
  const int32_t trou = TrouPaletteHarmonica();
  if (trou < 0 || trou >= kTrousHarmonicaMax) return -2;
  const int32_t niveau = std::clamp<int32_t>(GetBendPaletteTab(), 0, 7);
  const bool souffle = GetSoufflePaletteTab();
  // The row code is twice the level plus 1 for blow: a blown note at level 1 is row 3. Pitches
  // outside 1 to 127 are refused, so the result fits the event's signed byte.
  const int32_t p = HauteurTrouHarmonica(staff, niveau * 2 + (souffle ? 1 : 0), trou);
  return p > 0 && p <= 127 ? p : -2;
}

// Slot 14 (staff, point, new event, styled): the palette's hole at the pointer, with its
// breath mark.
intptr_t OpRetourSaisie(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(a2);
  if (r == nullptr || ev == nullptr || ev->pitch < 0) return -1;
  MetriquesHarmonica(staff);
  const int32_t trou = TrouPaletteHarmonica();
  char texte[8];
  LibelleTrouHarmonica(r, trou, texte);
  const bool souffle = GetSoufflePaletteTab();
  const int32_t niveau = std::clamp<int32_t>(GetBendPaletteTab(), 0, 7);
  // In style 4 the number must already stand on the row of the palette's breath, so the side comes
  // from the palette and not from the event, which has no position yet.
  const Ligne g = Lignes(staff, false, D(r)->notationStyle == 4 ? (souffle ? 1 : 0) : -1);
  RGBColor avant{};
  GetForeColor(&avant);
  if (a3 != 0) {
    StyleNumeros(staff, r, nullptr);
  } else {
    StyleTexte st{};
    GetStylePref(3, &st);
    TextFont(st.font);
    TextSize(DocToScreenF(TailleTexte(r)));
    const RGBColor c{st.red, st.green, st.blue};
    RGBForeColor(&c);
  }
  // The point is in view units; the feedback is drawn where the note would stand.
  const float zoom = GetZoomResolution() > 0 ? static_cast<float>(GetZoomResolution()) / Resolution(staff) : 1.0f;
  const float x = static_cast<float>(XPointTablature(a1)) * zoom;
  TexteTablature(x + DocToScreenF(3) - static_cast<float>(CStringWidth(texte)) / 2, g.l[3], texte);
  if (trou >= 0 && trou < kTrousHarmonicaMax) Souffle(staff, r, souffle, niveau, D(r)->chromatic != 0, x, nullptr, true);
  RGBForeColor(&avant);
  TextFace(0);
  TextSize(0);
  TextFont(0);
  return trou;
}

}  // namespace

// Gives the pitch for a click and writes pitch and position into ev when the palette's position
// has one; otherwise it returns -2 and ev is untouched. The height of the click chooses the breath
// in layout 2 alone, and it also changes the palette.
int32_t SaisieHarmonicaAuPoint(PorteeHandle staff, int32_t y, EvenementRecord* ev) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr) return -2;
  MetriquesHarmonica(staff);
  const DonneesHarmonica* d = D(r);
  if (TrouPaletteHarmonica() >= kTrousHarmonicaMax) return -2;
  if (d->layout == 2) {
    // View units, since y comes from the pointer. With top 100 and rows of 16, y from 100 to 115
    // is blow and from 116 to 131 draw; below or above these bands the palette's breath stays as
    // it was.
    const Ligne g = Lignes(staff, true, -1);
    const float v = static_cast<float>(y);
    if (!g.haut) {
      if (v >= g.l[0] && v < g.l[1]) SetSoufflePaletteTab(true);
      else if (v >= g.l[1] && v < g.l[2]) SetSoufflePaletteTab(false);
    } else {
      if (v >= g.l[2] && v < g.l[1]) SetSoufflePaletteTab(true);
      else if (v >= g.l[3] && v < g.l[2]) SetSoufflePaletteTab(false);
    }
    EngineRafraichitPaletteTablature();
  }
  // Read after the breath is settled, because the pitch depends on it.
  const int32_t p = HauteurPalette(staff);
  if (p >= 0 && ev != nullptr) {
    ev->pitch = static_cast<int8_t>(p);
    const int32_t code = std::clamp<int32_t>(GetBendPaletteTab(), 0, 7) * 2 + (GetSoufflePaletteTab() ? 1 : 0);
    PoseEvt(ev, static_cast<uint8_t>(TrouPaletteHarmonica()), static_cast<uint8_t>(code));
  }
  return p;
}

int32_t GetYTabSymboleHarmonica(PorteeHandle staff, const EvenementRecord* ev, bool view) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr || ev == nullptr) return 0;
  MetriquesHarmonica(staff);
  if (ev->pitch < 0) {
    // Rests have no hole: they are placed one staff space under the top of the area. The space is
    // in drawing units and is converted for the view.
    float interligne = InterlignePortee(*staff);
    if (view && GetZoomResolution() > 0) interligne = interligne * Resolution(staff) / static_cast<float>(GetZoomResolution());
    const Ligne g = Lignes(staff, view, -1);
    return static_cast<int32_t>(g.top + interligne);
  }
  int32_t cote = -1;
  // The row of the note's breath replaces the number line in style 4, and in the view also for
  // layout 2, where the breath has a row of its own.
  if (APosition(*ev) && RangeeEvt(*ev) != kAucun && (D(r)->notationStyle == 4 || (view && D(r)->layout == 2)))
    cote = RangeeEvt(*ev) & 1;
  const Ligne g = Lignes(staff, view, cote);
  return static_cast<int32_t>(g.l[3]);
}

bool AccepteNoteAccordHarmonica(PorteeHandle staff, int32_t hole, int32_t code, int32_t newHole, int32_t newCode) {
  if (staff == nullptr || *staff == nullptr || (*staff)->kind != TypePorteeTablature) return true;
  // Notes of a chord need different holes and the same breath, whatever their bend: codes 1 and 3
  // are both blown and go together, codes 1 and 2 do not. Staves of another kind accept any note.
  return hole != newHole && ((code ^ newCode) & 1) == 0;
}

namespace {

struct ChoixTrou {
  int16_t kind;  // 0 none, 1 other position, 2 to the selection, 3 fixed, 4 breath, 5 level, 6 hole
  // value depends on kind: the hole for 1 and 6, 1 or 0 for blow or draw in 4, the level in 5. row
  // is used by kind 1 alone.
  int32_t value, row;
};

bool SelectionNonVide(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return false;
  // A selection is either a range of time or single events marked with bit 0x04 on any staff; the
  // first one found is enough.
  if ((*score)->selectionEnd > (*score)->selectionStart) return true;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle st = (*score)->staves[s];
    for (int32_t n = 0; st != nullptr && *st != nullptr && n < (*st)->eventCount; ++n) {
      const EvenementRecord* e = EvenementPartie(st, n);
      if (e != nullptr && (e->marks & 0x04) != 0) return true;
    }
  }
  return false;
}

}  // namespace

// Looks for the next position with the same pitch, going on through the holes and then the rows,
// and round to the start. With 2 rows of 10 holes, from row 0, hole 8, it tries hole 9, then all
// of row 1, then row 0 from hole 0. False leaves row and hole as they were.
bool PositionSuivanteHarmonica(const TrousHarmonica* table, const EvenementRecord& ev, int32_t* row, int32_t* hole) {
  if (table == nullptr || !APosition(ev) || ev.pitch <= 0) return false;
  const int32_t rangees = table->model.chromatic != 0 ? 4 : table->model.valved != 0 ? 7 : 2;
  const int32_t trous = std::clamp<int32_t>(table->model.holeCount, 0, kTrousHarmonicaMax);
  if (trous == 0) return false;
  const int32_t code = RangeeEvt(ev) & 0x0F;
  // Bend codes of 2 and more fold onto rows 2 and 3, keeping the breath: code 5 starts from row 3.
  // If the model has no such row, the search starts from the unbent row of the same breath.
  int32_t ro = (code & 1) + (code >= 2 ? 2 : 0);
  if (ro >= rangees) ro = code & 1;
  int32_t h = TrouEvt(ev);
  for (int32_t pas = 0; pas < rangees * trous; ++pas) {
    if (++h >= trous) {
      h = 0;
      ro = (ro + 1) % rangees;
    }
    // The walk comes back to its starting point on the last step, so the note's present position
    // has to be excluded.
    if (table->rows[ro][h] == ev.pitch && !(ro == code && h == TrouEvt(ev))) {
      *row = ro;
      *hole = h;
      return true;
    }
  }
  return false;
}

// Shows the hole menu and carries out the choice. On a note the palette is first set to the note's
// position, then the choice changes one part of it and the whole position goes back to the note.
// Without a note just the palette changes, and 1 is returned for a hole chosen, 0 otherwise.
int32_t MenuTrouHarmonica(PorteeHandle staff, int32_t n, EvenementRecord* ev) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr) return 0;
  TrousHarmonica table;
  if (!PrepareTrousHarmonica(D(r)->modelId, staff, &table)) return 0;
  EvenementRecord* note = EvenementPartie(staff, n);
  if (note != nullptr && note->pitch < 0) note = nullptr;
  if (note != nullptr && APosition(*note) && RangeeEvt(*note) != kAucun) {
    SetPosCaseTablature(static_cast<int16_t>(TrouEvt(*note) + 1));
    SetSoufflePaletteTab((RangeeEvt(*note) & 1) != 0);
    SetBendPaletteTab(static_cast<int16_t>((RangeeEvt(*note) >> 1) & 7));
    EngineRafraichitPaletteTablature();
  }
  const EvenementRecord e = note != nullptr ? *note : EvenementRecord{};
  MenuRef menu = NewMenu(kIdMenu, "");
  if (menu == nullptr) return 0;
  // Menu items count from 1, so entry 0 is an empty filler. ajoute sizes the vector by the menu's
  // own count, which keeps each entry at the index of its item, separators included.
  std::vector<ChoixTrou> choix{ChoixTrou{}};
  auto ajoute = [&](const char* text, bool enabled, bool checked, ChoixTrou c) {
    AppendMenuItemTextUTF8(menu, text != nullptr && text[0] != 0 ? text : " ");
    const int16_t k = CountMenuItems(menu);
    if (enabled) EnableMenuItem(menu, k);
    else DisableMenuItem(menu, k);
    CheckItem(menu, k, checked);
    choix.resize(static_cast<size_t>(k) + 1);
    choix[static_cast<size_t>(k)] = c;
  };
  int32_t autreRangee = -1, autreTrou = -1;
  const bool autre = note != nullptr && PositionSuivanteHarmonica(&table, e, &autreRangee, &autreTrou);
  ajoute(GetChaineMessage(433), autre, false, ChoixTrou{1, autreTrou, autreRangee});
  ajoute(GetChaineMessage(747), SelectionNonVide((*staff)->score) && note != nullptr, false, ChoixTrou{2, 0, 0});
  if (note == nullptr || (*staff)->kind == TypePorteeTablature) ajoute("-", false, false, ChoixTrou{});
  else ajoute(GetChaineMessage(550), true, (e.flags & kFixe) != 0, ChoixTrou{3, 0, 0});
  const DonneesHarmonica* d = D(r);
  const bool souffle = GetSoufflePaletteTab();
  char texte[kTailleTamponChaine];
  std::snprintf(texte, sizeof texte, "%s", GetChaineListe(kListeRangees, 3));
  // In layout 2 the breath follows from the row that is clicked, so these two items are shown but
  // cannot be chosen.
  ajoute(texte, d->layout != 2, souffle, ChoixTrou{4, 1, 0});
  std::snprintf(texte, sizeof texte, "%s", GetChaineListe(kListeRangees, 4));
  ajoute(texte, d->layout != 2, !souffle, ChoixTrou{4, 0, 0});
  ajoute("-", false, false, ChoixTrou{});
  const bool chromatique = table.model.chromatic != 0;
  for (int32_t niveau = 0; niveau <= 7; ++niveau) {
    if (niveau < 7) std::snprintf(texte, sizeof texte, "Bend %d", niveau);
    else std::snprintf(texte, sizeof texte, "Over");
    // A chromatic harmonica has just the slide out or pushed, levels 0 and 1; the other levels
    // stay visible but disabled.
    ajoute(texte, !chromatique || niveau < 2, GetBendPaletteTab() == niveau, ChoixTrou{5, niveau, 0});
  }
  ajoute("-", false, false, ChoixTrou{});
  const int32_t trous = std::clamp<int32_t>(table.model.holeCount, 0, kTrousHarmonicaMax);
  for (int32_t h = 0; h < trous; ++h) {
    // Holes without a blow pitch are left out, so an item's place does not tell its hole; the hole
    // is kept in the entry's value.
    if (table.model.blow[h] == 0) continue;
    char libelle[8];
    LibelleTrouHarmonica(r, h, libelle);
    ajoute(libelle, true, TrouPaletteHarmonica() == h, ChoixTrou{6, h, 0});
  }
  Point souris{};
  GetMouse(&souris);
  LocalToGlobal(&souris);
  const int32_t choisi = PopUpMenuSelect(menu, souris.v, souris.h, 1);
  DisposeMenu(menu);
  // The high word of the result is the menu's number and the low word the item. Anything else,
  // including no choice, becomes item 0 and ends without a change, as do the separators with kind
  // 0.
  const int16_t item = (choisi >> 16) == kIdMenu ? static_cast<int16_t>(choisi & 0xFFFF) : 0;
  if (item < 1 || item >= static_cast<int16_t>(choix.size()) || choix[static_cast<size_t>(item)].kind == 0) return 0;
  const ChoixTrou c = choix[static_cast<size_t>(item)];
  switch (c.kind) {
    case 1:
      if (EvenementRecord* s = EvenementPartie(staff, n)) {
        // Hole and row change while the high four bits, the place in the chord's stack, are kept.
        // The pitch is the same by construction, and the fixed flag marks the position as the
        // user's choice.
        PoseEvt(s, static_cast<uint8_t>(c.value), static_cast<uint8_t>((RangeeEvt(*s) & 0xF0) | (c.row & 0x0F)));
        s->flags |= kFixe;
        if (ev != nullptr) *ev = *s;
      }
      return 0;
    case 2: AppliquePositionTablatureSelection(staff, &e); return 0;
    case 3:
      if (EvenementRecord* s = EvenementPartie(staff, n)) {
        s->flags ^= kFixe;
        if ((s->flags & kFixe) == 0) UpdatePartStaffRecord(staff);
        if (ev != nullptr) *ev = *s;
      }
      return 0;
    case 4: SetSoufflePaletteTab(c.value != 0); break;
    case 5: SetBendPaletteTab(static_cast<int16_t>(c.value)); break;
    case 6: SetPosCaseTablature(static_cast<int16_t>(c.value + 1)); break;
    default: break;
  }
  if (c.kind >= 4 && c.kind <= 6) EngineRafraichitPaletteTablature();
  if (note == nullptr) return c.kind == 6 ? 1 : 0;
  EvenementRecord* s = EvenementPartie(staff, n);
  const int32_t code = std::clamp<int32_t>(GetBendPaletteTab(), 0, 7) * 2 + (GetSoufflePaletteTab() ? 1 : 0);
  PoseEvt(s, static_cast<uint8_t>(TrouPaletteHarmonica()), static_cast<uint8_t>((RangeeEvt(*s) & 0xF0) | code));
  SetDisplayFlag(staff, n);
  // The event is fetched again after the call, so the writes below do not rely on a pointer taken
  // before it.
  s = EvenementPartie(staff, n);
  const int32_t p = HauteurTrouHarmonica(staff, code, TrouPaletteHarmonica());
  // A position without a usable pitch leaves the note's pitch as it was.
  if (p > 0 && p <= 127) s->pitch = static_cast<int8_t>(p);
  if (ev != nullptr) *ev = *s;
  PartitionHandle score = (*staff)->score;
  if (score != nullptr && *score != nullptr && (*score)->document != nullptr) RedessineDocument((*score)->document);
  return 0;
}

namespace {

// A chord's stacked numbers reach past the tab area's bottom: the staff's band grows to hold
// them, so that the staff below starts under the deepest stack.
void LaissePlacePiles(PorteeHandle staff) {
  // Stays across resets: set only during the call.
  static bool enCours = false;  // the height's update asks for the metrics again
  TablatureRecord** r = Record(staff);
  // Growing the staff leads back into this function through the metrics, and the guard stops that
  // second pass.
  if (enCours || r == nullptr || D(r) == nullptr || (*staff)->events == nullptr) return;
  const float un = U(staff, false, 1);
  const float t = static_cast<float>((*staff)->frame.top + (*r)->screenExtra);
  const float aire = t + static_cast<float>((*r)->screenValue);
  float bas = aire;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    const EvenementRecord* e = EvenementPartie(staff, i);
    // Only notes with others after them in the chord can stand past the number line; rests and
    // notes without a position are passed over.
    if (e == nullptr || e->pitch <= 0 || !APosition(*e) || RangeeEvt(*e) == kAucun || (RangeeEvt(*e) >> 4) == 0) continue;
    const Ligne g = Lignes(staff, false, Cote(r, *e));
    // The lowest baseline plus 2 points. With top 100, rows of 16, two rows and one unit per
    // point, a note with two others after it stands at 148 + 32 + 1 = 181, so the area must reach
    // 183.
    bas = std::max(bas, YNumero(r, g, *e, un) + 2 * un);
  }
  if (bas <= aire) return;
  const int32_t besoin = (*r)->extraSpace + ScreenToDoc(static_cast<int32_t>(std::ceil(bas - t)));
  // The height is raised when needed but never lowered here, so a height the staff already has is
  // respected. The new height is cut to what a 16-bit value holds.
  if ((*staff)->staffHeight >= besoin) return;
  enCours = true;
  RetablitHauteurPortee(staff, static_cast<int16_t>(std::min(besoin, 32767)));
  enCours = false;
}

intptr_t OpMetriques(intptr_t a0, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  TablatureRecord** r = Record(S(a0));
  // Positions first, since the stacks are read from them, then the metrics, then the room for the
  // stacks, which needs the new area height. The value returned is the tab's own height, without
  // the stacks.
  if (r != nullptr && (D(r)->fingeringDone == 0 || (*r)->upToDate == 0)) CalculeDoigtesHarmonica(S(a0));
  const int32_t v = MetriquesHarmonica(S(a0));
  LaissePlacePiles(S(a0));
  return v;
}

intptr_t OpHauteur(intptr_t a0, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  TablatureRecord** r = Record(S(a0));
  if (r == nullptr) return 0;
  MetriquesHarmonica(S(a0));
  return static_cast<intptr_t>(3 * (*r)->screenScale);
}

intptr_t OpDoigtes(intptr_t a0, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  CalculeDoigtesHarmonica(S(a0));
  return 0;
}

intptr_t OpMenu(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t a4, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  int32_t n = static_cast<int32_t>(a2);
  // When the event given is not a note, the one under the pointer is taken instead.
  if (const EvenementRecord* e = EvenementPartie(staff, n); e == nullptr || e->pitch < 0)
    n = NoteHarmonicaAuPoint(staff, XPointTablature(a1), YPointTablature(a1));
  return MenuTrouHarmonica(staff, n, reinterpret_cast<EvenementRecord*>(a4));
}

intptr_t OpSaisie(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  return SaisieHarmonicaAuPoint(S(a0), YPointTablature(a1), reinterpret_cast<EvenementRecord*>(a2));
}

// Slots 16 to 19: the palette's hole (its box minus 1) and its row code (level x 2 + blow).
intptr_t OpCasePalette(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  return TrouPaletteHarmonica();
}
intptr_t OpCordePalette(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  return std::clamp<int32_t>(GetBendPaletteTab(), 0, 7) * 2 + (GetSoufflePaletteTab() ? 1 : 0);
}
intptr_t OpSetCasePalette(intptr_t, intptr_t a1, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  // The palette's boxes count from 1 and the holes from 0: hole 4 goes to box 5, the reverse of
  // TrouPaletteHarmonica.
  SetPosCaseTablature(static_cast<int16_t>(a1 + 1));
  EngineRafraichitPaletteTablature();
  return 0;
}
intptr_t OpSetCordePalette(intptr_t, intptr_t a1, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  // Splits a row code back into breath and level: code 5 is blow at level 2.
  SetSoufflePaletteTab((a1 & 1) != 0);
  SetBendPaletteTab(static_cast<int16_t>((a1 >> 1) & 15));
  EngineRafraichitPaletteTablature();
  return 0;
}

// Bounds of the tab: the sides from the staff, top and bottom from the tab area, in the units
// asked for.
void Zone(PorteeHandle staff, bool view, int32_t* l, int32_t* rt, int32_t* t, int32_t* b) {
  MetriquesHarmonica(staff);
  const Ligne g = Lignes(staff, view, -1);
  *l = view ? (*staff)->metriquesVue.bande.left : (*staff)->frame.left;
  *rt = view ? (*staff)->metriquesVue.bande.right : (*staff)->frame.right;
  *t = static_cast<int32_t>(g.top);
  *b = static_cast<int32_t>(g.top + g.h);
}

constexpr GenreTablature kGenreHarmonica{Record, Zone, GetYTabSymboleHarmonica, DialogueHarmonica};

// (staff, hole byte, row code byte): the pitch of a position.
intptr_t OpHauteurTrou(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  // The slot has the hole before the row, while HauteurTrouHarmonica takes the row first, so the
  // two change places here.
  return HauteurTrouHarmonica(S(a0), static_cast<int32_t>(a2), static_cast<int32_t>(a1));
}

// (staff, n, row byte out, hole byte out): the first position of event n's pitch.
intptr_t OpPositionHauteur(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t, intptr_t, intptr_t) {
  const EvenementRecord* ev = EvenementPartie(S(a0), static_cast<int32_t>(a1));
  // Both start as kAucun, so a rest or a missing event gives 255, which reads as -1 in the signed
  // output bytes. Either output may be null.
  int32_t rangee = kAucun, trou = kAucun;
  if (ev != nullptr && ev->pitch > 0) PositionHauteurHarmonica(S(a0), ev->pitch, &rangee, &trou);
  if (a2 != 0) *reinterpret_cast<int8_t*>(a2) = static_cast<int8_t>(rangee);
  if (a3 != 0) *reinterpret_cast<int8_t*>(a3) = static_cast<int8_t>(trou);
  return trou != kAucun;
}

// Slot 20 (staff, n, LongRect* out): the rectangle of event n's number, view units.
intptr_t OpRectSymbole(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  LongRect* out = reinterpret_cast<LongRect*>(a2);
  if (out == nullptr) return 0;
  *out = LongRect{-1, -1, -1, -1};
  // The return value is 1 whenever out is given; sides left at -1 tell the caller that there is no
  // rectangle.
  RectNumeroHarmonica(S(a0), static_cast<int32_t>(a1), out);
  return 1;
}

intptr_t OpPlaceMarque(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t) {
  // Here the units come first and the staff second, unlike the other slots, which start with the
  // staff.
  PlaceMarqueHarmonica(static_cast<int32_t>(a0), S(a1), reinterpret_cast<const EvenementRecord*>(a2),
                       reinterpret_cast<const MarqueRecord*>(a3), reinterpret_cast<int32_t*>(a4),
                       reinterpret_cast<int32_t*>(a5));
  return 0;
}

// Slot 25 (staff, x, 0, y, flags, event): the event's extra notes, the event found in the
// staff's own events.
intptr_t OpNotesSupplementaires(intptr_t a0, intptr_t a1, intptr_t, intptr_t, intptr_t, intptr_t a5, intptr_t) {
  PorteeHandle staff = S(a0);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(a5);
  if (staff == nullptr || ev == nullptr || (*staff)->events == nullptr) return 0;
  // The index is worked out from the pointer, so ev must point into the staff's own events. A copy
  // of an event lies outside that range and is ignored.
  const EvenementRecord* debut = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  if (ev < debut || ev >= debut + (*staff)->eventCount) return 0;
  DessineNotesSupplementairesHarmonica(staff, static_cast<int32_t>(ev - debut), static_cast<float>(a1));
  return 0;
}

intptr_t OpAccepte(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  return AccepteNoteAccordHarmonica(S(a0), static_cast<int32_t>(a1), static_cast<int32_t>(a2), static_cast<int32_t>(a3),
                                    static_cast<int32_t>(a4))
             ? 1
             : 0;
}

}  // namespace

int32_t NoteHarmonicaAuPoint(PorteeHandle staff, int32_t x, int32_t y) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr) return -1;
  MetriquesHarmonica(staff);
  const Ligne g = Lignes(staff, true, -1);
  // The tab area is widened by one row above and below, so marks and stacked numbers just outside
  // it can still be clicked.
  if (static_cast<float>(y) < g.top - g.s || static_cast<float>(y) > g.top + g.h + g.s) return -1;
  const float largeur = U(staff, true, 12);
  for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
    const EvenementRecord* e = EvenementPartie(staff, n);
    if (e == nullptr || e->pitch < 0) continue;
    // The window runs from 4 points before the event's x to 8 points after it. Where windows
    // overlap, the first event in the staff's order is returned; rests are skipped.
    const float gauche = static_cast<float>(GetXEvenementVue(staff, n)) - U(staff, true, 4);
    if (static_cast<float>(x) >= gauche && static_cast<float>(x) <= gauche + largeur) return n;
  }
  return -1;
}

bool RectNumeroHarmonica(PorteeHandle staff, int32_t n, LongRect* out) {
  TablatureRecord** r = Record(staff);
  const EvenementRecord* e = EvenementPartie(staff, n);
  if (r == nullptr || e == nullptr || out == nullptr) return false;
  *out = LongRect{-1, -1, -1, -1};
  // A rest without its value shown has no rectangle.
  if (e->pitch < 0 && ((*r)->flags & 0x10) == 0) return true;
  MetriquesHarmonica(staff);
  const float un = U(staff, true, 1);
  const int32_t x = GetXEvenement(staff, n);
  const Ligne g = Lignes(staff, true, Cote(r, *e));
  LongRect rect{static_cast<int32_t>(static_cast<float>(x) - 4 * un), static_cast<int32_t>(static_cast<float>(x) + 8 * un), 0, 0};
  // Three cases for the height: a rest takes the first row, a stacked number its own row alone,
  // and a single or last note everything from the reference line to the number line, so its breath
  // mark is inside the rectangle.
  const int32_t suivantes = RangeeEvt(*e) == kAucun ? 0 : RangeeEvt(*e) >> 4;
  if (e->pitch < 0) {
    rect.top = static_cast<int32_t>(g.top);
    rect.bottom = static_cast<int32_t>(g.top + g.s);
  } else if (suivantes > 0) {
    const float y = YNumero(r, g, *e, un);
    rect.top = static_cast<int32_t>(y - g.s + 2 * un);
    rect.bottom = static_cast<int32_t>(y + 2 * un);
  } else if (!g.haut) {
    rect.top = static_cast<int32_t>(g.l[0] + 2 * un);
    rect.bottom = static_cast<int32_t>(g.l[3] + 2 * un);
  } else {
    rect.top = static_cast<int32_t>(g.l[3] - g.s + 2 * un);
    rect.bottom = static_cast<int32_t>(g.l[0] + 2 * un);
  }
  AdapteRectLargeurMesure(staff, GetMesureEvenement(staff, n), 0, &rect);
  *out = rect;
  return true;
}

void PlaceMarqueHarmonica(int32_t units, PorteeHandle staff, const EvenementRecord* ev, const MarqueRecord* mark,
                          int32_t* x, int32_t* y) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr || mark == nullptr || x == nullptr || y == nullptr) return;
  // Units 0 asks for view units, any other value for drawing units. x and y are both input and
  // output, in the same units.
  const bool view = units == 0;
  MetriquesHarmonica(staff);
  char texte[8] = "?";
  if (ev != nullptr && APosition(*ev)) LibelleTrouHarmonica(r, TrouEvt(*ev), texte);
  RGBColor avant{};
  GetForeColor(&avant);
  // The style is set just to measure the label, so the colour is put back at once. The width comes
  // out in drawing units and is converted for the view.
  StyleNumeros(staff, r, nullptr);
  float w = static_cast<float>(CStringWidth(texte));
  RGBForeColor(&avant);
  if (view && GetZoomResolution() > 0) w = w * Resolution(staff) / static_cast<float>(GetZoomResolution());
  const Ligne g = Lignes(staff, view, -1);
  const float s = g.s;
  float fx = static_cast<float>(*x), fy = ev != nullptr ? static_cast<float>(GetYTabSymboleHarmonica(staff, ev, view)) : static_cast<float>(*y);
  int32_t dy = mark->YOffsetTablature;
  // On a notation staff, or when notation is the record's one flag, the mark is placed from the
  // second row line and YOffset counts downward; in the tablature cases below a positive YOffset
  // moves the mark up.
  const bool surNotes = (*staff)->kind == TypePorteeNotation || (*r)->flags == DrapeauTablatureNotation;
  int32_t dx = mark->XOffset + mark->XOffsetTablature;
  if (surNotes) {
    fy = Lignes(staff, view, 0).l[3];
    dy += mark->YOffset;
  } else {
    // Origin chooses the anchor: beside the number by a few points, over or under its middle, or
    // outside the whole area for 0x80 and 0xC0. With top 100 and rows of 16, 0xC0 puts the mark at
    // 156 before its offset, half a row under the three rows.
    switch (mark->Origin) {
      case 0x00: fx += w / 2; fy -= s / 2; dy -= mark->YOffset + 6; break;
      case 0x20: dx += 8; dy -= mark->YOffset; break;
      case 0x40: fx += w / 2; fy += s; dy -= mark->YOffset; break;
      case 0x60: dx += 6; dy -= mark->YOffset; break;
      case 0x80: fx += w / 2; fy = g.top - s / 2 - U(staff, view, mark->YOffset); break;
      case 0xC0: fx += w / 2; fy = g.top + 3 * s + s / 2 - U(staff, view, mark->YOffset); break;
      default: break;
    }
  }
  *x = static_cast<int32_t>(fx + U(staff, view, static_cast<float>(dx)));
  *y = static_cast<int32_t>(fy + U(staff, view, static_cast<float>(dy)));
}

void InstalleRappelsHarmonica(PorteeHandle staff) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr) return;
  DonneesHarmonica* d = D(r);
  // The defaults are set once; a record already initialised keeps its settings when the operations
  // are installed again.
  if (d->initialised == 0) InitPartieHarmonica(*r);
  OpTablature* s = (*r)->ops.slots;
  // The slots are emptied first, so no operation of another kind of part stays behind in a slot
  // the harmonica does not fill.
  for (int k = 0; k < NbOpsTablature; ++k) s[k] = nullptr;
  s[OpTabEntete] = OpEntete;
  s[OpTabLignes] = OpLignes;
  s[OpTabBarres] = OpBarre;
  s[OpTabDessineEvenement] = OpEvenement;
  s[OpTabApresMesure] = OpApresMesure;
  s[OpTabMiseEnPage] = OpMetriques;
  s[OpTabHauteurEcran] = OpHauteur;
  s[OpTabDoigtes] = OpDoigtes;
  s[OpTabMenuCase] = OpMenu;
  s[OpTabSaisie] = OpSaisie;
  s[OpTabRetourSaisie] = OpRetourSaisie;
  s[OpTabCasePalette] = OpCasePalette;
  s[OpTabCordePalette] = OpCordePalette;
  s[OpTabSetCasePalette] = OpSetCasePalette;
  s[OpTabSetCordePalette] = OpSetCordePalette;
  s[OpTabGeometrie] = OpRectSymbole;
  // The shared operations take the record, zone, symbol height and dialogue from kGenreHarmonica.
  // The harmonica's own operations below are written afterwards and so prevail in any slot both
  // would fill.
  InstalleSlotsGenre<kGenreHarmonica>(s);
  s[OpTabHauteur] = OpHauteurTrou;
  s[OpTabOctets] = OpPositionHauteur;
  s[OpTabNotesSupplementaires] = OpNotesSupplementaires;
  s[OpTabPlaceMarque] = OpPlaceMarque;
  s[OpTabAccepteAccord] = OpAccepte;
  MetriquesHarmonica(staff);
}

void InstallePartieHarmonica(PorteeHandle staff) { InstalleRappelsHarmonica(staff); }

void InitPartieHarmonica(TablatureRecord* record) {
  if (record == nullptr) return;
  record->partKind = PartieHarmonica;
  DonneesHarmonica* d = DonneesHarmonicaPartie(record);
  // The custom model is set aside over the reset, so returning to the default settings does not
  // lose it. modelId 0 means it is not the model in use; that takes -1.
  const ModeleHarmonica custom = d->custom;
  *d = DonneesHarmonica{};
  d->custom = custom;
  d->modelId = 0;
  d->baseNote = 48;
  d->notationStyle = 0;
  d->layout = 2;
  d->bends = 1;
  d->overNotes = 0;
  d->markUnplayable = 1;
  d->lines = 1;
  // Set so that InstalleRappelsHarmonica does not run these defaults again over later changes.
  d->initialised = 1;
}

void InitHarmonicaPortee(PorteeHandle staff) {
  // Takes the part record directly: Record would refuse a staff whose record has no harmonica data
  // yet.
  TablatureRecord** r = staff != nullptr && *staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  if (r == nullptr) return;
  InitPartieHarmonica(*r);
  InstalleRappelsHarmonica(staff);
}

void LibereDonneesHarmonica(TablatureRecord** record) {
  if (record == nullptr || *record == nullptr || DonneesHarmonicaPartie(*record) == nullptr) return;
  // The custom model has to be cleared before the reset, which would otherwise carry it over.
  DonneesHarmonicaPartie(*record)->custom = ModeleHarmonica{};
  InitPartieHarmonica(*record);
}
