/*
 * Draws a staff as a piano roll (background and grid, keyboard, note boxes with their links and
 * extra notes) and handles a miniature whose view frame can be dragged to scroll. Rows are placed
 * by YRangee and HauteurRangee from the staff's base line, and columns by GetXOfTemps plus a shift
 * into the window, so grid, boxes and the search for extra notes agree. Background settings and
 * pressed keys are read from the head staff of the group, track colours from the staff itself.
 * Drawing a staff's own notes also writes their x into the event records, so it is not a read-only
 * pass.
 */
#include "engine/tools/pianoroll/DessinPianoRoll.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NotesAccords.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/PaletteMicroIcones.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Groupes.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/AmbitusPianoRoll.h"
#include "engine/stafftypes/GrillePortee.h"
#include "engine/stafftypes/HampesAlterations.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/render/IxelStyledFills.h"

namespace {

// Stands in for the row line and grid colours when the roll's own colours are not enabled.
constexpr RGBColor kCouleurLignes = {0xE000, 0xE000, 0xE000};
constexpr RGBColor kTexteTouches = {0x0000, 0x8000, 0xF000};
constexpr RGBColor kInactifFond = {0xC000, 0xC000, 0xC000};
constexpr RGBColor kInactifTexte = {0xF000, 0xF000, 0xF000};
// In these four names Haut and Bas mean key up and key down, not top and bottom.
constexpr RGBColor kBlancHaut = {0xFF00, 0xFF00, 0xFF00};
constexpr RGBColor kBlancBas = {0xFF00, 0, 0};
constexpr RGBColor kNoirHaut = {0x2000, 0x2000, 0x2000};
constexpr RGBColor kNoirBas = {0xD000, 0xD000, 0x6000};
constexpr RGBColor kNoir = {0, 0, 0};
constexpr RGBColor kBlanc = {0xFFFF, 0xFFFF, 0xFFFF};
constexpr uint8_t kMarqueChoisie = 0x04;  // the event is selected

// Checks the handle, its block and the score, since the code below dereferences all three without
// further tests.
bool Valide(PorteeHandle staff) { return staff != nullptr && *staff != nullptr && (*staff)->score != nullptr; }

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// coordinate and turn a box inside out.
int16_t C16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
Rect RectC(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return Rect{C16(top), C16(left), C16(bottom), C16(right)};
}
RectF VersF(const Rect& r) {
  return RectF{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
               static_cast<float>(r.bottom)};
}

// The double modulo keeps the class in 0..11 for negative pitches too: -1 gives 11, a white key,
// where % alone would give -1.
bool TouchNoire(int32_t pitch) {
  switch (((pitch % 12) + 12) % 12) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
  }
}

// Staves of a group share the background settings, the keyboard option and the pressed keys held
// by the head. A staff without a group head is its own head, so the result can be dereferenced
// whenever the staff can.
PorteeHandle Tete(PorteeHandle staff) {
  PorteeHandle t = GetTeteGroupePortee(staff);
  return t != nullptr ? t : staff;
}

// The track's note fill and label colours.
void CouleursPiste(PorteeHandle staff, RGBColor* fond, RGBColor* texte) {
  *fond = (*staff)->pianoRoll.trackColour.color;
  *texte = (*staff)->pianoRoll.trackTextColour.color;
}

// The top of pitch p's row, window units.
float YRangee(PorteeHandle staff, int32_t p) {
  // The base line is the top of the middle pitch's row, and y decreases as pitch rises. With base
  // 200, middle 60 and rows of 8, pitch 64 starts at 200 - 4 * 8 = 168.
  int32_t base = 0;
  float h = 0;
  LigneBasePianoRoll(staff, &base, &h);
  return static_cast<float>(base) - static_cast<float>(p - MilieuPianoRoll(staff)) * h;
}
float HauteurRangee(PorteeHandle staff) {
  float h = 0;
  LigneBasePianoRoll(staff, nullptr, &h);
  return h;
}

// Axis-aligned lines centred on their coordinate, painted as float rectangles.
void TraitHorizontal(float x0, float x1, float y, float epaisseur) {
  // A thickness of zero means no line, which is how a width setting of 0 in LargeurTraitPianoRoll
  // hides a kind of line.
  if (epaisseur <= 0) return;
  const RectF r{x0, y - epaisseur / 2, x1, y + epaisseur / 2};
  IxelPaintRectF(&r);
}
void TraitVertical(float x, float y0, float y1, float epaisseur) {
  if (epaisseur <= 0) return;
  const RectF r{x - epaisseur / 2, y0, x + epaisseur / 2, y1};
  IxelPaintRectF(&r);
}

}  // namespace

// Turns quarter points into pixels: 4 at zoom 72 gives 4 * 72 / 288 = 1. Positive widths never
// fall below half a pixel, so thin lines survive small zooms; zero or less stays 0 and means not
// drawn.
float LargeurTraitPianoRoll(float quartsDePoint, int32_t zoom) {
  if (quartsDePoint <= 0) return 0.0f;
  return std::max(0.5f, quartsDePoint * static_cast<float>(zoom) / 288.0f);
}

// The result is a fraction of the box height, passed on as the text factor. Notes under 2520 ticks
// get no label, those from 2520 to 5039 a small one, and 5040 or more the full size.
float TailleEtiquettePianoRoll(int32_t duree) {
  if (duree < 2520) return 0.0f;
  return duree < 5040 ? 0.2f : 0.6f;
}

// A ramp in three steps of 42: 0 is blue, 42 red, 84 yellow and 126 white. Between them the
// channels blend, so 63 is red with half green, an orange. The clamp holds 127 at white and
// negative values at blue.
void CouleurVelocite(int32_t v, RGBColor* out) {
  if (out == nullptr) return;
  auto comp = [](float f) { return static_cast<uint16_t>(std::clamp(f, 0.0f, 1.0f) * 65535.0f); };
  const float fv = static_cast<float>(v);
  out->red = comp(fv / 42.0f);
  out->green = comp((fv - 42.0f) / 42.0f);
  out->blue = comp(v > 84 ? (fv - 84.0f) / 42.0f : (42.0f - fv) / 42.0f);
}

// Empty or inverted rectangles draw nothing. The corner radius is a third of the height, whatever
// the width. The fore colour's alpha is lowered for the fills and set back to opaque black at the
// end, so a caller's own fore colour does not survive this call.
void DessineCorpsNote(const RectF* r, const RGBColor* couleur, bool framed, bool gradient) {
  if (r == nullptr || couleur == nullptr || r->right <= r->left || r->bottom <= r->top) return;
  const float rayon = (r->bottom - r->top) / 3.0f;
  IxelSetForeColorAlpha(0, 0, 0, 192);
  FillStyle style{};
  style.lineWidth = 0;
  style.direction = 0;
  style.stops[0] = FillStyleStop{couleur->red, couleur->green, couleur->blue, 255};
  if (gradient) {
    // Halfway to white, so the gradient is a lighter shade of the same colour: 0xC000 (49152)
    // gives (49152 + 65535) / 2 = 57343.
    auto moitie = [](uint16_t c) { return static_cast<uint16_t>((static_cast<uint32_t>(c) + 65535u) / 2u); };
    style.stopCount = 2;
    style.stops[1] = FillStyleStop{moitie(couleur->red), moitie(couleur->green), moitie(couleur->blue), 255};
  } else {
    style.stopCount = 1;
  }
  const FloatShapeRecord forme{*r, rayon};
  IxelFillRoundRectStyled(&forme, 1, &style);
  // The outline reuses the body's shape and radius and comes after the fill, which would otherwise
  // cover its inner half.
  if (framed) {
    FillStyle cadre{};
    cadre.lineWidth = 0.8f;
    cadre.stopCount = 1;
    cadre.stops[0] = FillStyleStop{0x1999, 0x1999, 0x1999, 255};
    IxelFillRoundRectStyled(&forme, 0, &cadre);
  }
  IxelSetForeColorAlpha(0, 0, 0, 255);
}

// The text size follows the rectangle: factor times its height, with nothing drawn below one
// pixel. Alignment 1 centres, -1 sets against the right edge, and other values start one document
// unit inside the left edge. The fore colour is restored afterwards; font, face and size stay
// changed.
void DessineTexteDansRect(PorteeHandle, const char* text, const Rect* r, const RGBColor* couleur,
                          int16_t alignment, float factor) {
  if (text == nullptr || r == nullptr) return;
  const float taille = factor * static_cast<float>(r->bottom - r->top);
  if (taille < 1.0f) return;
  RGBColor avant{};
  GetForeColor(&avant);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(taille);
  FontInfo fi{};
  GetFontInfo(&fi);
  // Font, face and size must be set before this point, because both the width and the ascent
  // depend on them. Text beyond 255 characters is cut for measuring and drawing alike.
  const int16_t n = static_cast<int16_t>(std::min<size_t>(std::strlen(text), 255));
  const int32_t largeur = TextWidth(text, 0, n);
  int32_t x = r->left + DocToScreen(1);
  if (alignment == 1) x = (r->left + r->right - largeur) / 2;
  if (alignment == -1) x = r->right - largeur;
  // Sets the baseline so that the letters sit about the middle: with top 100, bottom 120, ascent
  // 12 and descent 4 it is 110 + 6 - 4 = 112.
  const int32_t y = (r->top + r->bottom) / 2 + fi.ascent / 2 - fi.descent;
  if (couleur != nullptr) RGBForeColor(couleur);
  MoveTo(C16(x), C16(y));
  IxelDrawText(text, 0, n);
  RGBForeColor(&avant);
}

// The trailing space is measured with the name, so a right-aligned name keeps a gap from the edge,
// as on the keyboard's keys. The name must leave room for it in the 32-byte buffer.
void DessineNomNoteDansRect(PorteeHandle staff, int32_t pitch, const Rect* r, const RGBColor* couleur,
                            int16_t alignment, float factor) {
  char nom[32];
  NomDeNote(pitch, 0, -1, nom);
  std::strcat(nom, " ");
  DessineTexteDansRect(staff, nom, r, couleur, alignment, factor);
}

void DessineNombreDansRect(PorteeHandle staff, int32_t number, const Rect* r, const RGBColor* couleur,
                           int16_t alignment, float factor) {
  char texte[16];
  // Sixteen bytes hold any 32-bit value with its sign and terminator.
  std::snprintf(texte, sizeof texte, "%d", number);
  DessineTexteDansRect(staff, texte, r, couleur, alignment, factor);
}

// Output is cut to 255 characters by the buffer. Font 14, plain, size 8 stays selected afterwards.
void DessineTexteFormate(int32_t x, int32_t y, const char* format, ...) {
  if (format == nullptr) return;
  char texte[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(texte, sizeof texte, format, args);
  va_end(args);
  TextFont(14);
  TextFace(0);
  TextSize(8);
  MoveTo(C16(x), C16(y));
  IxelDrawText(texte, 0, static_cast<int16_t>(std::strlen(texte)));
}

// Writes the link's path as points and returns their number, 0 when there is no room for two. Kind
// 2, or a gap of at most one semitone, gives the straight line from a to b. Otherwise the path
// climbs in steps: kind 1 at every semitone, other kinds only at white keys.
int32_t EscalierLienPianoRoll(PointF a, PointF b, int32_t p0, int32_t p1, int32_t kind, PointF* out, int32_t max) {
  if (out == nullptr || max < 2) return 0;
  int32_t n = 0;
  out[n++] = a;
  const int32_t g = std::abs(p1 - p0);
  if (kind == 2 || g <= 1) {
    out[n++] = b;
    return n;
  }
  // There is one more horizontal step than vertical ones, so the path ends with a flat run into b.
  // For pitches 60 to 64 from (0, 0) to (50, -40), dx is 10 and dy -10. With white keys only, the
  // path rises to -20 at h 20 and to -40 at h 40, then runs to 50.
  const float dx = (b.h - a.h) / static_cast<float>(g + 1), dy = (b.v - a.v) / static_cast<float>(g);
  PointF pen = a;
  // Each turn may add two points, hence the room test before it.
  for (int32_t k = 1; k <= g && n + 2 < max; k++) {
    pen.h += dx;
    out[n++] = pen;
    // The white-key test counts upwards from the source note whichever way the link goes.
    if (kind == 1 || !TouchNoire(p0 + k)) {
      pen.v = a.v + static_cast<float>(k) * dy;
      out[n++] = pen;
    }
  }
  // If the last semitone was skipped as a black key, the pen is still on an earlier row: from 60
  // to 63 it stops at 62's height. This adds the missing rise, so the final run is level. The
  // half-step margin ignores rounding.
  if (std::fabs(pen.v - b.v) > std::fabs(dy) / 2 && n < max) {
    pen.v = b.v;
    out[n++] = pen;
  }
  if (n < max) out[n++] = b;
  return n;
}

namespace {

// The link from event n's box to its target on the same staff.
void DessineLienNote(PorteeHandle staff, int32_t n, const EvenementRecord& e, const RectF& note, int32_t d,
                     const RGBColor& fond) {
  BlocLiaison bloc{};
  // Only links that stay on this staff are drawn, because the target index is looked up in this
  // staff's own events.
  if (!GetDonneesLiaison(staff, n, &bloc) || bloc.porteeSortante != (*staff)->index) return;
  const int32_t cible = ChercheLiaisonFin(staff, bloc.lienSortant, staff, 0);
  const EvenementRecord* ev = (*staff)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*staff)->events) : nullptr;
  if (ev == nullptr || cible < 0 || cible >= (*staff)->eventCount || ev[cible].pitch < 0) return;
  PartitionHandle score = (*staff)->score;
  int32_t debut = 0, fin = 0;
  if (!GetBornesEvenementPianoRoll(staff, cible, &debut, &fin)) return;
  const float h = HauteurRangee(staff);
  const float gauche = static_cast<float>(GetXOfTemps(score, debut) + d);
  const float largeurCible = static_cast<float>(GetXOfTemps(score, fin - 2) - GetXOfTemps(score, debut));
  // The path runs from the middle of the source's right edge to the left edge of the target, at
  // the middle of its row. The shift d must be the one used for the source box, or the two ends
  // would not line up.
  PointF a{note.right, (note.top + note.bottom) / 2};
  PointF b{gauche, YRangee(staff, ev[cible].pitch) + h / 2};
  // Adjacent notes leave no width for the steps, so both ends move into their notes by up to 40
  // pixels or half the note. With a source 100 wide and a target 30 wide, the start moves back 40
  // and the end forward 15.
  if (std::fabs(b.h - a.h) < 2) {
    b.h += std::min(40.0f, largeurCible / 2);
    a.h -= std::min(40.0f, (note.right - note.left) / 2);
  }
  RGBColor c = fond;
  // A link without a palette colour of its own takes the fill the note was drawn with, including
  // the selection or velocity colour.
  if (bloc.couleur > 0) GetPaletteColor(bloc.couleur, &c);
  IxelSetForeRGBAlpha(&c, 255);
  const float pen = h * 0.1f;
  IxelPenSizeF(pen, pen);
  // Sized for the longest path between pitches 0 and 127 with a step at each semitone: 2 * 127
  // points plus the start, the end and one correction.
  PointF points[2 * 128 + 4];
  const int32_t nb = EscalierLienPianoRoll(a, b, e.pitch, ev[cible].pitch, bloc.typeLien, points, 2 * 128 + 4);
  for (int32_t i = 1; i < nb; i++) {
    IxelMoveToF(points[i - 1].h, points[i - 1].v);
    IxelLineToF(points[i].h, points[i].v);
  }
  IxelPenNormalF(true);
}

}  // namespace

// ---- Keyboard

bool DessineTouchePianoRoll(PorteeHandle staff, int16_t pitch) {
  // Returns false when the key is outside the staff's range or the frame, or has no area;
  // DessineClavierPianoRoll uses that to stop its loops.
  if (!Valide(staff)) return false;
  if (pitch < (*staff)->pitchLow || pitch > (*staff)->pitchHigh || pitch < 0 || pitch > 127) return false;
  const float haut = YRangee(staff, pitch), h = HauteurRangee(staff);
  const Rect& cadre = (*staff)->frame;
  if (h <= 0 || haut + h <= cadre.top || haut >= cadre.bottom) return false;
  const int32_t x = XEntetePianoRoll(staff);
  const bool noire = TouchNoire(pitch);
  const bool enfoncee = (*Tete(staff))->pianoRoll.rollKeyDown[pitch] != 0;
  // Keys end at the roll's header x and are 48 document units wide; black keys stop 8 units short
  // of it.
  Rect touche = RectC(static_cast<int32_t>(haut), x - DocToScreen(48), static_cast<int32_t>(haut + h), x);
  if (noire) touche.right = C16(touche.right - DocToScreen(8));
  if (touche.right <= touche.left || touche.bottom <= touche.top) return false;
  const RGBColor& fond = noire ? (enfoncee ? kNoirBas : kNoirHaut) : (enfoncee ? kBlancBas : kBlancHaut);
  const RGBColor& trait = noire ? kBlanc : kNoir;
  // Clipping to the key as well as the frame hides the part of the rounded shape that is pushed
  // out to the left below.
  Rect clip{};
  SectRect(&touche, &cadre, &clip);
  RgnHandle avant = PushClipRect(&clip);
  const float r = 0.2f * static_cast<float>(touche.bottom - touche.top);
  RectF arrondi = VersF(touche);
  // Moves the left corners beyond the clip, so only the right end of the key looks rounded. The
  // left outline is lost with them, which is why a straight line is drawn there afterwards.
  arrondi.left -= r + 1;
  FillStyle plein{};
  plein.stopCount = 1;
  plein.stops[0] = FillStyleStop{fond.red, fond.green, fond.blue, 255};
  const FloatShapeRecord forme{arrondi, r};
  IxelFillRoundRectStyled(&forme, 1, &plein);
  FillStyle cadreTouche{};
  cadreTouche.lineWidth = 1.0f;
  cadreTouche.stopCount = 1;
  cadreTouche.stops[0] = FillStyleStop{trait.red, trait.green, trait.blue, 255};
  IxelFillRoundRectStyled(&forme, 0, &cadreTouche);
  RGBForeColor(&trait);
  PenNormal();
  MoveTo(touche.left, touche.top);
  LineTo(touche.left, C16(touche.bottom - 1));
  DessineNomNoteDansRect(staff, pitch, &touche, &kTexteTouches, -1, 0.6f);
  PopClip(avant);
  ForeColor(kBlackColor);
  return true;
}

// Works outwards from the middle pitch and ends each direction at the first key that is not drawn,
// so rows outside the frame are not all visited. The middle key belongs to the upward loop only
// and is painted once.
void DessineClavierPianoRoll(PorteeHandle staff) {
  if (!Valide(staff) || !(*Tete(staff))->pianoRoll.rollShowKeyboard) return;
  const int32_t milieu = MilieuPianoRoll(staff);
  for (int32_t p = milieu; p <= 127 && DessineTouchePianoRoll(staff, static_cast<int16_t>(p)); p++) {}
  for (int32_t p = milieu - 1; p >= 0 && DessineTouchePianoRoll(staff, static_cast<int16_t>(p)); p--) {}
}

// ---- Body

void DessineFondPianoRoll(PorteeHandle staff, const Rect* area, int32_t xNotes, const Rect* clip, int32_t startTime,
                          int32_t) {
  if (!Valide(staff) || area == nullptr) return;
  PartitionHandle score = (*staff)->score;
  PorteeHandle tete = Tete(staff);
  const ReglagesPianoRoll& r = (*tete)->pianoRoll;
  const int32_t zoom = GetZoomResolution();
  float larg[5];
  // The widths are, in order: row lines, octave lines, subdivisions, beats and bar ends.
  for (int i = 0; i < 5; i++) larg[i] = LargeurTraitPianoRoll(r.rollLineWidths[i], zoom);
  IxelPenNormalF(true);
  // Done before the area is tested, so the palette and keyboard are drawn even if no part of the
  // notes area needs painting.
  if (GetVueMode(score) == 0) {
    DrawMicroIconPalette(staff);
    DessineClavierPianoRoll(staff);
  }

  Rect zone = *area;
  zone.left = C16(xNotes);
  // From here on zone is the part to repaint, while xNotes keeps the unclipped start that the
  // grid's shift depends on.
  if (clip != nullptr) SectRect(&zone, clip, &zone);
  if (EmptyRect(&zone)) return;
  PenNormal();
  const float h = HauteurRangee(staff);
  const int32_t milieu = MilieuPianoRoll(staff);
  const int32_t bas = (*staff)->pitchLow, haut = (*staff)->pitchHigh;
  const float zt = zone.top, zb = zone.bottom;
  const float zl = zone.left, zr = zone.right;
  if (h <= 0) return;
  // Rows from the centre up while they meet the area, then from below the centre down.
  auto parcourt = [&](auto&& f) {
    for (int32_t p = milieu; p <= haut; p++) {
      const float y = YRangee(staff, p);
      if (y + h <= zt) break;
      if (y < zb) f(p, y);
    }
    for (int32_t p = milieu - 1; p >= bas; p--) {
      const float y = YRangee(staff, p);
      if (y >= zb) break;
      if (y + h > zt) f(p, y);
    }
  };
  const RGBColor blanc = r.rollFillWhite.color, noir = r.rollFillBlack.color;
  // Background 0 is one plain fill in the white colour. Background 2 colours rows like piano keys;
  // other values alternate odd and even pitches. Each of the two fills can be switched off on its
  // own, leaving its rows unpainted.
  if (r.rollBackground == 0) {
    if (r.rollFillWhite.enabled) {
      RGBForeColor(&blanc);
      PaintRect(&zone);
    }
  } else {
    parcourt([&](int32_t p, float y) {
      const bool sombre = r.rollBackground == 2 ? TouchNoire(p) : (p & 1) != 0;
      const bool actif = sombre ? r.rollFillBlack.enabled : r.rollFillWhite.enabled;
      if (!actif) return;
      RGBForeColor(sombre ? &noir : &blanc);
      // Rounding outwards makes neighbouring rows overlap by a pixel instead of leaving a gap: a
      // row from 10.4 to 17.9 paints 10 to 18, and the one below it starts at 17.
      const Rect rangee = RectC(static_cast<int32_t>(std::floor(std::max(y, zt))), zone.left,
                                static_cast<int32_t>(std::ceil(std::min(y + h, zb))), zone.right);
      PaintRect(&rangee);
    });
  }
  // Row lines, the octave lines wider; the grid runs between the outermost ones.
  const RGBColor lignes = r.rollRowLineColour.enabled ? r.rollRowLineColour.color : kCouleurLignes;
  IxelSetForeRGBAlpha(&lignes, 255);
  // The bounds start reversed, so if no row line falls in the zone yMax stays below yMin and the
  // vertical grid is skipped.
  float yMin = zb, yMax = zt;
  parcourt([&](int32_t p, float y) {
    if (y < zt || y > zb) return;
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
    // The line is the top edge of row p, so the wide one lies above pitches such as 59, on the
    // boundary between B and C.
    TraitHorizontal(zl, zr, y, (p + 1) % 12 == 0 ? larg[1] : larg[0]);
  });
  // Beat and bar lines.
  if (yMax > yMin) {
    const RGBColor grille = r.rollGridColour.enabled ? r.rollGridColour.color : kCouleurLignes;
    IxelSetForeRGBAlpha(&grille, 255);
    // Shifts document positions so that startTime falls exactly on xNotes.
    const int32_t decalage = xNotes - GetXOfTempsEx(score, startTime);
    const int32_t nb = (*score)->measureCount;
    bool fini = false;
    for (int32_t m = GetMesureAtTemps(score, startTime); m < nb && !fini; m++) {
      // At least 1 each, because n divides the bar's duration and sub is used as a modulus.
      const int32_t sub = std::max<int32_t>(1, GetSubdivisionMesure(staff, m));
      const int32_t n = std::max<int32_t>(1, GetGroupementTemps(score, m)) * sub;
      const int32_t debut = GetTempsDebutMesure(score, m);
      const int32_t pas = GetDureeMesure(score, m) / n;
      for (int32_t j = 0; j <= n; j++) {
        const int32_t x = GetXOfTemps(score, debut + j * pas) + decalage;
        // Positions grow with time, so the first line beyond the right edge ends both loops.
        if (x >= zone.right) {
          fini = true;
          break;
        }
        if (x < xNotes || x < zone.left) continue;
        const float w = j == n ? larg[4] : j % sub == 0 ? larg[3] : larg[2];
        TraitVertical(static_cast<float>(x), yMin, yMax, w);
      }
    }
  }
  IxelPenNormalF(true);
  PenNormal();
  ForeColor(kBlackColor);
  // Comes last so that the range handles lie on top of rows and grid.
  if (!IsVueMode1(score)) DessinePoigneesPlage(staff);
}

// ---- Events

namespace {

// Start and end ticks of a record that starts at t.
void Bornes(PorteeHandle staff, const EvenementRecord& e, int32_t t, int32_t* debut, int32_t* fin) {
  *debut = t;
  *fin = t + e.duration;
  // With free time the box shows the played times: startDelay counts units of 157.5 ticks and
  // playedLength is a percentage, capped at 1000. A duration of 10080 with delay 2 and length 50
  // starts 315 ticks late and lasts 5040.
  if ((*staff)->pianoRoll.rollFreeTime) {
    *debut = t + static_cast<int32_t>(e.startDelay * 157.5f);
    *fin = *debut + static_cast<int32_t>(static_cast<double>(e.duration) *
                                         std::min<double>(e.playedLength, 1000.0) / 100.0);
  }
}

// True when the current document of playback is the one that holds this staff; without a current
// document it is false.
bool EnLecture(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  DocumentPartition* joue = GetPartitionCourante();
  return joue != nullptr && joue == (*score)->document;
}

}  // namespace

// Returns n + 1 on every path, including rests and refused input, so a caller's loop keeps
// advancing. The box is written only when a note was drawn; otherwise the caller's rectangle is
// left as it was.
int32_t DessineEvenementPianoRollRect(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events,
                                      int32_t time, int32_t n, int32_t count, int32_t measure, bool timeMode,
                                      Rect* box) {
  if (!Valide(staff) || events == nullptr || n < 0 || n >= count) return n + 1;
  PartitionHandle score = (*staff)->score;
  // A copy, so the values used while drawing do not depend on the events pointer staying valid.
  const EvenementRecord e = events[n];
  if (e.pitch < 0) return n + 1;  // rests and the repeat signs have no box
  // Index n refers to the staff's caches, objects and links only if the records are the staff's
  // own. For other arrays the start comes from the time argument and those parts are skipped.
  const bool propres = (*staff)->events != nullptr && events == reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  int32_t debut = 0, fin = 0;
  const int32_t t = propres ? GetDebutEvenement(staff, n) : time;
  if (propres && !timeMode)
    GetBornesEvenementPianoRoll(staff, n, &debut, &fin);
  else
    Bornes(staff, e, t, &debut, &fin);
  // Half the staff line thickness, at least one pixel, offsets the box from the row line it starts
  // on.
  const float p = std::max(1.0f, LargeurTraitPianoRoll((*score)->graphicSetup.StaffLineThickNess, GetZoomResolution()));
  const float h = HauteurRangee(staff);
  const float y = YRangee(staff, e.pitch);
  const Rect& cadre = (*staff)->frame;
  float gauche, droite;
  int32_t decalage = 0;
  // In time mode x is already the left edge of the box, and only the width is taken from the
  // score's spacing.
  if (timeMode) {
    gauche = static_cast<float>(x) + p / 2;
    droite = gauche + static_cast<float>(GetXOfTemps(score, fin) - GetXOfTemps(score, debut));
  } else {
    // A measureX of -32768 means not given; x then stands for the position of the event's own
    // start time. Otherwise the shift is taken from the start of the bar.
    decalage = measureX != -32768 ? measureX - GetXDebutMesure(score, measure) : x - GetXOfTemps(score, t);
    const int32_t d = decalage;
    gauche = static_cast<float>(GetXOfTemps(score, debut) + d);
    // Reading the position 2 ticks before the end keeps it off the next time position, where a
    // following bar's space could widen the box.
    droite = static_cast<float>(GetXOfTemps(score, fin - 2) + d);
    // If the end lies left of the start, the box runs on to the right: a left of 700 becomes a
    // right of 1700. The limits then hold both edges within 1000 pixels of the frame, so later
    // conversions to 16 bits stay small, and the box keeps a width of at least about 2 pixels.
    if (droite < gauche) droite = gauche + 1000;
    droite = std::min(droite, static_cast<float>(cadre.right + 1000));
    gauche = std::max(gauche, static_cast<float>(cadre.left - 1000));
    if (droite <= gauche + 1) droite = gauche + 2;
    gauche += p / 2;
    droite += p / 2;
  }
  RectF note{gauche, y + p / 2, droite, y + h + p / 2};
  // Taken before the value view shrinks the note, so the caller and the extra notes work from the
  // full box.
  const Rect boite = RectC(static_cast<int32_t>(note.top), static_cast<int32_t>(note.left),
                           static_cast<int32_t>(note.bottom), static_cast<int32_t>(note.right));
  if (!timeMode && propres) {
    // Stores the window x and the offset from the bar (or from x when no bar position is given) in
    // the staff's record. It is skipped in time mode and for foreign records, whose positions do
    // not belong to this layout.
    EvenementRecord& cache = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n];
    const int32_t xm = std::clamp(static_cast<int32_t>(gauche) - (measureX != -32768 ? measureX : x), -32767, 32767);
    CacheXNotePianoRoll(cache, C16(static_cast<int32_t>(gauche)), static_cast<int16_t>(xm));
  }
  // There is no return between here and PopClip; an early exit added below would leave the clip
  // pushed.
  RgnHandle avant = PushClipRect(&cadre);

  const bool inactif = (*staff)->groupRole == 1;
  const bool valeurs = (*staff)->valueView == 1;
  const bool choisie = (e.marks & kMarqueChoisie) != 0;
  RGBColor fond{}, texte{};
  CouleursPiste(staff, &fond, &texte);
  // The inactive grey wins over all other colours, then an event colour above 0, then the track
  // colour. Inactive notes also ignore selection and the value view.
  if (inactif) {
    fond = kInactifFond;
    texte = kInactifTexte;
  } else if (const int16_t c = GetCouleurEvenement(e); c > 0) {
    GetPaletteColor(c, &fond);
  }
  bool cadreNote = !inactif, degrade = !inactif;
  // In the value view the note's colour moves to a border and the body shows the velocity.
  // Selection therefore needs a separate ring around the box, as replacing the fill would hide the
  // value.
  if (!inactif && valeurs) {
    FillStyle bord{};
    bord.lineWidth = static_cast<float>(DocToScreen(2));
    bord.stopCount = 1;
    bord.stops[0] = FillStyleStop{fond.red, fond.green, fond.blue, 255};
    const FloatShapeRecord forme{note, (note.bottom - note.top) / 3.0f};
    IxelFillRoundRectStyled(&forme, 0, &bord);
    if (choisie) {
      RGBColor sel{};
      GetPaletteColor(CouleurSelectionDiscontinue(), &sel);
      FillStyle cadreSel{};
      cadreSel.lineWidth = 4;
      cadreSel.stopCount = 1;
      cadreSel.stops[0] = FillStyleStop{sel.red, sel.green, sel.blue, 255};
      // The ring is 2 pixels larger on each side, so its radius is worked out again from the
      // height plus 4.
      const FloatShapeRecord grand{RectF{note.left - 2, note.top - 2, note.right + 2, note.bottom + 2},
                                   (note.bottom - note.top + 4) / 3.0f};
      IxelFillRoundRectStyled(&grand, 0, &cadreSel);
    }
    const float i = static_cast<float>(DocToScreen(2));
    // The body shrinks by the border's width, and links drawn later start from this smaller note.
    note = RectF{note.left + i, note.top + i, note.right - i, note.bottom - i};
    CouleurVelocite(e.velocity, &fond);
    degrade = false;
  } else if (!inactif && choisie) {
    GetPaletteColor(CouleurSelectionDiscontinue(), &fond);
    degrade = false;
  }
  // The plain style is a single rectangle: label, extra notes and links are all left out while
  // this document plays.
  if (EnLecture(staff) && (*Tete(staff))->pianoRoll.rollPlainWhilePlaying) {
    IxelPaintRectFRGB(&note, fond.red / 65535.0f, fond.green / 65535.0f, fond.blue / 65535.0f);
  } else {
    DessineCorpsNote(&note, &fond, cadreNote, degrade);
    if (const float taille = TailleEtiquettePianoRoll(e.duration); taille > 0) {
      const Rect r = RectC(static_cast<int32_t>(note.top), static_cast<int32_t>(note.left),
                           static_cast<int32_t>(note.bottom), static_cast<int32_t>(note.right));
      if (valeurs)
        DessineNombreDansRect(staff, e.velocity, &r, &texte, 1, taille);
      else
        DessineNomNoteDansRect(staff, e.pitch, &r, &texte, 1, taille);
    }
    // GetObjetSymbole looks n up in the staff, so it is asked only for the staff's own records
    // that have an object slot.
    const ObjetPortee* o = propres && e.objectSlot >= 0 ? GetObjetSymbole(staff, n) : nullptr;
    if (o != nullptr && !o->libre && !o->appogiaturesCachees)
      DessineNotesSupplementaires(staff, measure, &boite, n, &e, &fond, &texte, o->IsGraceNoteSlur != 0,
                                  o->GraceNoteStdPlayDuration);
    // Not drawn in time mode, where no shift is worked out and the target's position would be
    // wrong.
    if (o != nullptr && !o->libre && !timeMode) DessineLienNote(staff, n, e, note, decalage, fond);
  }
  PopClip(avant);
  IxelPenNormalF(true);
  PenNormal();
  ForeColor(kBlackColor);
  if (box != nullptr) *box = boite;
  return n + 1;
}

int32_t DessineEvenementPianoRoll(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events,
                                  int32_t time, int32_t n, int32_t count, int32_t measure, int16_t,
                                  int32_t option1, int32_t) {
  return DessineEvenementPianoRollRect(staff, x, measureX, events, time, n, count, measure, option1 == 1, nullptr);
}

// ---- Extra notes

int32_t ParcourtNotesSupplementaires(PorteeHandle staff, int32_t measure, const Rect* box, int32_t n,
                                     const EvenementRecord* ev, const RGBColor* fill, const RGBColor* label,
                                     bool connect, int32_t length, const Point* pt) {
  // Drawing and hit testing share this walk, so a click matches what is on screen. With pt null it
  // draws and returns -1. With a point it draws nothing, leaves the colours unused (they may be
  // null) and returns the index of the note hit, or -1.
  if (!Valide(staff) || box == nullptr || ev == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  NoteSupplementaire avant[16], apres[16];
  int16_t nAvant = 0, nApres = 0;
  if (!CollecteNotesSupplementaires(staff, n, GetDebutEvenement(staff, n), false, &nAvant, &nApres, avant, apres,
                                    nullptr, nullptr))
    return -1;
  const int32_t duree = GetDureeMesure(score, measure);
  // Converts length units of 157.5 ticks to pixels by the bar's own spacing. Length 16 in a bar of
  // 40320 ticks and 400 pixels gives 2520 * 400 / 40320 = 25. A zero bar or length gives no width,
  // so nothing is drawn or found.
  const float w = duree > 0 ? static_cast<float>(length) * 157.5f *
                                  static_cast<float>(GetLargeurNotesMesure(score, measure)) / static_cast<float>(duree)
                            : 0.0f;
  if (w <= 0) return -1;
  const float h = HauteurRangee(staff);
  const float yc = (box->top + box->bottom) / 2.0f;
  const float ligne = std::floor(h * 0.1f);
  for (int sens = 0; sens < 2; sens++) {
    // The first pass lays the notes after the main one rightwards from its right edge; the second
    // lays those before it leftwards from its left edge, so list order runs away from the main
    // note.
    const NoteSupplementaire* liste = sens == 0 ? apres : avant;
    const int32_t nb = std::min<int32_t>(sens == 0 ? nApres : nAvant, 16);
    float bord = sens == 0 ? box->right : box->left;
    PointF precedent{bord, yc};
    for (int32_t i = 0; i < nb; i++) {
      const NoteSupplementaire& s = liste[i];
      // Offsets are rows relative to the main note: +2 with rows of 8 lies 16 pixels higher.
      const float haut = static_cast<float>(box->top) - static_cast<float>(s.pitchOffset) * h;
      const RectF r = sens == 0 ? RectF{bord, haut, bord + w, haut + h} : RectF{bord - w, haut, bord, haut + h};
      if (pt != nullptr) {
        // Left and top are included, right and bottom excluded, so a point on a shared edge
        // belongs to one note only.
        if (pt->h >= r.left && pt->h < r.right && pt->v >= r.top && pt->v < r.bottom) return s.index;
      } else {
        DessineCorpsNote(&r, fill, false, false);
        const Rect ri = RectC(static_cast<int32_t>(r.top), static_cast<int32_t>(r.left), static_cast<int32_t>(r.bottom),
                              static_cast<int32_t>(r.right));
        DessineNomNoteDansRect(staff, ev->pitch + s.pitchOffset, &ri, label, 1, 0.4f);
        if (connect && ligne > 0) {
          // The connecting line joins the far edge of the previous note to the near edge of this
          // one; the first starts at the main note's edge.
          const float proche = sens == 0 ? r.left : r.right;
          IxelSetForeRGBAlpha(fill, 255);
          IxelPenSizeF(ligne, ligne);
          IxelMoveToF(precedent.h, precedent.v);
          IxelLineToF(proche, (r.top + r.bottom) / 2.0f);
          precedent = PointF{sens == 0 ? r.right : r.left, (r.top + r.bottom) / 2.0f};
        }
      }
      // A note marked inChord does not advance the edge, so the next entry is stacked in the same
      // column.
      if (!s.inChord) bord += sens == 0 ? w : -w;
    }
  }
  return -1;
}

void DessineNotesSupplementaires(PorteeHandle staff, int32_t measure, const Rect* box, int32_t n,
                                 const EvenementRecord* ev, const RGBColor* fill, const RGBColor* label,
                                 bool connect, int32_t length) {
  ParcourtNotesSupplementaires(staff, measure, box, n, ev, fill, label, connect, length, nullptr);
}

bool ChercheNoteSupplementaireAuPoint(DocumentPartition* doc, PorteeHandle staff, Point pt, int32_t measure,
                                      int32_t* event, int32_t* entry, Rect* box) {
  // Searches one bar and stops at the first hit. On success event is the main note's index, entry
  // the extra note's, and box the main note's rectangle, not the extra note's. On failure the
  // outputs are untouched.
  if (doc == nullptr || !Valide(staff) || (*staff)->events == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  // These values make an empty range, so the loop does nothing if the lookup leaves them alone.
  int32_t premier = 0, dernier = -1;
  GetPlageEvenementsMesures(score, staff, measure, 1, &premier, &dernier);
  // Turns GetXOfTemps positions into window ones: the header offset less the horizontal scroll.
  const int32_t d = XEntetePianoRoll(staff) - EngineXDefilement(doc);
  for (int32_t i = std::max(0, premier); i < dernier && i < (*staff)->eventCount; i++) {
    const EvenementRecord e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
    const ObjetPortee* o = e.pitch >= 0 && e.objectSlot >= 0 ? GetObjetSymbole(staff, i) : nullptr;
    if (o == nullptr || o->libre) continue;
    int32_t debut = 0, fin = 0;
    if (!GetBornesEvenementPianoRoll(staff, i, &debut, &fin)) continue;
    const int32_t y = static_cast<int32_t>(YRangee(staff, e.pitch));
    const Rect r = RectC(y, GetXOfTemps(score, debut) + d, y + static_cast<int32_t>(HauteurRangee(staff)),
                         GetXOfTemps(score, fin - 2) + d);
    const int32_t k = ParcourtNotesSupplementaires(staff, GetMesureAtTemps(score, GetDebutEvenement(staff, i)), &r,
                                                   i, &e, nullptr, nullptr, false, o->GraceNoteStdPlayDuration, &pt);
    if (k < 0) continue;
    if (event != nullptr) *event = i;
    if (entry != nullptr) *entry = k;
    if (box != nullptr) *box = r;
    return true;
  }
  return false;
}

// ---- Miniature

namespace {

// Pixels per tick (xs) and per row (ys), the y that pitches are measured up from (m), and the
// staff that was scaled.
struct EchelleApercu {
  double xs, ys;
  int32_t m;
  PorteeHandle roll;
};

// Returns false without a document, a rectangle or a piano roll staff. An empty score still
// succeeds with xs 0: drawing then stops, while the view frame, which does not use xs, can still
// be worked out.
bool Echelle(DocumentPartition* doc, const Rect* r, EchelleApercu* out) {
  if (doc == nullptr || r == nullptr) return false;
  PorteeHandle roll = GetPorteePianoRoll(doc);
  if (roll == nullptr) return false;
  PartitionHandle score = (*roll)->score;
  // The start of the bar after the last one, that is, the score's whole length.
  const int32_t total = GetTempsDebutMesure(score, (*score)->measureCount);
  const int32_t rangees = (*roll)->pitchHigh - (*roll)->pitchLow;
  // An empty score or a range of one row leaves nothing to scale against.
  out->xs = total > 0 ? static_cast<double>(r->right - r->left - 4) / total : 0.0;
  // The 4 leaves a margin of 2 pixels on each side, matched by the + 2 and bottom - 2 offsets.
  out->ys = static_cast<double>(r->bottom - r->top - 4) / std::max(1, rangees);
  out->m = r->bottom - 2;
  out->roll = roll;
  return true;
}

}  // namespace

void DessineApercuPianoRoll(DocumentPartition* doc, const Rect* r) {
  EchelleApercu e{};
  if (!Echelle(doc, r, &e) || e.xs <= 0) return;
  const int32_t bas = (*e.roll)->pitchLow;
  for (PorteeHandle s = Tete(e.roll); s != nullptr; s = GetPorteeSuivanteGroupe(s)) {
    if ((*s)->events == nullptr) continue;
    RGBColor fond{}, texte{};
    CouleursPiste(s, &fond, &texte);
    const bool valeurs = (*s)->valueView == 1;
    // Time is rebuilt by adding up durations from the start of each staff, so the events must be
    // walked in order and none skipped, even those not drawn.
    int32_t t = 0;
    for (int32_t i = 0; i < (*s)->eventCount; i++) {
      const EvenementRecord ev = reinterpret_cast<EvenementRecord*>(*(*s)->events)[i];
      if (ev.pitch >= 0) {
        int32_t debut = 0, fin = 0;
        Bornes(s, ev, t, &debut, &fin);
        const int32_t x0 = r->left + static_cast<int32_t>(debut * e.xs) + 2;
        const int32_t x1 = std::max(x0 + 1, r->left + static_cast<int32_t>(fin * e.xs) + 1);
        const int32_t y0 = static_cast<int32_t>(e.m - (ev.pitch - bas) * e.ys);
        // With m 100 and rows of 2 pixels, a pitch 3 above the lowest gives y0 = 94 and y1 = 95,
        // leaving a pixel free below. Both max calls keep very short or thin notes at least one
        // pixel in size.
        const int32_t y1 = std::max(y0 + 1, static_cast<int32_t>(e.m - (ev.pitch - bas - 1) * e.ys) - 1);
        RGBColor c = fond;
        if (valeurs) CouleurVelocite(ev.velocity, &c);
        RGBForeColor(&c);
        const Rect note = RectC(y0, x0, y1, x1);
        PaintRect(&note);
      }
      // Outside the pitch test because rests take up time as well. Events that do not advance it
      // share their start with the next one.
      if (EvtAvanceTemps(ev)) t += ev.duration;
    }
  }
  ForeColor(kBlackColor);
}

namespace {

// Pixels of the miniature per scroll unit. The maximum plus the view size is the whole extent: a
// size of 204 with maximum 600 and view 200 gives 200 / 800 = 0.25. The value 9999 marks a missing
// bar or one without extent.
double EchelleBarre(ControlHandle barre, int32_t taille, int32_t* valeur, int32_t* vue) {
  *valeur = barre != nullptr ? GetControlValue(barre) : 0;
  *vue = barre != nullptr ? GetControlViewSize(barre) : 0;
  const int32_t somme = (barre != nullptr ? GetControl32BitMaximum(barre) : 0) + *vue;
  return somme > 0 ? static_cast<double>(taille - 4) / somme : 9999.0;
}

}  // namespace

void RectVueApercuPianoRoll(DocumentPartition* doc, const Rect* r, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{};
  EchelleApercu e{};
  if (!Echelle(doc, r, &e)) return;
  const int32_t w = r->right - r->left, hgt = r->bottom - r->top;
  int32_t vh = 0, th = 0, vv = 0, tv = 0;
  const double sh = EchelleBarre(doc->barreDefilementH, w, &vh, &th);
  const double sv = EchelleBarre(doc->barreDefilementV, hgt, &vv, &tv);
  int32_t left = static_cast<int32_t>(vh * sh + 2), right = static_cast<int32_t>((vh + th) * sh + 2);
  const double decale = ((*e.roll)->formesBande.ligneBaseVue -
                         ((*e.roll)->pitchHigh - (*e.roll)->pitchLow) / 2.0 * (*e.roll)->metriquesVue.echelle) * sv;
  int32_t top = static_cast<int32_t>(vv * sv + 2 + decale), bottom = static_cast<int32_t>((vv + tv) * sv + 2 + decale);
  // A scale of 1 or more, which includes the 9999 marker, makes the frame cover this whole
  // direction up to the margins.
  if (sh >= 1) {
    left = 2;
    right = w - 2;
  }
  if (sv >= 1) {
    top = 2;
    bottom = hgt - 2;
  }
  *out = RectC(r->top + top, r->left + left, r->top + bottom, r->left + right);
}

// Holds control until the button is released. Each turn works out the frame and the scales afresh,
// because scrolling and redrawing may have changed the bars.
void ClicApercuPianoRoll(DocumentPartition* doc, const Rect* r) {
  EchelleApercu e{};
  if (!Echelle(doc, r, &e)) return;
  SetCurseurNum(7);
  Point souris{};
  while (StillDownWait(&souris)) {
    Rect vue{};
    RectVueApercuPianoRoll(doc, r, &vue);
    const int32_t w = r->right - r->left, hgt = r->bottom - r->top;
    int32_t vh = 0, th = 0, vv = 0, tv = 0;
    const double sh = EchelleBarre(doc->barreDefilementH, w, &vh, &th);
    const double sv = EchelleBarre(doc->barreDefilementV, hgt, &vv, &tv);
    // Turns the scale round to get scroll units per pixel. At 0.25, a mouse 120 pixels into the
    // miniature with a frame 50 wide gives (120 - 25) * 4 = 380. The 9999 marker yields a tiny
    // factor, so the value comes out as 0.
    auto inverse = [](double s) { return s < 9999.0 ? 1.0 / s : 0.00010001; };
    if (doc->barreDefilementH != nullptr)
      SetControlValue(doc->barreDefilementH,
                      static_cast<int32_t>((souris.h - r->left - (vue.right - vue.left) / 2) * inverse(sh)));
    if (doc->barreDefilementV != nullptr)
      SetControlValue(doc->barreDefilementV,
                      static_cast<int32_t>((souris.v - r->top - (vue.bottom - vue.top) / 2) * inverse(sv)));
    // Redraws within the loop so the page follows the drag, and runs IdleLecture because the
    // caller gets no turn until the button is up.
    RedessineDocument(doc);
    IdleLecture();
  }
  SetCurseurNum(2);
}
