// Neumes of plainchant staves: gathering linked notes, their type, name and place, and the
// square-notation figures they are drawn with.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/stafftypes/PlainChant.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/chords/NotesAccords.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/TempsEvenements.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {

// Figure flags of a note of a neume.
enum : uint8_t {
  // Flags combine: 0x49 is a square head with a left stem and a joining stroke, while 0x0C is a
  // left stem and a band with no head of its own.
  kCarre = 0x01,
  kLosange = 0x02,
  kBande = 0x04,
  kHampeGauche = 0x08,
  kTrait = 0x40,
};

// Only the first notes entries of figures and decalages have a meaning; decalages are horizontal
// offsets counted in head widths less two points.
struct TypeNeumeInfo {
  const char* nom;
  int16_t notes;
  uint8_t figures[4];
  float decalages[4];
};

// The row number is the type that TypeNeume computes, so rows cannot be moved: 0-1 hold one note,
// 2-3 two, 4-7 three, 8-15 four, and 16-22 the two- and three-note forms with short notes.
const TypeNeumeInfo kTypes[23] = {
    {"Punctum", 1, {0x01}, {0}},
    {"Virga", 1, {0x41}, {0}},
    {"Podatus", 2, {0x41, 0x01}, {0, 0}},
    {"Clivis", 2, {0x49, 0x01}, {0, 1.2f}},
    {"Scandicus", 3, {0x41, 0x41, 0x01}, {0, 1, 1}},
    {"Torculus", 3, {0x41, 0x41, 0x01}, {0, 1, 2}},
    {"Porrectus flexus", 3, {0x0C, 0x40, 0x01}, {-1, 1, 1}},
    {"Climacus", 3, {0x41, 0x02, 0x02}, {0, 1.5f, 2.5f}},
    {"Virga practripunctis", 4, {0x41, 0x01, 0x41, 0x01}, {0, 0, 1, 1}},
    {"Scandicus flexus", 4, {0x41, 0x01, 0x49, 0x01}, {0, 0, 1.8f, 3}},
    {"Torculus resupinus", 4, {0x41, 0x41, 0x41, 0x41}, {0, 1, 2, 3}},
    {"Pes subtripunctis", 4, {0x41, 0x01, 0x02, 0x02}, {0, 0, 1.5f, 2.5f}},
    {"Porrectus resupinus", 4, {0x49, 0x01, 0x41, 0x01}, {0, 1, 2.5f, 2.5f}},
    {"Porrectus flexus", 4, {0x0C, 0x40, 0x41, 0x01}, {-2, 0, 1.4f, 2.5f}},
    {"Climacus resupinus", 4, {0x41, 0x02, 0x02, 0x01}, {0, 1.5f, 2.5f, 4}},
    {"Virga subtripunctis", 4, {0x41, 0x02, 0x02, 0x02}, {0, 1.5f, 2.5f, 3.5f}},
    {"Cephalicus", 2, {0x49, 0x01}, {0, 0}},
    {"Epiphonus", 2, {0x41, 0x01}, {0, 0}},
    {"Scandicus liquescens", 3, {0x41, 0x41, 0x01}, {0, 1, 1}},
    {"Pinnossa", 3, {0x41, 0x41, 0x01}, {0, 1.5f, 1.5f}},
    {"Porrectus liquescens", 3, {0x49, 0x41, 0x01}, {0, 1, 1}},
    {"Climacus liquescens", 3, {0x41, 0x41, 0x01}, {0, 1, 1}},
    {"Quilisma", 3, {0x41, 0x41, 0x01}, {0, 0.8f, 2}},
};

bool TypeValide(int32_t type) { return type >= 0 && type < 23; }

// The figure of note i, 0 for a neume of no type (each note a square head).
uint8_t Figure(const NeumeRecord* neume, int32_t i) {
  if (!TypeValide(neume->type)) return kCarre;
  // A note past the count of its type still gets a plain square head.
  return i < kTypes[neume->type].notes ? kTypes[neume->type].figures[i] : static_cast<uint8_t>(kCarre);
}

float Decalage(int32_t type, int32_t i) { return TypeValide(type) && i < 4 ? kTypes[type].decalages[i] : 0.0f; }

// The last marks with code ';' and 'T' of the symbol.
void MarquesTraits(PorteeHandle staff, int32_t n, NoteNeume* note) {
  // -1 stands for no mark; DessineNeume tests the sign of these fields, not the index.
  note->marqueHorizontale = -1;
  note->marqueVerticale = -1;
  const ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr || o->libre || o->marques == nullptr || *o->marques == nullptr) return;
  const int32_t nb = static_cast<int32_t>(IxelGetHandleSize(o->marques) / static_cast<int32_t>(sizeof(MarqueRecord)));
  const MarqueRecord* m = reinterpret_cast<const MarqueRecord*>(*o->marques);
  // The index is kept in 16 bits, hence the bound.
  for (int32_t k = 0; k < nb && k < 32767; k++) {
    if (m[k].Type == ';') note->marqueHorizontale = static_cast<int16_t>(k);
    if (m[k].Type == 'T') note->marqueVerticale = static_cast<int16_t>(k);
  }
}

// A note's fields from its symbol: pitch, short and dotted from the duration, stem type, colour
// and size.
void NoteDuSymbole(const EvenementRecord& e, NoteNeume* note) {
  note->pitch = e.pitch;
  // Three limits give four cases: up to 15119 short, 15120 to 20159 short and dotted, 20160 to
  // 30239 long, from 30240 long and dotted.
  note->court = e.duration <= 20159 ? 1 : 0;
  note->pointee = note->court ? (e.duration > 15119 ? 1 : 0) : (e.duration > 30239 ? 1 : 0);
  note->typeHampe = e.stemOverride;
  note->couleur = GetCouleurEvenement(e);
  note->taille = static_cast<int16_t>(EchelleSymbole(e));
}

float Points(float points) { return DocToScreenF(points); }

void Polygone(const PointF* p, int32_t nb) {
  // Each anchor is also both of its control points, which makes the edges straight. nb must not
  // exceed 8, the size of c; the callers here pass 4.
  CurvePointF c[8];
  for (int32_t i = 0; i < nb && i < 8; i++) c[i] = CurvePointF{p[i], p[i], p[i]};
  IxelPaintCurvePolygon(c, nb);
}

void Trait(float x1, float y1, float x2, float y2) {
  IxelMoveToF(x1, y1);
  IxelLineToF(x2, y2);
}

}  // namespace

// 0 means no link, and is also the answer for a symbol without an object or whose object is marked
// libre.
int32_t LienSortantNeume(PorteeHandle staff, int32_t n) {
  const ObjetPortee* o = GetObjetSymbole(staff, n);
  return o != nullptr && !o->libre ? o->liaison.lienSortant : 0;
}

int32_t LienEntrantNeume(PorteeHandle staff, int32_t n) {
  const ObjetPortee* o = GetObjetSymbole(staff, n);
  return o != nullptr && !o->libre ? o->liaison.lienEntrant : 0;
}

// Returns a row of kTypes, or -1 when there are no notes or more than 4. The row comes from the
// melodic contour, then from which notes are short.
int32_t TypeNeume(const NeumeRecord* neume) {
  if (neume == nullptr) return -1;
  const int32_t n = neume->nbNotes;
  if (n <= 0) return -1;
  if (n > 4) return -1;
  if (n == 1) return neume->notes[0].typeHampe == 1 ? 1 : 0;
  int32_t bits = 0;
  // One bit per step, first step highest, 1 for a fall; a repeated pitch counts as a rise. Pitches
  // 60, 64, 62 give binary 01, hence 4 + 1 = 5, Torculus.
  for (int32_t i = 0; i + 1 < n; i++) bits = (bits << 1) | (neume->notes[i + 1].pitch < neume->notes[i].pitch ? 1 : 0);
  int32_t courtes = 0;
  for (int32_t i = 0; i < std::min<int32_t>(n, 3); i++) courtes += neume->notes[i].court ? 1 : 0;
  if (n == 2) return bits == 1 ? (courtes > 0 ? 16 : 3) : (courtes > 0 ? 17 : 2);
  if (n == 3) {
    if (courtes == 0) return 4 + bits;
    // A short middle note gives 22 whatever the contour; otherwise the contour picks 18 to 21.
    return neume->notes[1].court ? 22 : 18 + bits;
  }
  // Four-note neumes go by contour alone; short notes do not change their type.
  return 8 + bits;
}

const char* NomNeume(int32_t type) { return TypeValide(type) ? kTypes[type].nom : "Bad neume type"; }

// Appends to a length-prefixed string: text[0] must hold a valid length on entry, and characters
// that would take it past 255 are dropped.
void DecritNeume(const NeumeRecord* neume, uint8_t* text) {
  if (neume == nullptr || text == nullptr) return;
  auto ajoute = [text](const char* s) {
    for (; *s != 0 && text[0] < 255; s++) text[++text[0]] = static_cast<uint8_t>(*s);
  };
  ajoute("'");
  ajoute(NomNeume(neume->type));
  ajoute("' (");
  for (int32_t i = 0; i < std::min<int16_t>(neume->nbNotes, 4); i++) {
    char nom[32];
    NomDeNote(neume->notes[i].pitch, 2, -1, nom);
    if (i > 0) ajoute(",");
    ajoute(nom);
  }
  ajoute(")");
}

// Collects up to four notes from start, following the link that leaves the first symbol until a
// note carries the same link coming in. The result is the index to go on from, at least start + 1
// even on bad input, so a caller that loops on it keeps advancing.
int32_t ConstruitNeume(PorteeHandle staff, const EvenementRecord* symbols, int32_t start, int32_t count, int32_t x,
                       NeumeRecord* neume) {
  if (neume == nullptr) return start + 1;
  *neume = NeumeRecord{};
  neume->premier = -1;
  neume->type = -1;
  if (staff == nullptr || *staff == nullptr || symbols == nullptr || start < 0 || start >= count) return start + 1;
  // 0 means the first symbol is not linked, and the neume then takes a single symbol.
  neume->lien = static_cast<int16_t>(LienSortantNeume(staff, start));
  int32_t i = start;
  int32_t finLue = 0;
  for (; i < count; i++) {
    const EvenementRecord& e = symbols[i];
    if (e.pitch > 0) {
      // A note marked for deletion is not stored, but its incoming link is still read below, so it
      // can close the neume.
      if (!(e.marks & MarqueASupprimer) && neume->nbNotes < 4) {
        NoteNeume& note = neume->notes[neume->nbNotes++];
        if (neume->premier < 0) neume->premier = i;
        NoteDuSymbole(e, &note);
        MarquesTraits(staff, i, &note);
      }
      finLue = LienEntrantNeume(staff, i);
      if (neume->lien == 0 || finLue == neume->lien || neume->nbNotes >= 4) {
        i++;
        break;
      }
    } else if (neume->lien == 0 || finLue == neume->lien) {
      // Without a link, a first symbol that has no pitch ends the search here and leaves the neume
      // with no notes. Inside a linked neume such symbols are passed over.
      i++;
      break;
    }
  }
  // With no note taken, premier and dernier both end up equal to start.
  if (neume->premier < 0) neume->premier = start;
  neume->dernier = static_cast<int16_t>(neume->premier + std::max<int16_t>(neume->nbNotes, 1) - 1);
  // The type has to be known before the notes are placed, since it selects their horizontal
  // offsets.
  neume->type = TypeNeume(neume);
  PlaceNotesNeume(staff, symbols, x, neume);
  return std::max(i, start + 1);
}

// Builds a one-note neume at a time given by the caller instead of the symbol's own start. n is
// checked against 0 but not against the length of symbols, which the caller must respect.
void ConstruitNeumeSeul(PorteeHandle staff, const EvenementRecord* symbols, int32_t n, int32_t time, int32_t x,
                        bool horizontal, bool vertical, NeumeRecord* neume) {
  if (neume == nullptr) return;
  *neume = NeumeRecord{};
  neume->premier = -1;
  neume->type = -1;
  if (staff == nullptr || *staff == nullptr || symbols == nullptr || n < 0 || symbols[n].pitch <= 0) return;
  NoteNeume& note = neume->notes[0];
  NoteDuSymbole(symbols[n], &note);
  // There is no mark record to point to: 0 merely makes the index non-negative, which is what the
  // drawing tests.
  note.marqueHorizontale = horizontal ? 0 : -1;
  note.marqueVerticale = vertical ? 0 : -1;
  neume->nbNotes = 1;
  neume->premier = n;
  neume->dernier = static_cast<int16_t>(n);
  neume->type = TypeNeume(neume);
  PlaceNotesNeumeAuTemps(staff, symbols, x, time, neume);
}

// All notes are placed with the start time of the first one, as they share a single moment on the
// staff.
void PlaceNotesNeume(PorteeHandle staff, const EvenementRecord* symbols, int32_t x, NeumeRecord* neume) {
  if (staff == nullptr || *staff == nullptr || neume == nullptr || neume->nbNotes == 0) return;
  PlaceNotesNeumeAuTemps(staff, symbols, x, GetDebutEvenement(staff, neume->premier), neume);
}

// Computes each note's centre, accidental and head rectangle in view units. The neume's type must
// already be set; calling again recomputes the rectangles from scratch.
void PlaceNotesNeumeAuTemps(PorteeHandle staff, const EvenementRecord* symbols, int32_t x, int32_t t,
                            NeumeRecord* neume) {
  if (staff == nullptr || *staff == nullptr || symbols == nullptr || neume == nullptr || neume->nbNotes == 0) return;
  PartitionHandle score = (*staff)->score;
  const float sp = (*staff)->metriquesVue.echelle;
  const int32_t deuxPoints = score != nullptr ? PointsToViewUnits(score, 2) : 2;
  // The notes of the neume are the symbols it took, in order, skipping rests and marked ones.
  int32_t k = neume->premier;
  // The inner search has no end test: from premier on, symbols must hold at least nbNotes notes
  // with a pitch and no deletion mark.
  for (int32_t i = 0; i < neume->nbNotes; i++, k++) {
    while (symbols[k].pitch <= 0 || (symbols[k].marks & MarqueASupprimer)) k++;
    NoteNeume& note = neume->notes[i];
    // Side of the head: 0.7 of the line spacing at size 100, so a spacing of 20 gives e = 14 and
    // demi = 7.
    const int32_t e = static_cast<int32_t>(sp * 0.7f * note.taille / 100.0f);
    const int32_t demi = e / 2;
    int32_t alteration = 2;
    // The position callback takes a writable record, so it is handed a copy and symbols stays
    // untouched. alteration starts at 2, for which DessineNeume draws no sign.
    EvenementRecord copie = symbols[k];
    const int32_t y = (*staff)->ops.positionPoints != nullptr
                          ? (*staff)->ops.positionPoints(staff, t, k, &copie, &alteration)
                          : 0;
    note.alteration = static_cast<uint8_t>(alteration);
    // With e = 14 and two points worth 2 units, the second note of a Clivis moves right by 12 *
    // 1.2, cut to 14; both notes of a Podatus keep the same x.
    note.x = x + static_cast<int32_t>(static_cast<float>(e - deuxPoints) * Decalage(neume->type, i));
    note.y = y;
    LongRect r{note.x, note.x + e, y, y + e};
    if (note.court) {
      // A short note gets a half-size head, kept to the right edge and centred vertically: a side
      // of 16 shrinks to 8 by 8, from 8 to 16 across and 4 to 12 down.
      const int32_t q = e / 4;
      r = LongRect{r.left + q + q, r.right - q + q, r.top + q, r.bottom - q};
    }
    // Until here the rectangle started at (x, y); this centres it on that point.
    r = LongRect{r.left - demi, r.right - demi, r.top - demi, r.bottom - demi};
    if (i > 0) {
      LongRect& avant = neume->notes[i - 1].tete;
      const bool proche = std::abs(note.x - neume->notes[i - 1].x) < demi;
      const bool croise = r.left < avant.right && avant.left < r.right && r.top < avant.bottom && avant.top < r.bottom;
      // Two overlapping heads at nearly the same x are stacked: the later one rises by two points
      // and the earlier one is moved below it with a gap of two points. This rewrites the
      // rectangle already stored for the earlier note.
      if (proche && croise) {
        r.top -= deuxPoints;
        r.bottom -= deuxPoints;
        const int32_t h = avant.bottom - avant.top;
        avant.top = r.bottom + deuxPoints;
        avant.bottom = avant.top + h;
      }
    }
    note.tete = r;
  }
}

// Paints a head with rounded top corners and a bottom edge raised between two pointed lower
// corners; flip mirrors it top to bottom within the same rectangle.
void DessineTeteCarree(const RectF* r, int32_t flip) {
  if (r == nullptr) return;
  const float L = r->left, T = r->top, R = r->right, B = r->bottom;
  const float w = R - L, h = B - T;
  // For a head 10 by 10 the corners take 3 units, so the middle of the bottom edge lies 3 above B.
  const float fw = std::min(0.3f * w, w / 2), fh = std::min(0.3f * h, h / 2);
  const float kx = 0.44777155f * fw, ky = 0.44777155f * fh;
  // Each segment: first control, second control, end; from the previous end.
  const PointF s[8][3] = {
      {{L + kx, T}, {L + fw, T}, {L + fw, T}},
      {{R - fw, T}, {R - fw, T}, {R - kx, T}},
      {{R, T + ky}, {R, T + fh}, {R, T + fh}},
      {{R, B}, {R, B}, {R, B - ky}},
      {{R - kx, B - fh}, {R - fw, B - fh}, {R - fw, B - fh}},
      {{L + fw, B - fh}, {L + fw, B - fh}, {L + kx, B - fh}},
      {{L, B - ky}, {L, B}, {L, B}},
      {{L, T + fh}, {L, T + fh}, {L, T + ky}},
  };
  auto v = [&](PointF p) { return flip ? PointF{p.h, T + B - p.v} : p; };
  CurvePointF c[8];
  for (int k = 0; k < 8; k++) {
    // A segment's first control belongs to the anchor before it, so each pass fills parts of two
    // points; for k = 0 that is point 7, which closes the outline.
    const int debut = (k + 7) % 8;  // anchor the segment starts from
    c[debut].out = v(s[k][0]);
    c[k].in = v(s[k][1]);
    c[k].anchor = v(s[k][2]);
  }
  IxelPaintCurvePolygon(c, 8);
}

void DessineIconeTeteCarree(float x, float y, float side) {
  const RectF r{x - side / 2, y - side / 2, x + side / 2, y + side / 2};
  DessineTeteCarree(&r, 0);
}

void DessineIconeTeteCarreeInversee(float x, float y, float side) {
  const RectF r{x - side / 2, y - side / 2, x + side / 2, y + side / 2};
  DessineTeteCarree(&r, 1);
}

// With above set, draws one line over the heads first to last; otherwise a short vertical stroke
// under the head first, and last plays no part beyond the range check. heads must hold four
// entries.
void DessineTraitHorizontalNeume(bool above, PorteeHandle staff, const RectF* heads, int32_t first, int32_t last) {
  if (staff == nullptr || *staff == nullptr || heads == nullptr || first < 0 || last > 3 || first > last) return;
  const float sp = InterligneEcranPortee(staff);
  const float y0 = static_cast<float>(YBasePortee(staff));
  auto surLigne = [&](float y) {
    // Positions -5 to 10 all count as lines here, whether the staff draws them or not.
    for (int32_t n = -5; n <= 10; n++)
      if (std::fabs(y - (y0 - n * sp)) < sp / 4) return true;
    return false;
  };
  if (above) {
    float haut = heads[first].top;
    for (int32_t i = first; i <= last; i++) haut = std::min(haut, heads[i].top);
    float y = haut - sp / 2;
    // A mark lying within a quarter space of a line position would merge with it, so it moves half
    // a space further out.
    if (surLigne(y)) y -= sp / 2;
    Trait(heads[first].left, y, heads[last].right - Points(3), y);
    return;
  }
  const RectF& h = heads[first];
  float y = h.bottom + 0.1f * sp;
  if (surLigne(y)) y += 0.45f * sp;
  const float x = (h.left + h.right) / 2;
  Trait(x, y, x, y + 0.4f * sp);
}

// Draws in two passes: every head rectangle is computed first, because accidentals need the
// leftmost edge and bands and strokes need the following head.
void DessineNeume(PorteeHandle staff, const NeumeRecord* neume, int32_t x, int32_t, RectNoteVue toView) {
  if (staff == nullptr || *staff == nullptr || neume == nullptr || toView == nullptr) return;
  const int32_t nb = std::min<int16_t>(neume->nbNotes, 4);
  if (nb <= 0) return;
  const float sp = InterligneEcranPortee(staff);
  const float y0 = static_cast<float>(YBasePortee(staff));
  PoliceSymboles(staff, TailleMusiquePortee(staff));
  SetPenSizeScaled(72, 1, 1);
  RectF t[4]{};
  float gauche = 32000;
  for (int32_t i = 0; i < nb; i++) {
    toView(staff, neume, i, x, &t[i]);
    gauche = std::min(gauche, t[i].left);
  }
  const float un = Points(1), deux = Points(2);
  int32_t debutRun = -1;
  for (int32_t i = 0; i < nb; i++) {
    const NoteNeume& note = neume->notes[i];
    const uint8_t f = Figure(neume, i);
    const RectF& r = t[i];
    // A size of 0 or less hides the note's head, strokes, accidental and ledger lines; its marks
    // further down are still drawn.
    if (note.taille > 0) {
      if (note.couleur > 0) PaletteForeColor(note.couleur);
      else SetCouleurPortee(staff);
      if (note.alteration == 3 || note.alteration == 0) {
        // Accidentals stand left of the whole neume, not of their own note, so they cannot fall on
        // an earlier head.
        IxelMoveToF(gauche - Points(8), r.top);
        CaractereSymbole(note.alteration == 3 ? 98 : 110);
      }
      if (f & kHampeGauche) {
        SetPenSizeScaled(288, 4, 4);
        Trait(r.left, r.bottom - deux, r.left, r.bottom - deux + 2 * sp);
        SetPenSizeScaled(72, 1, 1);
      }
      if (f & kCarre) DessineTeteCarree(&r, 0);
      if (f & kLosange) {
        const float mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
        const PointF p[4] = {{mx, r.top}, {r.right, my}, {mx, r.bottom}, {r.left, my}};
        const RGBColor noir{0, 0, 0};
        RGBForeColor(&noir);
        Polygone(p, 4);
      }
      if (note.pointee) {
        IxelMoveToF(r.left + Points(10), (r.top + r.bottom) / 2);
        CaractereSymbole(46);
      }
      const bool suivante = i + 1 < nb;
      // The band is one slanted shape from this note to the next, which is why the note after a
      // 0x0C figure is 0x40, with no head of its own.
      if ((f & kBande) && suivante) {
        const RectF& s = t[i + 1];
        const PointF p[4] = {{r.left, r.top}, {s.right, s.top}, {s.right, s.bottom}, {r.left, r.bottom}};
        Polygone(p, 4);
      } else if (f & kTrait) {
        const float xs = r.right - un;
        // A stroke joins the next note if that one has a head; otherwise it is a free stem.
        const bool teteSuivante = suivante && (Figure(neume, i + 1) & (kCarre | kLosange));
        if (teteSuivante) {
          const RectF& s = t[i + 1];
          if (s.top < r.top) Trait(xs, r.top + deux, xs, s.top + deux);
          else Trait(xs, r.bottom - deux, xs, s.bottom);
        } else {
          // The last note takes its stem direction from the first. A lone Virga is compared with
          // itself, the tops are equal, and the stem goes down two spaces.
          const RectF& autre = suivante ? t[i + 1] : t[0];
          if (autre.top < r.top) Trait(xs, r.bottom, xs, autre.top - sp);
          else Trait(xs, r.top + deux, xs, autre.top + 2 * sp);
        }
      }
      // Ledger lines from the head towards the staff, where no staff line shows.
      const int16_t demiLongueur = (*staff)->fichier.LedgerLineSize;
      if (demiLongueur != 0 && sp > 0) {
        const float cx = (f & kTrait) ? r.right - un : r.left;
        const float l = std::max(Points(demiLongueur), un);
        const int32_t ligne = static_cast<int32_t>(std::lround((y0 - (r.top + r.bottom) / 2) / sp));
        const int32_t pas = ligne > 0 ? -1 : 1;
        for (int32_t n = ligne; n != 0 && n >= -5 && n <= 10; n += pas) {
          if ((n >= 0 && n <= 3) || LigneDessineePortee(staff, n)) break;
          Trait(cx - l, y0 - n * sp, cx + l, y0 - n * sp);
        }
      }
    }
    if (note.marqueHorizontale >= 0) {
      if (debutRun < 0) debutRun = i;
    }
    // Neighbouring marked notes share one line. With marks on notes 1 and 2 of 0 to 3, the run is
    // drawn at i = 3, from 1 to 2; a run reaching the last note is closed there.
    if (debutRun >= 0 && (note.marqueHorizontale < 0 || i + 1 == nb)) {
      DessineTraitHorizontalNeume(true, staff, t, debutRun, note.marqueHorizontale < 0 ? i - 1 : i);
      debutRun = -1;
    }
    if (note.marqueVerticale >= 0) DessineTraitHorizontalNeume(false, staff, t, i, i);
  }
  SetPenSizeScaled(72, 1, 1);
}
