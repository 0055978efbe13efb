/*
 * Draws the marks attached to a staff event: articulations, ornaments, fingerings, texts,
 * tremolos, arpeggios, lines and pictures. DessineMarquesEvenement walks the marks of a slot,
 * places each one and either draws it at once or queues it; DessineMarquesPlacees draws the queue
 * as one stamp, and DessineMarque draws a single mark. A TraceMarque carries anchor, unit size and
 * line thickness down to the functions that switch on the mark's type. Pen size, pattern, font and
 * colour are port state shared by these steps, so the order in which they are set matters. Marks
 * made only of lines and ovals can be replayed from a stamp, whose key must therefore hold what
 * their drawing reads.
 */
#include "engine/markdrawing/DessinMarques.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/Courbes.h"
#include "engine/drawing/DessinAlterations.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Microtons.h"
#include "engine/score/PorteeQueries.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/score/Partition.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/render/IxelPathFill.h"

namespace {

// Palette entry of hidden marks. CouleurMarque passes it to ForeColor, and CouleurMarqueVisible
// also looks it up for staves whose groupRole is 1, so changing it affects both cases.
constexpr int16_t kCouleurMarqueCachee = 247;
constexpr int16_t kCouleurMarqueSansPortee = 254;
// The tremolo-stroke settings of a staff that never had them.
constexpr int16_t kEpaisseurTremolo = 12;
// Goes with the thickness above: TremoloMarque tests only tremoloEpaisseur, so a staff with
// thickness 0 and gap 9 still gets 12 and 6.
constexpr int16_t kEcartTremolo = 6;
constexpr uint8_t kMotifNoirMarque[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t kMotifGrisMarque[8] = {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22};

// Tests the handle and the block it points to, since the code dereferences both levels.
bool PorteeValideDessin(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

// Converts a length in points to drawing units; thicknesses kept in eighths of a point are divided
// by 8 before the call.
float PtDessin(float n) { return DocToScreenF(n); }

// Drawing state of one mark: the anchor, u (one unit of the symbol size) and the line pen t.
struct TraceMarque {
  PorteeHandle staff;
  const EvenementRecord* ev;
  // Null when a mark is drawn outside a staff: a trill then gets a single wave and an arpeggio a
  // plain zigzag.
  const ObjetPortee* slot;
  // Null in the trace from which DessineMarquesPlacees builds the shared part of its key, so the
  // functions called on that trace must not read it.
  const MarqueRecord* m;
  int32_t n;
  // The type functions move x in place when the drawing is mirrored; code that needs the untouched
  // anchor, such as the frame in DessineMarque, keeps its own x.
  float x, y;
  float u;      // 1 u in drawing units
  float t;      // line thickness in eighths of a point
  int16_t size;
};

// The thickness of the horizontal lines (eighths of a point), raised to the print minimum in
// page view.
float EpaisseurLignesMarque(PorteeHandle staff) {
  // The setting counts quarter points: 3 becomes 6 eighths, or 0.75 point. A null setup and a zero
  // or negative setting also give 6. The page view minimum of 4 is half a point.
  const GraphicSetup* g = GetGraphicSetupCourant();
  float t = g != nullptr ? static_cast<float>(g->LedgerLineThickNess) * 2.0f : 6.0f;
  if (t <= 0.0f) t = 6.0f;
  if (PorteeValideDessin(staff) && IsPartitionVueModePage((*staff)->score)) t = std::max(t, 4.0f);
  return t;
}

// Leaves the pen at the second point; type 13 relies on this to continue its line from there.
void SegmentMarque(float x1, float y1, float x2, float y2) {
  IxelMoveToF(x1, y1);
  IxelLineToF(x2, y2);
}

// Same as SegmentMarque with the end given as an offset; y grows downwards, so a negative dy draws
// upwards.
void TraitMarque(float x, float y, float dx, float dy) { SegmentMarque(x, y, x + dx, y + dy); }

void CercleCadreMarque(float cx, float cy, float r) {
  const RectF rc{cx - r, cy - r, cx + r, cy + r};
  IxelFrameOvalF(&rc);
}

void CerclePleinMarque(float cx, float cy, float r) {
  const RectF rc{cx - r, cy - r, cx + r, cy + r};
  IxelPaintOvalF(&rc);
}

void GlypheMarque(int16_t code, float x, float y) {
  IxelMoveToF(x, y);
  DessineCaractereJeu(code);
}

// Needs the music font already chosen, because the width it halves is that of the current font.
void GlypheCentreMarque(int16_t code, float x, float y) {
  GlypheMarque(code, x - static_cast<float>(LargeurCaractereJeu(code)) / 2.0f, y);
}

// For signs that start at their anchor: when mirrored, the start moves left by n points, roughly
// the sign's width, so that the sign lies on the other side of the anchor.
float MiroirMarque(float x, float n) { return IsDessinMiroir() ? x - PtDessin(n) : x; }

// The dot size of the graphic settings in the units of DessinePointMarque.
float TaillePointMarque() {
  // A null setup or a scale that is not positive counts as 100, which gives 12; a scale of 150
  // gives 18.
  const GraphicSetup* g = GetGraphicSetupCourant();
  const float s = g != nullptr && g->DotScale > 0 ? g->DotScale : 100.0f;
  return s * 12.0f / 100.0f;
}

// Two strokes meet at the right, 4 u from the centre, and open to 2 u above and below y at the
// left, so the sign is 8 u wide and 4 u high around its anchor.
void AccentMarque(float x, float y, float u) {
  const float w = 8 * u, h = 2 * u;
  SegmentMarque(x + w / 2, y, x - w / 2, y - h);
  SegmentMarque(x + w / 2, y, x - w / 2, y + h);
}

void TenutoMarque(float x, float y, float u) {
  // The half length is cut to whole units so that both ends lie equally far from x: with u = 1.3,
  // 5.2 becomes 5 and the line is 10 long.
  const float e = std::trunc(4 * u);
  TraitMarque(x - e, y, 2 * e, 0);
}

// A bar 2 e wide with a stem of length e rising from its middle. Type 64 draws the same shape
// upside down with its own lines.
void BarreTMarqueDessin(float x, float y, float u) {
  const float e = std::trunc(2 * u);
  TraitMarque(x - e, y - e / 2, 2 * e, 0);
  TraitMarque(x, y - e / 2, 0, -e);
}

// The radius stays fractional: cut to whole pixels, the dot of a normal staff at 100 % would be
// 2 pixels wide, a third smaller than the music font's augmentation dot beside it.
void PointMarque(float x, float y, int16_t size) {
  // 41472 is 72 times 576. Size 72, resolution 72 and dot scale 100 give 72 * 72 * 12 / 41472 =
  // 1.5, a dot 3 units wide. The floor of 1 keeps small sizes visible. RayonMarqueGeometrique
  // repeats this formula and must follow any change here.
  const float r = std::max(1.0f, size * static_cast<float>(GetZoomResolution()) * TaillePointMarque() / 41472.0f);
  CerclePleinMarque(x, y, r);
}

// Strokes are stacked from the lowest upwards, centred near the anchor. The pen size set here is
// left as it is; DessineMarque sets its own before each mark.
void TremoloMarque(const TraceMarque& d, int32_t strokes) {
  const float x = d.x, y = d.y;
  if (PorteeValideDessin(d.staff)) {
    const bool regles = (*d.staff)->tremoloEpaisseur != 0;
    const int16_t epaisseur = regles ? (*d.staff)->tremoloEpaisseur : kEpaisseurTremolo;
    const int16_t ecart = regles ? (*d.staff)->tremoloEcart : kEcartTremolo;
    // With the default thickness 12 and size 72, e is 14.4, which makes a pen 1.8 units high at
    // resolution 72. The pen is four times as high as it is wide, so the slanted strokes look like
    // beams.
    const float e = static_cast<float>(epaisseur) * d.size / 60.0f;
    const float z = static_cast<float>(GetZoomResolution()) / 576.0f;
    IxelPenSizeF(e / 4 * z, e * z);
    for (int32_t i = 0; i < strokes; ++i) {
      const float x0 = IsDessinMiroir() ? x : x - PtDessin(4);
      // The first stroke starts 2 points lower for each stroke, then each next one goes up by
      // thickness plus gap: with the defaults at size 72, (14.4 + 12) / 8 = 3.3 points.
      const float y0 = y + PtDessin(2.0f * strokes) - PtDessin(i * (e + ecart * d.size / 36.0f) / 8.0f);
      TraitMarque(x0, y0, PtDessin(8), -PtDessin(4));
    }
    return;
  }
  // Without a staff everything is a share of one length, a third of the size: size 72 gives 24
  // points, so strokes are 12 points wide and 4.5 apart, drawn with a 2 point pen.
  const float E = PtDessin(d.size * 100.0f / 300.0f);
  IxelPenSizeF(E / 12, E / 12);
  float yi = y + strokes * 0.09375f * E;
  for (int32_t i = 0; i < strokes; ++i) {
    SegmentMarque(x - E / 4, yi, x + E / 4, yi - E / 4);
    yi -= 0.1875f * E;
  }
}

void TrilleMarque(const TraceMarque& d, int16_t accidental) {
  float x = d.x;
  float pas = PtDessin(9);
  const float vague = static_cast<float>(LargeurCaractereJeu(78));
  // Mirrored, the sign and its accidental must end at the anchor, so x first goes back by both
  // widths; the waves then run to the left of that start.
  if (IsDessinMiroir()) {
    x -= static_cast<float>(LargeurCaractereJeu(96));
    if (accidental != 0) x -= static_cast<float>(LargeurCaractereJeu(accidental));
    pas = PtDessin(7) + vague;
  }
  IxelMoveToF(x, d.y);
  DessineCaractereJeu(96);
  if (accidental != 0) DessineCaractereJeu(accidental);
  if (IsDessinMiroir()) IxelMoveToF(x - vague, d.y);
  // The wave count comes from the slot and is held between 0 and 200, so an odd stored length can
  // neither loop backwards nor run for long. Unmirrored, no move is made between glyphs: each
  // starts where the previous call left the pen.
  const int32_t vagues = d.slot != nullptr ? std::clamp<int32_t>(ExtensionTrilleSlot(d.slot), 0, 200) : 1;
  for (int32_t i = 0; i < vagues; ++i) {
    DessineCaractereJeu(78);
    if (IsDessinMiroir()) IxelMoveF(-pas - vague, 0);
  }
}

void ArpegeMarque(const TraceMarque& d) {
  const float x = d.x, y = d.y, u = d.u;
  // Without a slot there is no length to read, so three zigzags of lines stand in for the wave,
  // going 18 u down from the anchor.
  if (d.slot == nullptr) {
    float cx = x, cy = y;
    for (int32_t i = 0; i < 3; ++i) {
      TraitMarque(cx, cy, -2 * u, 3 * u);
      cx -= 2 * u;
      cy += 3 * u;
      TraitMarque(cx, cy, 2 * u, 3 * u);
      cx += 2 * u;
      cy += 3 * u;
    }
    return;
  }
  // The wave glyph is drawn and spaced for this size, so the font is chosen here whatever the
  // caller had selected, and stays selected afterwards.
  ChoisitPolice(d.staff, d.size);
  // Height of one wave: at size 72 it is 6.8 points.
  const float pas = PtDessin(68.0f * d.size / 720.0f);
  const float colonne = IsDessinMiroir() ? x - 11 * u : x + 6 * u;
  const int32_t vagues = std::clamp<int32_t>(LongueurArpegeSlot(d.slot), 0, 500);
  // Where a downward arrow goes when there are no waves; otherwise the loop leaves yL at the last
  // wave.
  float yL = y + pas;
  for (int32_t i = 1; i <= vagues; ++i) {
    // Each position is computed from y and then rounded, so rounding errors do not add up along a
    // tall arpeggio.
    yL = std::round(y + (i + 1) * pas);
    IxelMoveToF(colonne, yL);
    DessineCaractereJeu(103);
  }
  if (!FlecheArpegeSlot(d.slot)) return;
  PolyHandle poly = OpenPoly();
  // Direction 0 puts the arrow head on the anchor line, its tip 6 u above; any other value puts it
  // at the last wave, its tip 6 u below.
  if (SensFlecheArpegeSlot(d.slot) == 0) {
    MoveTo(static_cast<int16_t>(colonne), static_cast<int16_t>(y));
    LineTo(static_cast<int16_t>(colonne + 6 * u), static_cast<int16_t>(y));
    LineTo(static_cast<int16_t>(colonne + 3 * u), static_cast<int16_t>(y - 6 * u));
    LineTo(static_cast<int16_t>(colonne), static_cast<int16_t>(y));
  } else {
    MoveTo(static_cast<int16_t>(colonne - u), static_cast<int16_t>(yL));
    LineTo(static_cast<int16_t>(colonne + 5 * u), static_cast<int16_t>(yL));
    LineTo(static_cast<int16_t>(colonne + 2 * u), static_cast<int16_t>(yL + 6 * u));
    LineTo(static_cast<int16_t>(colonne - u), static_cast<int16_t>(yL));
  }
  ClosePoly();
  // The polygon belongs to this function: it is filled, then freed. OpenPoly may return null, in
  // which case the arrow is left out.
  if (poly != nullptr) {
    FillPolygon(poly, kMotifNoirMarque);
    KillPoly(poly);
  }
}

void TexteMarqueDessin(const TraceMarque& d, bool withLeader, float noteX, float noteY) {
  const char* brut = d.m->zone.texte;
  // The record's text may fill its whole field without a final zero; the copy is one byte longer
  // and zeroed, so it is always terminated.
  char texte[sizeof d.m->zone.texte + 1] = {};
  std::memcpy(texte, brut, sizeof d.m->zone.texte);
  float x = d.x, y = d.y;
  if (!withLeader) {
    if (!TexteMarqueVisible(d.staff, d.ev)) return;
    const int16_t alignement = GetOptionTexteGroupe(d.staff) != 0 ? 1 : 0;
    // The call with false as its last argument only gives the width; mirrored, the text is moved
    // left by it and then drawn by the second call.
    if (IsDessinMiroir())
      x -= DessineTexteStyleMarque(d.staff, texte, alignement, d.m->police, d.m->Face, d.m->Rotation, x, y, d.m->Size, false);
    // The drawn width is kept because the extension line starts where the text ends.
    const float w = DessineTexteStyleMarque(d.staff, texte, alignement, d.m->police, d.m->Face, d.m->Rotation, x, y,
                                            d.m->Size, true);
    DessineLigneProlongementTexte(d.staff, d.n, d.ev, x + w, y);
    return;
  }
  IxelPenSizeF(static_cast<float>(GetZoomResolution()) * d.t / 576.0f, static_cast<float>(GetZoomResolution()) * d.t / 576.0f);
  const float u = d.u;
  const float tx = x + (IsDessinMiroir() ? -9 * u : 9 * u);
  const float ty = y - TailleTexteMarque(d.staff, d.m->Size) * u / 2;
  const float w = DessineTexteStyleMarque(d.staff, texte, 0, d.m->police, d.m->Face, d.m->Rotation, tx, ty, d.m->Size, false);
  if (PorteeValideDessin(d.staff)) {
    // The leader aims at a point 0.75 of a staff space right of noteX, about the middle of the
    // head.
    const float nx = noteX + 0.75f * InterligneEcranPortee(d.staff), ny = noteY;
    const float milieu = tx + w / 2;
    float ex, ey = ty;
    bool loin;
    if (nx > milieu) {
      // The leader ends on the side of the text nearer the note. From 16 u away it stops 9 u from
      // the text and a 6 u shelf follows, leaving 3 u free; nearer, it goes straight to 3 u from
      // the right edge or 1 u from the left one.
      loin = std::hypot(tx + w - nx, ty - ny) >= 16 * u;
      ex = tx + w + (loin ? 9 * u : 3 * u);
    } else {
      loin = std::hypot(tx - nx, ty - ny) >= 16 * u;
      ex = tx - (loin ? 9 * u : u);
    }
    const float dist = std::hypot(ex - nx, ey - ny);
    const float s = InterligneEcranPortee(d.staff);
    // The start is moved from the head's middle towards the end by one staff space, so the line
    // does not cross the head: with s = 8 and dist = 40 it begins a fifth of the way along. A zero
    // distance would divide by zero, so the start then stays put.
    const float sx = dist > 0 ? nx + (ex - nx) * s / dist : nx;
    const float sy = dist > 0 ? ny + (ey - ny) * s / dist : ny;
    SegmentMarque(sx, sy, ex, ey);
    if (loin) SegmentMarque(ex, ey, ex + (ex < milieu ? 6 * u : -6 * u), ey);
  } else {
    SegmentMarque(noteX, noteY, tx, ty);
    TraitMarque(tx, ty, 6 * u, 0);
  }
  // The text comes last, at the same place and size as the call that measured it, so that the
  // leader's ends fit it.
  DessineTexteStyleMarque(d.staff, texte, 0, d.m->police, d.m->Face, d.m->Rotation, tx, ty, d.m->Size, true);
}

void ImageMarque(const TraceMarque& d) {
  ObjetGraphique* objet = nullptr;
  if (PorteeValideDessin(d.staff)) {
    const int32_t i = IndexGraphiqueParId(d.staff, d.m->zone.p.idObjet);
    if (i >= 0) objet = GetGraphiquePortee(d.staff, i);
  }
  // A picture that cannot be found, or a mark without a staff, is shown as a centred letter G, so
  // the mark still leaves something on the page.
  if (objet == nullptr) {
    const float w = static_cast<float>(CharWidth('G'));
    DessineTexteArcMarque(d.staff, "G", 3, 1, false, d.x - w / 2, d.y + PtDessin(4), d.m->Size);
    return;
  }
  Rect image{};
  // A scale that is not positive counts as 1. The resolution over 72 applies the zoom: an image
  // 100 wide with scale 0.5 at resolution 144 is drawn 100 wide.
  GetImageObjetGraphique(objet, &image);
  const float echelle = (d.m->zone.p.GraphicScale > 0.0f ? d.m->zone.p.GraphicScale : 1.0f) *
                        static_cast<float>(GetZoomResolution()) / 72.0f;
  const float w = (image.right - image.left) * echelle, h = (image.bottom - image.top) * echelle;
  const float left = IsDessinMiroir() ? d.x - w : d.x;
  const Rect r{static_cast<int16_t>(d.y), static_cast<int16_t>(left), static_cast<int16_t>(d.y + h),
               static_cast<int16_t>(left + w)};
  // The rotation is stored in the graphic object itself, so it is set before each drawing; another
  // mark using the same object may have left a different one.
  SetRotationGraphique(objet, d.m->Rotation);
  DessineObjetGraphique(&r, objet);
}

void LigneMarque(const TraceMarque& d) {
  const MarqueRecord& m = *d.m;
  // The control point and the end are stored as offsets in points from the anchor. When the staff
  // can give the line's page points, entries 2 to 5 replace all four values; the anchor stays the
  // start in both cases.
  float cx = d.x + PtDessin(m.zone.p.paire[0]), cy = d.y + PtDessin(m.zone.p.paire[1]);
  float ex = d.x + PtDessin(m.zone.p.valeurs[0]), ey = d.y + PtDessin(m.zone.p.valeurs[1]);
  int32_t page[6];
  if (PorteeValideDessin(d.staff) &&
      GetPointsLigneMarquePage(d.staff, &m, static_cast<int32_t>(d.x), static_cast<int32_t>(d.y),
                               (*(*d.staff)->score)->resolutionH, page)) {
    cx = static_cast<float>(page[2]);
    cy = static_cast<float>(page[3]);
    ex = static_cast<float>(page[4]);
    ey = static_cast<float>(page[5]);
  }
  // Without a staff the line takes its own palette colour here, over the one CouleurMarque has
  // just chosen.
  if (!PorteeValideDessin(d.staff)) PaletteForeColor(m.Color);
  // For a line, idObjet is the first argument of the curve call and not the id of a picture. The
  // tension is a percentage, and the thickness is never below one unit.
  DessineCourbeLiaison(static_cast<int16_t>(m.zone.p.idObjet), static_cast<int32_t>(d.x), static_cast<int32_t>(d.y),
                       static_cast<int32_t>(ex), static_cast<int32_t>(ey), static_cast<int32_t>(cx),
                       m.zone.p.SlideTension / 100.0f, static_cast<int32_t>(cy),
                       static_cast<int32_t>(std::max(1.0f, PtDessin(m.zone.p.SlideThickness))));
}

void AlterationMarque(const TraceMarque& d) {
  IxelMoveToF(d.x, d.y);
  // Microtonal types are the accidental's number plus 1000, so type 1012 draws accidental 12.
  // DessineSelonType checks the type before coming here.
  DessineAlteration(d.m->Type - 1000, static_cast<float>(d.size) / 72.0f);
}

// The colour of a visible mark.
RGBColor CouleurMarqueVisible(const TraceMarque& d) {
  const MarqueRecord& m = *d.m;
  // The first match wins: the groupRole 1 colour, then the mark's own colour, then the staff's
  // line colour if enabled, else black. A coloured mark on a groupRole 1 staff therefore loses its
  // own colour. Without a staff and without a colour of its own, a mark takes entry 254.
  RGBColor c{0, 0, 0};
  if (PorteeValideDessin(d.staff) && (*d.staff)->groupRole == 1) {
    GetPaletteColor(kCouleurMarqueCachee, &c);
  } else if (m.Color != 0) {
    GetPaletteColor(m.Color, &c);
  } else if (PorteeValideDessin(d.staff)) {
    const CouleurOptionPortee& s = (*d.staff)->fichier.LineColor;
    if (s.enabled) c = s.color;
  } else {
    GetPaletteColor(kCouleurMarqueSansPortee, &c);
  }
  return c;
}

void CouleurMarque(const TraceMarque& d) {
  if (d.m->IsInvisible) {
    ForeColor(kCouleurMarqueCachee);
    return;
  }
  const RGBColor c = CouleurMarqueVisible(d);
  RGBForeColor(&c);
}

// The kinds drawn with the pen's lines and ovals alone, from the anchor, the symbol size, the
// zoom, the dot size and the line thickness: each is written from a stamp once drawn.
bool MarqueGeometrique(int16_t type) {
  switch (type) {
    case 13: case 20: case 21: case 35: case 40: case 41: case 42: case 43: case 57: case 58:
    case 59: case 60: case 61: case 62: case 63: case 64: case 65: case 66: case 67: case 68:
    case 73: case 74: case 75: case 76: case 94: case 103: case 104: case 105: case 107: case 108:
    case 109:
      return true;
    default:
      return false;
  }
}

// How far a geometric mark's pixels reach from its anchor on every side: its shapes span at most
// 10 u (kinds 35, 108 and 109), then a dot or circle, the widest pen (kind 41's) and two pixels
// of antialiasing and rounding.
float RayonMarqueGeometrique(const TraceMarque& d) {
  // With one unit to the point, size 72, thickness 6 and dot scale 100, the reach is 10 + 4 + 3 +
  // 2 = 19. It depends on size and settings, not on the mark's type, so one value serves for the
  // marks of a whole event.
  const float point = std::max(1.0f, d.size * static_cast<float>(GetZoomResolution()) * TaillePointMarque() / 41472.0f);
  const float cercle = std::max(1.0f, std::trunc(PtDessin(4)));
  return 10 * std::fabs(d.u) + std::max(point, cercle) + std::fabs(PtDessin(4 * d.t / 8)) + 2;
}

// Everything a geometric mark's drawing reads besides the port's pen and colour.
struct CleMarque {
  int32_t genre;
  int32_t type, taille, tailleMarque, portee, zoom;
  float u, t, point, pt1, pt4;
};

// The key's share of the staff, the size and the zoom, the same for every mark of an event.
CleMarque CleCommuneMarque(const TraceMarque& d) {
  CleMarque c{};
  c.genre = 0x4D4B5354;  // 'MKST'
  c.taille = d.size;
  // Whether there is a staff matters because types 103 and 104 then take their radius from another
  // source.
  c.portee = PorteeValideDessin(d.staff) ? 1 : 0;
  c.zoom = GetZoomResolution();
  c.u = d.u;
  c.t = d.t;
  c.point = TaillePointMarque();
  c.pt1 = PtDessin(1);
  c.pt4 = PtDessin(4);
  return c;
}

// Adds what differs between marks; the size of the mark itself counts because types 103 and 104
// read it when there is no staff.
CleMarque CleMarqueGeometrique(const TraceMarque& d, const CleMarque& commune) {
  CleMarque c = commune;
  c.type = d.m->Type;
  c.tailleMarque = d.m->Size;
  return c;
}

// Types 1 to 50: playing techniques, ornaments and the signs above them; false for another type.
bool DessineTechniquesOrnements(TraceMarque& d) {
  const MarqueRecord& m = *d.m;
  const float u = d.u;
  // A reference, so shifts stay in d. The default case returns before any shift, and
  // DessineArticulationsSignes then starts from the original anchor.
  float& x = d.x;
  const float y = d.y;
  const int16_t taille = m.Size;
  switch (m.Type) {
    case 1: x = MiroirMarque(x, 10); DessineTexteArcMarque(d.staff, "H", m.police, m.Face, true, x, y, taille); break;
    case 2: x = MiroirMarque(x, 16); DessineTexteArcMarque(d.staff, "PO", m.police, m.Face, true, x, y, taille); break;
    case 3: x = MiroirMarque(x, 20); DessineTexteArcMarque(d.staff, "Sl", m.police, m.Face, true, x, y, taille); break;
    case 4:
      x = MiroirMarque(x, 20);
      DessineTexteArcMarque(d.staff, "sl.", m.police, m.Face, false, x, y, taille);
      SegmentMarque(x, y + 8 * u, x + 12 * u, y + 4 * u);
      break;
    case 5:
      x = MiroirMarque(x, 20);
      DessineTexteArcMarque(d.staff, "sl.", m.police, m.Face, false, x, y, taille);
      SegmentMarque(x, y + 5 * u, x + 12 * u, y + 9 * u);
      break;
    case 6: {
      CercleCadreMarque(x, y - 4 * u, 4 * u);
      const float xm = XMiroirF(x);
      DessineArcMarque(xm - 4 * u, y, xm + 4 * u, u);
      break;
    }
    case 7:
      x = MiroirMarque(x, 16);
      DessineTexteArcMarque(d.staff, "Ch", m.police, m.Face, false, x, y, taille);
      SegmentMarque(x, y + 2 * u, x + 6 * u, y + 2 * u);
      SegmentMarque(x + 6 * u, y + 2 * u, x + 6 * u, y + 10 * u);
      TraitMarque(x + 6 * u, y + 10 * u, -3 * u, -3 * u);
      TraitMarque(x + 6 * u, y + 10 * u, 3 * u, -3 * u);
      break;
    case 8: case 9: case 10:
      GlypheMarque(static_cast<int16_t>(150 + m.Type - 8), IsDessinMiroir() ? x - PtDessin(14) : x + PtDessin(2), y);
      break;
    case 11:
      // This branch sets a whole-unit pen, at least 1, and puts it back to 1 by 1 so that its
      // thickness does not last.
      PenSize(static_cast<int16_t>(std::max(1.0f, 2 * u)), static_cast<int16_t>(std::max(1.0f, 2 * u)));
      SegmentMarque(x - 2 * u, y - 2 * u, x + 2 * u, y + 2 * u);
      SegmentMarque(x + 2 * u, y - 2 * u, x - 2 * u, y + 2 * u);
      PenSize(1, 1);
      break;
    case 12:
      x = MiroirMarque(x, 20);
      DessineTexteArcMarque(d.staff, "P.M.", m.police, m.Face, false, x, y - 2 * u, taille);
      // The pattern belongs to the port and would also apply to later lines, so the full pattern
      // is set again right after this one.
      PenPat(kMotifGrisMarque);
      IxelPenSizeF(u, u);
      TraitMarque(x, y, 32 * u, 0);
      PenPat(kMotifNoirMarque);
      break;
    case 13: SegmentMarque(x - 6 * u, y, x, y + 6 * u); IxelLineToF(x + 6 * u, y); break;
    case 14: GlypheMarque(219, x - PtDessin(3), y + PtDessin(4)); break;
    case 15: GlypheMarque(178, x - PtDessin(3), y + PtDessin(4)); break;
    case 16: DessineTexteMarque(d.staff, "T", m.police, m.Face, x, y, taille); break;
    case 17: DessineTexteMarque(d.staff, "S", m.police, m.Face, x, y, taille); break;
    case 18: DessineTexteMarque(d.staff, "P", m.police, m.Face, x, y, taille); break;
    case 19: GlypheMarque(103, x + PtDessin(2) * SigneDessinMiroir(), y + PtDessin(2)); break;
    case 20:
      SegmentMarque(x - 3 * u, y, x + 3 * u, y);
      SegmentMarque(x, y - 3 * u, x, y + 3 * u);
      SegmentMarque(x - 2 * u, y - 2 * u, x + 2 * u, y + 2 * u);
      SegmentMarque(x + 2 * u, y - 2 * u, x - 2 * u, y + 2 * u);
      break;
    case 21:
      IxelMoveToF(x - 8 * u, y);
      // Even steps go down and odd ones return to y: four steps of 4 u run from x - 8 u to x + 8 u
      // and end level with the start. Type 35 does the same with six steps of 3 u.
      for (int32_t i = 0; i < 4; ++i) IxelLineToF(x - 8 * u + 4 * u * (i + 1), y + ((i % 2) == 0 ? 4 * u : 0));
      break;
    case 22: DessineTexteMarque(d.staff, "0", m.police, m.Face, x, y, taille); break;
    case 23: case 24: case 25: case 26: case 27: {
      // The digit follows from the type: 23 gives 1, 25 gives 3 and 27 gives 5.
      const char chiffre[2] = {static_cast<char>('1' + m.Type - 23), 0};
      DessineTexteMarque(d.staff, chiffre, m.police, m.Face, x, y, taille);
      break;
    }
    case 28: GlypheCentreMarque(126, x, y + PtDessin(2)); break;
    case 29: GlypheCentreMarque(249, x, y); break;
    case 30: GlypheCentreMarque(84, x, y); break;
    case 31: TrilleMarque(d, 0); break;
    case 32: TrilleMarque(d, 105); break;
    case 33: TrilleMarque(d, 73); break;
    case 34: TrilleMarque(d, 233); break;
    case 35:
      IxelMoveToF(x - 9 * u, y);
      for (int32_t i = 0; i < 6; ++i) IxelLineToF(x - 9 * u + 3 * u * (i + 1), y + ((i % 2) == 0 ? 3 * u : 0));
      break;
    case 36: GlypheCentreMarque(109, x, y + PtDessin(4)); break;
    case 37: GlypheCentreMarque(77, x, y + PtDessin(4)); break;
    case 38: GlypheCentreMarque(181, x, y + PtDessin(4)); break;
    case 39: GlypheCentreMarque(160, x, y + PtDessin(4)); break;
    case 40: case 41:
      // Type 41 is the cross of type 40 drawn with a pen four times as thick; this is the widest
      // pen that the reach of geometric marks allows for.
      if (m.Type == 41) IxelPenSizeF(PtDessin(4 * d.t / 8), PtDessin(4 * d.t / 8));
      SegmentMarque(x - 4 * u, y, x + 4 * u, y);
      SegmentMarque(x, y - 4 * u, x, y + 4 * u);
      break;
    case 42: CercleCadreMarque(x, y, 2 * u); break;
    case 43:
      TraitMarque(x - 6 * u, y, 5 * u, 0);
      TraitMarque(x - 6 * u, y, 5 * u, -3 * u);
      TraitMarque(x + 6 * u, y, -5 * u, 0);
      TraitMarque(x + 6 * u, y, -5 * u, -3 * u);
      break;
    case 44: GlypheMarque(179, x - PtDessin(4), y + PtDessin(2)); break;
    case 45: GlypheCentreMarque(148, x, y); break;
    case 46: GlypheCentreMarque(149, x, y); break;
    case 49: GlypheCentreMarque(85, x, y); break;
    case 50: GlypheCentreMarque(117, x, y + 0.5f - GetTailleJeu() / 7.0f); break;
    default: return false;
  }
  return true;
}

// Types from 51: tremolos, articulations and their pairs, fingerings, texts, lines and pictures;
// false for another type.
bool DessineArticulationsSignes(TraceMarque& d, float noteX, float noteY) {
  const MarqueRecord& m = *d.m;
  const float u = d.u;
  float& x = d.x;
  const float y = d.y;
  const int16_t taille = m.Size;
  switch (m.Type) {
    case 51: case 52: case 53: case 54: TremoloMarque(d, m.Type - 50); break;
    case 55: GlypheMarque(94, x - PtDessin(3), y + PtDessin(4)); break;
    case 56: GlypheMarque(118, x - PtDessin(3), y + PtDessin(4)); break;
    case 57: case 58: {
      const float h = std::trunc(6 * u) / 2;
      // The sign s swaps left and right: the two lines meet at the left for type 57 and at the
      // right for type 58. The base is level and the other line rises 3 u.
      const float s = m.Type == 57 ? 1.0f : -1.0f;
      SegmentMarque(x - s * h, y, x + s * h, y - 3 * u);
      SegmentMarque(x - s * h, y, x + s * h, y);
      break;
    }
    case 59: TenutoMarque(x, y, u); break;
    case 60: PointMarque(x, y, d.size); break;
    case 61: TenutoMarque(x, y - 3 * u, u); PointMarque(x, y, d.size); break;
    case 62: TenutoMarque(x, y, u); PointMarque(x, y - 2 * u, d.size); break;
    case 63: BarreTMarqueDessin(x, y, u); break;
    case 64: {
      const float e = std::trunc(2 * u);
      TraitMarque(x - e, y + e / 2, 2 * e, 0);
      TraitMarque(x, y + e / 2, 0, e);
      break;
    }
    case 65: TenutoMarque(x, y - 3 * u, u); AccentMarque(x, y + 3 * u, u); break;
    case 66: TenutoMarque(x, y + 3 * u, u); AccentMarque(x, y - 3 * u, u); break;
    case 67: PointMarque(x, y - 3 * u, d.size); AccentMarque(x, y + 3 * u, u); break;
    case 68: PointMarque(x, y + 3 * u, d.size); AccentMarque(x, y - 3 * u, u); break;
    case 69: TenutoMarque(x, y - 5 * u, u); GlypheMarque(118, x - 3 * u, y + 6 * u); break;
    case 70: TenutoMarque(x, y - 5 * u, u); GlypheMarque(94, x - 3 * u, y + 6 * u); break;
    case 71: GlypheMarque(232, x - 3 * u, y + 4 * u); break;
    case 72: GlypheMarque(172, x - PtDessin(3), y + PtDessin(4)); break;
    case 73: case 75: {
      const float b = std::trunc(2 * u);
      TraitMarque(x - b, y - 2 * u + b / 2, 2 * b, 0);
      TraitMarque(x, y - 2 * u + b / 2, 0, b);
      if (m.Type == 73) TenutoMarque(x, y + u, u);
      else AccentMarque(x, y + 3 * u, u);
      break;
    }
    case 74: TenutoMarque(x, y - 2 * u, u); BarreTMarqueDessin(x, y + u, u); break;
    case 76: BarreTMarqueDessin(x, y + 4 * u, u); AccentMarque(x, y - 2 * u, u); break;
    case 83: case 84: case 85: case 86: {
      static const char* const kDoigts[4] = {"p", "i", "m", "a"};
      DessineTexteMarque(d.staff, kDoigts[m.Type - 83], m.police, m.Face, x, y, taille);
      break;
    }
    case 87: case 88: case 89: case 90: case 91: case 92: case 93: {
      // Types 87 to 93 give the digits 0 to 6 in a circle: 90 gives 3.
      const char corde[2] = {static_cast<char>('0' + m.Type - 87), 0};
      DessineTexteCercleMarque(d.staff, corde, m.police, m.Face, x, y, taille);
      break;
    }
    case 94: AccentMarque(x, y, u); break;
    case 95: GlypheMarque(44, x, y); break;
    case 96:
      x = MiroirMarque(x, 8);
      SegmentMarque(x - u, y + 2 * u, x + 5 * u, y - 10 * u);
      SegmentMarque(x + 3 * u, y + 2 * u, x + 9 * u, y - 10 * u);
      break;
    case 97: {
      const float xp = IsDessinMiroir() ? x - PtDessin(6) : x;
      CurvePointF p[4] = {};
      p[0] = CoinCourbe(xp, y - 8 * u);
      p[1] = CoinCourbe(xp, y);
      p[2] = CoinCourbe(xp + 4 * u, y);
      p[3] = CoinCourbe(xp + 4 * u, y - 8 * u);
      // The out handle of one corner and the in handle of the next, both 4 u below, round the
      // bottom; the top pair sits just 2 units above its corners, which bends that side slightly.
      p[1].out = PointF{xp, y + 4 * u};
      p[2].in = PointF{xp + 4 * u, y + 4 * u};
      p[3].out = PointF{xp + 4 * u, y - 8 * u - 2};
      p[0].in = PointF{xp, y - 8 * u - 2};
      IxelPenSizeF(2, 2);
      IxelDrawCurvePolygonVerb(CLOSED_FRAME, p, 4);
      break;
    }
    case 98: ArpegeMarque(d); break;
    case 99: TexteMarqueDessin(d, false, noteX, noteY); break;
    case 100: TexteMarqueDessin(d, true, noteX, noteY); break;
    case 101: GlypheMarque(137, x, y + 0.5f + GetTailleJeu() / 23.0f); break;
    case 102: GlypheMarque(138, x, y + 0.5f - GetTailleJeu() / 29.0f); break;
    case 103: case 104: {
      float r = std::max(1.0f, std::trunc(PtDessin(4)));
      // Without a staff the radius comes from the mark's own size: 12 gives 4.8, cut to 4. Both
      // radii are whole and at least 1.
      if (!PorteeValideDessin(d.staff)) r = std::max(1.0f, std::trunc(m.Size * 0.4f));
      if (m.Type == 103) CercleCadreMarque(x, y, r);
      else CerclePleinMarque(x, y, r);
      break;
    }
    case 105:
      IxelPenSizeF(u, u / 8);
      TraitMarque(x - 4 * u, y - 2 * u, 0, 5 * u);
      // The sides use a pen u wide and very low; the bottom uses one 4 u high, which makes it a
      // thick bar. The third setting returns to the thin pen for the right side.
      IxelPenSizeF(u, 4 * u);
      TraitMarque(x - 4 * u, y + 3 * u, 8 * u, 0);
      IxelPenSizeF(u, u / 8);
      TraitMarque(x + 4 * u, y + 3 * u, 0, -5 * u);
      break;
    case 106: ImageMarque(d); break;
    case 107: {
      IxelPenSizeF(PtDessin(2 * d.t / 8), PtDessin(2 * d.t / 8));
      const RectF r{x - 4 * u, y - 8 * u, x + 4 * u, y};
      IxelFrameRectF(&r);
      break;
    }
    case 108:
      IxelPenSizeF(PtDessin(d.t / 8), PtDessin(d.t / 8));
      TraitMarque(x, y, 0, -10 * u);
      TraitMarque(x, y - 10 * u, -10 * u / 6, 10 * u / 4);
      TraitMarque(x, y - 10 * u, 10 * u / 6, 10 * u / 4);
      break;
    case 109:
      SegmentMarque(x, y - 10 * u, x, y);
      TraitMarque(x, y, -10 * u / 6, -10 * u / 4);
      TraitMarque(x, y, 10 * u / 6, -10 * u / 4);
      break;
    case 110: LigneMarque(d); break;
    case 111: DessineTexteMarque(d.staff, "c", m.police, m.Face, x, y, taille); break;
    case 112: {
      char texte[sizeof m.zone.texte + 1] = {};
      std::memcpy(texte, m.zone.texte, sizeof m.zone.texte);
      DessineTexteCercleMarque(d.staff, texte, m.police, m.Face, x, y, taille);
      break;
    }
    default: return false;
  }
  return true;
}

// The two switches share no type, so their order does not change the result. A type that neither
// handles and that is not microtonal draws nothing.
void DessineSelonType(TraceMarque& d, float noteX, float noteY) {
  if (DessineTechniquesOrnements(d) || DessineArticulationsSignes(d, noteX, noteY)) return;
  if (IsIdMicrotonal(d.m->Type)) AlterationMarque(d);
}

}  // namespace

void DessineMarqueTablature(PorteeHandle staff, const EvenementRecord* ev, int32_t, const MarqueRecord* mark) {
  // Draws only when the staff or the event is missing, and then treats the mark as having no
  // staff, at the port's pen position and text size. The size is clamped from 1 to 32767 before it
  // becomes 16 bits.
  if (mark == nullptr || (staff != nullptr && ev != nullptr)) return;
  float pen[2];
  GetPenF(pen);
  const int16_t size = static_cast<int16_t>(std::clamp(GetCurrentPortTextSize(), 1.0f, 32767.0f));
  DessineMarque(nullptr, 0, nullptr, mark, nullptr, pen[0], pen[1], pen[0], pen[1], size);
}

void DessineMarque(PorteeHandle staff, int32_t n, const EvenementRecord* event, const MarqueRecord* mark,
                   const ObjetPortee* slot, float noteX, float noteY, float x, float y, int16_t size) {
  if (mark == nullptr || !EstTypeMarqueValide(mark->Type)) return;
  // Size 72 makes u exactly one point; a size of zero or less falls back to it, so u is never zero
  // or negative on that account.
  if (size <= 0) size = 72;
  RGBColor avant{};
  GetForeColor(&avant);
  TraceMarque d{staff, event, slot, mark, n, x, y, PtDessin(size / 72.0f), EpaisseurLignesMarque(staff), size};
  // Pen and colour must be set before the stamp or the drawing starts, as most shapes use them
  // without setting their own. The colour is put back at the end, the pen size is not.
  IxelPenSizeF(PtDessin(d.t / 8), PtDessin(d.t / 8));
  CouleurMarque(d);
  // The key has no entry for mirroring, so mirrored marks are drawn directly each time.
  if (MarqueGeometrique(mark->Type) && !IsDessinMiroir()) {
    const CleMarque cle = CleMarqueGeometrique(d, CleCommuneMarque(d));
    IxelStamp tampon{};
    // The shapes are drawn only when the stamp asks for it; otherwise it already holds them.
    // IxelEndStamp is called in both cases to match the begin.
    if (IxelBeginStamp(&tampon, &cle, sizeof cle, x, y) == kStampDraw) DessineSelonType(d, noteX, noteY);
    IxelEndStamp(&tampon);
  } else {
    DessineSelonType(d, noteX, noteY);
  }
  if (mark->IsFramed && PorteeValideDessin(staff)) {
    LongRect r{};
    GetRectMarque(staff, mark, static_cast<int32_t>(x), static_cast<int32_t>(y), &r, slot);
    int32_t page[6];
    // For a line, the box is replaced by one built from its page points with a 4 point margin,
    // when those points can be had.
    if (mark->Type == 110 && GetPointsLigneMarquePage(staff, mark, static_cast<int32_t>(x), static_cast<int32_t>(y),
                                                      (*(*staff)->score)->resolutionH, page))
      RectPointsLigneMarque(page, static_cast<int32_t>(PtDessin(4)), &r);
    // Rect holds 16-bit values: a box beyond them would wrap to a wrong place, so its frame is
    // left out.
    const bool dedans = r.left >= -32767 && r.right <= 32767 && r.top >= -32767 && r.bottom <= 32767;
    if (dedans) {
      PenNormal();
      ForeColor(kGreenColor);
      const Rect cadre{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                       static_cast<int16_t>(r.right)};
      FrameRect(&cadre);
    }
  }
  RGBForeColor(&avant);
}

namespace {

// The geometric marks of one event, placed and waiting to be drawn together.
constexpr int32_t kMarquesGroupe = 4;
struct MarquePlacee {
  int32_t i;
  float x, y;
};

// What a mark adds to its event's stamp, after the share common to the event's marks: its kind,
// size and colour, its anchor's fractions and its whole units from the first mark's anchor.
struct CleMarqueGroupe {
  int16_t type;
  uint8_t taille, cachee;
  uint16_t rouge, vert, bleu;
  float fractionX, fractionY;
  int32_t ecartX, ecartY;
};
struct CleGroupe {
  CleMarque commune;
  CleMarqueGroupe marques[kMarquesGroupe];
};

// Applies the same size fallback and thickness as DessineMarque. The two must agree, or the key
// would describe another drawing than the one stamped.
TraceMarque TraceDe(PorteeHandle staff, int32_t n, const EvenementRecord* event, const MarqueRecord* mark,
                    const ObjetPortee* slot, float x, float y, int16_t size) {
  if (size <= 0) size = 72;
  return TraceMarque{staff, event, slot, mark, n, x, y, PtDessin(size / 72.0f), EpaisseurLignesMarque(staff), size};
}

// Draws the waiting marks in their order, as one stamp when the event's marks allow it; the pen
// and the colour are left as drawing them one by one leaves them.
void DessineMarquesPlacees(PorteeHandle staff, int32_t n, const EvenementRecord* event, int16_t slot, float noteX,
                           float noteY, int16_t taille, const MarquePlacee* placees, int32_t nb) {
  if (nb <= 0) return;
  // Reads the slot and the mark again for each call and hands the mark to DessineMarque, which
  // sets pen and colour for it.
  auto une = [&](const MarquePlacee& p) {
    const ObjetPortee* o = GetSlotPortee(staff, slot);
    const MarqueRecord* mp = o != nullptr && o->marques != nullptr ? GetMarqueListe(o->marques, p.i) : nullptr;
    if (mp != nullptr) DessineMarque(staff, n, event, mp, o, noteX, noteY, p.x, p.y, taille);
    return mp;
  };
  const ObjetPortee* o = GetSlotPortee(staff, slot);
  // A single mark needs no group key: DessineMarque makes its own stamp.
  if (nb == 1 || o == nullptr || o->marques == nullptr) {
    for (int32_t k = 0; k < nb; ++k) une(placees[k]);
    return;
  }
  CleGroupe cles;
  // The key is compared as bytes and CleMarqueGroupe has padding before its floats; clearing it
  // all first keeps stray bytes from making equal keys differ.
  std::memset(&cles, 0, sizeof cles);
  const float x0 = std::floor(placees[0].x), y0 = std::floor(placees[0].y);
  // The staff's share of the key, the same for every mark of the event.
  const TraceMarque d0 = TraceDe(staff, n, event, nullptr, o, placees[0].x, placees[0].y, taille);
  cles.commune = CleCommuneMarque(d0);
  const float dernier = d0.t;
  for (int32_t k = 0; k < nb; ++k) {
    const MarqueRecord* mp = GetMarqueListe(o->marques, placees[k].i);
    if (mp == nullptr) return;
    TraceMarque d = d0;
    d.m = mp;
    CleMarqueGroupe& c = cles.marques[k];
    c.type = mp->Type;
    c.taille = mp->Size;
    // A hidden mark leaves its colour at zero, as would a black one; this flag tells the two
    // apart.
    c.cachee = mp->IsInvisible ? 1 : 0;
    if (!mp->IsInvisible) {
      const RGBColor rgb = CouleurMarqueVisible(d);
      c.rouge = rgb.red;
      c.vert = rgb.green;
      c.bleu = rgb.blue;
    }
    const float fx = std::floor(placees[k].x), fy = std::floor(placees[k].y);
    // Fractions and whole distances are kept apart so that moving the event by whole units gives
    // the same key. With anchors at 100.25 and 107.75, the fractions are 0.25 and 0.75 and the
    // distances 0 and 7; moved to 300.25 and 307.75, nothing changes.
    c.fractionX = placees[k].x - fx;
    c.fractionY = placees[k].y - fy;
    c.ecartX = static_cast<int32_t>(fx - x0);
    c.ecartY = static_cast<int32_t>(fy - y0);
  }
  RGBColor avant{};
  GetForeColor(&avant);
  IxelStamp tampon{};
  // Only the entries in use are passed, so keys for two and three marks differ in length.
  const int32_t octets = static_cast<int32_t>(offsetof(CleGroupe, marques) + sizeof(CleMarqueGroupe) * nb);
  if (IxelBeginStamp(&tampon, &cles, octets, placees[0].x, placees[0].y) == kStampDraw) {
    for (int32_t k = 0; k < nb; ++k) une(placees[k]);
    IxelEndStamp(&tampon);
  } else {
    IxelEndStamp(&tampon);
    RGBForeColor(&avant);
  }
  // Some kinds leave a wider or narrower pen behind; setting the line thickness here makes a drawn
  // group and a stamped one leave the same pen.
  IxelPenSizeF(PtDessin(dernier / 8), PtDessin(dernier / 8));
}

}  // namespace

float RayonDessinMarque(PorteeHandle staff, const MarqueRecord* mark) {
  // Returns -1 when no reach can be given: no staff, no mark, a kind that is not geometric, or a
  // framed mark, whose box the reach does not cover. The anchor is given as 0, 0 because the reach
  // does not depend on it.
  if (!PorteeValideDessin(staff) || mark == nullptr || !MarqueGeometrique(mark->Type) || mark->IsFramed) return -1;
  return RayonMarqueGeometrique(TraceDe(staff, 0, nullptr, mark, nullptr, 0, 0, TailleMusiquePortee(staff)));
}

void DessineMarquesEvenement(PorteeHandle staff, int32_t n, const EvenementRecord* event, bool onTablature,
                             int16_t slot, float x, float y) {
  if (slot < 0 || !PorteeValideDessin(staff)) return;
  const ObjetPortee* o = GetSlotPortee(staff, slot);
  if (o == nullptr || o->libre || o->marques == nullptr || *o->marques == nullptr) return;
  const int32_t nb = NbMarques(o->marques);
  if (nb <= 0) return;
  // The records' first lines, asked for together: each record is long and seldom in the cache.
  for (int32_t i = 0; i < std::min(nb, kMarquesGroupe); ++i) {
    const char* m = reinterpret_cast<const char*>(reinterpret_cast<const MarqueRecord*>(*o->marques) + i);
    __builtin_prefetch(m);
    __builtin_prefetch(m + offsetof(MarqueRecord, IsFramed));
  }
  const bool cachees = MontreMarquesInvisibles((*staff)->score);
  const int16_t taille = static_cast<int16_t>(TailleMusiquePortee(staff));
  // A percentage applied only to the font: size 60 at 75 selects 45, while DessineMarque still
  // gets 60.
  const int32_t echelle = event != nullptr ? EchelleSymbole(*event) : 100;
  // Ends the event's mark session on every way out of the function, including the loop's breaks;
  // it is destroyed only after the last waiting marks are drawn.
  struct Memo {
    Memo(PorteeHandle s, const EvenementRecord* e, int32_t k) { DebutMarquesEvenement(s, e, k); }
    ~Memo() { FinMarquesEvenement(); }
  } memo(staff, event, n);
  // Geometric marks wait, placed, to be drawn together before any other mark and at the end.
  MarquePlacee placees[kMarquesGroupe];
  int32_t attente = 0;
  // The count limit guarantees room in placees; an event with five marks draws each of them at
  // once.
  const bool groupe = nb <= kMarquesGroupe && !IsDessinMiroir();
  // Set when a mark was queued or left out without choosing the font, so that the port still ends
  // with the event's font.
  bool policeApres = false;
  float rayon = -1;  // the geometric marks' reach, found at the first
  RectF clip{};
  // The clip box is read only when this is true; without it, geometric marks are queued with no
  // test.
  const bool avecClip = groupe && !onTablature && IxelDrawClipBox(&clip);
  for (int32_t i = 0; i < nb; ++i) {
    o = GetSlotPortee(staff, slot);
    if (o == nullptr || o->marques == nullptr) break;
    // Drawing changes neither the slot nor its marks: both are read in place.
    const MarqueRecord* mp = GetMarqueListe(o->marques, i);
    if (mp == nullptr) break;
    if (mp->IsInvisible && !cachees) continue;
    const bool geometrique = avecClip && MarqueGeometrique(mp->Type) && !mp->IsFramed;
    if (geometrique) {
      // Its anchor lies within a head's width and its offset (and 8 points) of the note: one that
      // cannot come near the clip across is left out before it is placed.
      if (rayon < 0) rayon = RayonMarqueGeometrique(TraceDe(staff, n, event, mp, o, x, y, taille));
      // The offset part works in tenths: an XOffset of 5 gives (50 + 80) / 10 = 13 points. The
      // test must stay generous, as it runs before the real position is known, and a mark it
      // rejects is never placed.
      const float loin = std::fabs(LargeurTeteEcranPortee(staff)) +
                         std::fabs(PtDessin(static_cast<float>(10 * std::abs(mp->XOffset) + 80))) / 10 + 1 + rayon;
      if (x + loin < clip.left || x - loin >= clip.right) {
        policeApres = true;
        continue;
      }
    }
    float ax = x, ay = y;
    if (!PositionMarqueEvenement(kUnitesDessin, staff, event, n, i, x, y, onTablature, &ax, &ay, slot)) continue;
    ax = XMiroirF(ax);
    // A waiting mark draws no text or glyph: the event's font is chosen before a mark drawn at
    // once and after the last waiting one (placing a mark measures in the shared offscreen).
    if (groupe && !onTablature && MarqueGeometrique(mp->Type) && !mp->IsFramed) {
      // One wholly outside the drawing clip would write nothing: it is left out.
      if (!geometrique || !IxelRectOutsideClipBox(clip, ax - rayon, ay - rayon, ax + rayon, ay + rayon))
        placees[attente++] = MarquePlacee{i, ax, ay};
      // Holds for a mark outside the clip too, so the font left behind does not depend on what was
      // visible.
      policeApres = true;
      continue;
    }
    ChoisitPolice(staff, static_cast<int16_t>(taille * echelle / 100));
    policeApres = false;
    // Slot and mark live in handle blocks, which may move, so their pointers are fetched again
    // after the calls above.
    o = GetSlotPortee(staff, slot);
    mp = o != nullptr && o->marques != nullptr ? GetMarqueListe(o->marques, i) : nullptr;
    if (mp == nullptr) break;
    // Reached by geometric marks on tablature, which are queued only after the font has been
    // chosen.
    if (groupe && MarqueGeometrique(mp->Type) && !mp->IsFramed) {
      placees[attente++] = MarquePlacee{i, ax, ay};
      continue;
    }
    // Earlier geometric marks go down first, which keeps the list's order where marks overlap: for
    // a dot, a text and an accent, the dot is drawn before the text and the accent after the loop.
    DessineMarquesPlacees(staff, n, event, slot, x, y, taille, placees, attente);
    attente = 0;
    DessineMarque(staff, n, event, mp, o, x, y, ax, ay, taille);
  }
  if (policeApres) ChoisitPolice(staff, static_cast<int16_t>(taille * echelle / 100));
  // Draws what is still waiting after the loop or a break; with an empty queue it returns at once.
  DessineMarquesPlacees(staff, n, event, slot, x, y, taille, placees, attente);
}
