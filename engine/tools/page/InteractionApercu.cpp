/*
 * Converts between page units and the units of an on-screen page preview, draws handles and frames
 * there, and turns mouse actions into changes of layout, bar widths, titles and page objects.
 * InteractionApercuPage is the entry point: it prepares the score for page rendering, then draws,
 * tests the hover or handles a click. A GeometrieApercu built from the page setup and the paper
 * factors carries the mapping through every step. The same handle lists serve drawing and hit
 * testing, so both must be built from the same geometry. Drags report their release in preview
 * units, which the Applique and Deplace functions map back to page units before storing anything.
 */
#include "engine/tools/page/InteractionApercu.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Impression.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Observateurs.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelDrag.h"

namespace {

// With these defaults the paper factors stay at 1, coordinates pass through unchanged and the page
// options menu entry reports that nothing was changed.
const RappelsApercu kDefauts = {
    .facteursPapier = [](DocumentPartition*, float*, float*) { return false; },
    .apercuVersFenetre = [](Rect*) {},
    .apercuVersFenetrePoint = [](Point*) {},
    .fenetreVersApercu = [](Point*) {},
    .optionsPage = [](DocumentPartition*, PageSetup*) { return false; },
};
// Stays across resets: installed once by the shell.
RappelsApercu gRappels = kDefauts;

// Resizing stops here, so an object cannot be shrunk to nothing or turned inside out.
constexpr int32_t kTailleMinObjet = 8;  // page units
constexpr int16_t kCoinRedimension = 8;  // preview units

// The bounds are symmetric, so a result can be negated and still fit in 16 bits.
int16_t Borne16(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32767L, 32767L)); }

// Turns a mouse distance in preview units into page units with a ratio from Ratios. A ratio of 0
// yields 0.
int32_t Mise(int32_t units, float ratio) {
  return static_cast<int32_t>(std::lround(static_cast<double>(units) * static_cast<double>(ratio)));
}

// The sum is formed in 32 bits and then clamped: 32760 + 20 gives 32767 instead of wrapping to a
// negative coordinate.
int16_t Ajoute16(int32_t a, int32_t b) { return static_cast<int16_t>(std::clamp(a + b, -32767, 32767)); }

// The right and bottom edges are excluded, so a point on the shared edge of two adjacent
// rectangles belongs to one of them only.
bool Dans(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// With `inverse` the frame is drawn in XOR, so drawing the same rectangle a second time erases it;
// the tracking loops depend on that. The caller's pen state is restored in both modes.
void Cadre(const Rect& r, bool inverse) {
  PenState avant;
  GetPenState(&avant);
  PenNormal();
  if (inverse) {
    PenSize(2, 2);
    PenMode(kModePatXor);
  } else {
    PenPatGray();
  }
  FrameRect(&r);
  SetPenState(&avant);
}

// Page units per preview unit of the object shown in `cadre`.
void Ratios(const ObjetGraphiquePage* o, const Rect& cadre, float* h, float* v) {
  // A frame 400 page units wide shown 100 units wide gives 4.0. An empty preview side gives 0
  // rather than a division by zero, and a drag along that side then adds no distance.
  int32_t lh = cadre.right - cadre.left, lv = cadre.bottom - cadre.top;
  *h = lh > 0 ? static_cast<float>(o->frame.right - o->frame.left) / static_cast<float>(lh) : 0.0f;
  *v = lv > 0 ? static_cast<float>(o->frame.bottom - o->frame.top) / static_cast<float>(lv) : 0.0f;
}

// Follows the mouse from `depart` with an inverted rectangle on the object's frame grown to
// the mouse; the distance of the release.
void SuitRedimension(const Rect& cadre, Point depart, int32_t* dh, int32_t* dv) {
  // `dernier` holds the last point read while the button was down, and the distance is measured to
  // it. If the button is already up, the loop never runs and both distances are 0.
  Point p = depart, dernier = depart;
  bool dessine = false;
  Rect trace = cadre;
  while (StillDownWait(&p)) {
    // The previous outline has to be erased before `trace` changes, because XOR only removes a
    // rectangle with the same coordinates.
    if (dessine) Cadre(trace, true);
    // Each outline is computed from the untouched `cadre` and the total distance, so clamping in
    // one step does not accumulate in the next.
    trace.right = Ajoute16(cadre.right, p.h - depart.h);
    trace.bottom = Ajoute16(cadre.bottom, p.v - depart.v);
    Cadre(trace, true);
    dessine = true;
    dernier = p;
  }
  // Removes the outline still on screen; without a drawn outline this call would leave one behind.
  if (dessine) Cadre(trace, true);
  *dh = dernier.h - depart.h;
  *dv = dernier.v - depart.v;
}

// A line across the preview (vertical, or horizontal) follows the mouse until the release;
// the release.
Point SuitLigne(const Rect& preview, Point depart, bool verticale) {
  Point p = depart, dernier = depart;
  bool dessine = false;
  // Draws in XOR over the full height or width of the preview, so a second call with the same
  // point removes the line.
  auto ligne = [&preview, verticale](Point at) {
    PenState avant;
    GetPenState(&avant);
    PenNormal();
    PenSize(2, 2);
    PenMode(kModePatXor);
    if (verticale) {
      MoveTo(at.h, preview.top);
      LineTo(at.h, preview.bottom);
    } else {
      MoveTo(preview.left, at.v);
      LineTo(preview.right, at.v);
    }
    SetPenState(&avant);
  };
  while (StillDownWait(&p)) {
    // Erase at the old point first, then move `dernier` on; the other order would leave a trail of
    // lines.
    if (dessine) ligne(dernier);
    dernier = p;
    ligne(dernier);
    dessine = true;
  }
  if (dessine) ligne(dernier);
  return dernier;
}

// A setup of kind 0 answers for itself. For another kind, or a null setup, the document's setup 0
// is requested through the observers, and the answer is false when it cannot be supplied.
bool JustifieMesures(DocumentPartition* doc, const PageSetup* setup) {
  if (setup != nullptr && setup->kind == 0) return setup->JustifyBars != 0;
  PageSetup principal{};
  return Observateurs().reglagesPageDocument(doc, 0, &principal) && principal.JustifyBars;
}

// The two indent handles' points (preview units) of a system.
void PointsRetraits(const GeometrieApercu* g, const ItemMiseEnPage* system, Point* gauche, Point* droite) {
  const Rect r = RectPageVersApercu(g, &system->frame);
  // Both handles sit halfway down the system's frame. Point lists its vertical coordinate first,
  // hence `milieu` before the edge.
  const int16_t milieu = static_cast<int16_t>((r.top + r.bottom) / 2);
  *gauche = Point{milieu, r.left};
  *droite = Point{milieu, r.right};
}

}  // namespace

void InstalleRappelsApercu(const RappelsApercu& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
TableHooks TableRappelsApercu() { return {"RappelsApercu", &gRappels, &kDefauts, sizeof(RappelsApercu)}; }

// Scales that are zero or negative become 1, since the conversions divide by them. A null preview
// leaves an empty rectangle at 0,0, and the paper factors start at 1.
GeometrieApercu GeometrieApercuPage(const PageSetup* setup, Point origin, const Rect* preview, float xScale,
                                    float yScale) {
  GeometrieApercu g{};
  g.scale = setup != nullptr && setup->Scale > 0.0f ? setup->Scale : 1.0f;
  g.origin = origin;
  if (preview != nullptr) g.preview = *preview;
  g.xScale = xScale > 0.0f ? xScale : 1.0f;
  g.yScale = yScale > 0.0f ? yScale : 1.0f;
  g.paperX = g.paperY = 1.0f;
  return g;
}

// Both paper factors must be positive to be taken over; otherwise the two stay at 1, so one axis
// is never corrected without the other.
GeometrieApercu GeometrieApercuDocument(DocumentPartition* doc, const PageSetup* setup, Point origin,
                                        const Rect* preview, float xScale, float yScale) {
  GeometrieApercu g = GeometrieApercuPage(setup, origin, preview, xScale, yScale);
  float fx = 1.0f, fy = 1.0f;
  if (doc != nullptr && gRappels.facteursPapier(doc, &fx, &fy) && fx > 0.0f && fy > 0.0f) {
    g.paperX = fx;
    g.paperY = fy;
  }
  return g;
}

namespace {

// Repeats the check for a geometry filled in elsewhere, where a zero factor would end up as a
// divisor.
double FacteurX(const GeometrieApercu* g) { return g->paperX > 0.0f ? g->paperX : 1.0; }
double FacteurY(const GeometrieApercu* g) { return g->paperY > 0.0f ? g->paperY : 1.0; }

// With paper factor 1, scale 0.5, origin 20, xScale 2 and preview.left 10, a page x of 200 gives
// (200 * 0.5 - 20) / 2 + 10 = 50. PointApercuVersPage undoes these steps in reverse order, so the
// two formulas must change together.
int16_t HApercu(const GeometrieApercu* g, double x) {
  return Borne16((x / FacteurX(g) * g->scale - g->origin.h) / g->xScale + g->preview.left);
}
int16_t VApercu(const GeometrieApercu* g, double y) {
  return Borne16((y / FacteurY(g) * g->scale - g->origin.v) / g->yScale + g->preview.top);
}

}  // namespace

// The installed hook has the last word on the rectangle, after the page mapping. A null argument
// gives an empty rectangle.
Rect RectPageVersApercu(const GeometrieApercu* g, const Rect* page) {
  if (g == nullptr || page == nullptr) return Rect{0, 0, 0, 0};
  Rect r{VApercu(g, page->top), HApercu(g, page->left), VApercu(g, page->bottom), HApercu(g, page->right)};
  gRappels.apercuVersFenetre(&r);
  return r;
}

Point PointPageVersApercu(const GeometrieApercu* g, int32_t x, int32_t y) {
  if (g == nullptr) return Point{0, 0};
  Point p{VApercu(g, y), HApercu(g, x)};
  gRappels.apercuVersFenetrePoint(&p);
  return p;
}

// The hook runs first here because it runs last on the way out. Results stay unrounded so that
// callers can subtract two of them before rounding. Either output may be null; with a null
// geometry the outputs are left untouched, which is why callers initialise theirs.
void PointApercuVersPage(const GeometrieApercu* g, Point p, double* x, double* y) {
  if (g == nullptr) return;
  gRappels.fenetreVersApercu(&p);
  if (x != nullptr) *x = ((p.h - g->preview.left) * static_cast<double>(g->xScale) + g->origin.h) / g->scale * FacteurX(g);
  if (y != nullptr) *y = ((p.v - g->preview.top) * static_cast<double>(g->yScale) + g->origin.v) / g->scale * FacteurY(g);
}

// `pageRect` goes in as page units and comes back as the preview rectangle that was framed. An
// empty or null rectangle is neither drawn nor changed.
void EncadreRectApercu(DocumentPartition* doc, const PageSetup* setup, Rect* pageRect, Point origin,
                       const Rect* preview, float xScale, float yScale) {
  if (pageRect == nullptr || EmptyRect(pageRect)) return;
  GeometrieApercu g = GeometrieApercuDocument(doc, setup, origin, preview, xScale, yScale);
  *pageRect = RectPageVersApercu(&g, pageRect);
  Cadre(*pageRect, false);
}

void EncadreObjetsGraphiquesApercu(DocumentPartition* doc, int16_t page, const PageSetup* setup, Point origin,
                                   const Rect* preview, float xScale, float yScale) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  // Pages are counted from 1 by the callers and from 0 in the layout table.
  int32_t n = NbItemsPage(score, page - 1);
  for (int32_t i = 0; i < n; i++) {
    const ItemMiseEnPage* it = GetItemPage(score, page - 1, i);
    if (it == nullptr || it->kind != ItemObjetGraphique) continue;
    // A copy is needed, since EncadreRectApercu overwrites the rectangle it receives and would
    // otherwise alter the layout item.
    Rect r = it->frame;
    EncadreRectApercu(doc, setup, &r, origin, preview, xScale, yScale);
  }
}

// `deplacement` packs two signed 16-bit distances, vertical in the high half and horizontal in the
// low half. 0x0005FFFE means 5 down and 2 to the left; with both ratios at 2.0 that becomes 10 and
// -4 page units. A vanished object yields kApercuArret, a cancelled or null move kApercuInchange.
int32_t DeplaceObjetApercu(PartitionHandle score, int32_t index, int32_t deplacement, float ratioH,
                           float ratioV) {
  ObjetGraphiquePage* o = GetObjetGraphique(score, index);
  if (o == nullptr) return kApercuArret;
  // The cancel value has to be tested before unpacking, or its two halves would be read as a real
  // distance.
  if (deplacement == kGlisserAnnule) return kApercuInchange;
  int32_t dh = Mise(static_cast<int16_t>(deplacement & 0xFFFF), ratioH);
  int32_t dv = Mise(static_cast<int16_t>((deplacement >> 16) & 0xFFFF), ratioV);
  // An object anchored to the far edge stores its distance from it: a move that way lowers it.
  if (o->anchors & AncrageDroite) dh = -dh;
  if (o->anchors & AncrageBas) dv = -dv;
  if (dh == 0 && dv == 0) return kApercuInchange;
  // Opposite edges receive the same distance, so the object moves without being resized.
  o->frame.left = Ajoute16(o->frame.left, dh);
  o->frame.right = Ajoute16(o->frame.right, dh);
  o->frame.top = Ajoute16(o->frame.top, dv);
  o->frame.bottom = Ajoute16(o->frame.bottom, dv);
  return kApercuModifie;
}

// The top left corner stays in place and only the right and bottom edges move. With left 100,
// right 150, `dh` -30 and a ratio of 2.0, the right edge would land on 90 and is held at 108. The
// minimum itself is capped at 32767 to fit the frame's 16 bits.
int32_t RedimensionneObjetApercu(PartitionHandle score, int32_t index, int32_t dh, int32_t dv, float ratioH,
                                 float ratioV) {
  ObjetGraphiquePage* o = GetObjetGraphique(score, index);
  if (o == nullptr) return kApercuArret;
  Rect avant = o->frame;
  o->frame.right = static_cast<int16_t>(
      std::max<int32_t>(Ajoute16(o->frame.right, Mise(dh, ratioH)), std::min(o->frame.left + kTailleMinObjet, 32767)));
  o->frame.bottom = static_cast<int16_t>(
      std::max<int32_t>(Ajoute16(o->frame.bottom, Mise(dv, ratioV)), std::min(o->frame.top + kTailleMinObjet, 32767)));
  // Compares the edges rather than the distances, so a drag that the limits cancel out counts as
  // no change.
  return avant.right == o->frame.right && avant.bottom == o->frame.bottom ? kApercuInchange : kApercuModifie;
}

namespace {

bool EstTitre(uint32_t kind) { return kind == ItemTitre || kind == ItemCompositeur || kind == ItemRemarques; }

// Gives null for a missing score, line or staff table and for a staff number outside
// 0..staffCount-1, as a line may refer to a staff that does not exist. Callers take null as
// nothing to show or change.
PorteeHandle PorteeLigne(PartitionHandle score, const LignePorteeMiseEnPage* l) {
  if (score == nullptr || l == nullptr || (*score)->staves == nullptr) return nullptr;
  if (l->staff < 0 || l->staff >= (*score)->staffCount) return nullptr;
  return (*score)->staves[l->staff];
}

// Holds back the score's pending recomputations while its bars are read.
struct SansRecalculs {
  PartitionHandle score;
  uint16_t avant;
  // The score must not be null, since its flags are read at once. The flags are zero for as long
  // as this object lives.
  explicit SansRecalculs(PartitionHandle s) : score(s), avant((*s)->recalcPending) { (*s)->recalcPending = 0; }
  // The saved flags are merged, not written over the current ones, so requests raised in the
  // meantime survive: 0x1 saved and 0x4 raised since leave 0x5.
  ~SansRecalculs() { (*score)->recalcPending = static_cast<uint16_t>((*score)->recalcPending | avant); }
  SansRecalculs(const SansRecalculs&) = delete;
  SansRecalculs& operator=(const SansRecalculs&) = delete;
};

// Bar handles hang below their point and react 4 units to either side of it and 9 down. The others
// start at their point and react 5 units to the right and 4 up and down, matching icons drawn from
// 4 units above. The test needs the bar handle codes to stay consecutive.
bool Touche(Point mouse, const PoigneeApercu& p) {
  if (p.code >= kPoigneeFinMesure && p.code <= kPoigneeDecalageNotes)
    return mouse.h >= p.point.h - 4 && mouse.h <= p.point.h + 4 && mouse.v >= p.point.v && mouse.v <= p.point.v + 9;
  return mouse.h >= p.point.h && mouse.h <= p.point.h + 5 && mouse.v >= p.point.v - 4 && mouse.v <= p.point.v + 4;
}

// x of a bar position (table units) on the page: from the system's left, or from its right
// end under mirrored drawing.
int32_t XBarre(const ItemMiseEnPage* system, int32_t x, int32_t x0, bool miroir) {
  // With the system's left at 50, its right at 600 and `x0` at 1000, a table position of 1200
  // lands on 250, or on 400 when mirrored.
  return miroir ? system->frame.right - (x - x0) : system->frame.left + (x - x0);
}

// Each bar takes three handles, so this is room for 512 bars of one system.
constexpr int32_t kMaxPoigneesMesures = 3 * 512;

}  // namespace

// Writes the handles of one staff line and returns their number. `out` must have room for nine: up
// to five for the text and tablature lines, two for the spacing above and below, and two for the
// indents. A new kind of handle means enlarging the arrays in both callers. Without a valid staff
// the result is 0.
int32_t PoigneesLigneApercu(DocumentPartition* doc, const PageSetup* setup, const ItemMiseEnPage* system,
                            int32_t line, bool firstLine, const GeometrieApercu* g, PoigneeApercu* out) {
  if (doc == nullptr || system == nullptr || g == nullptr || out == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  const LignePorteeMiseEnPage* l = GetLigneItem(system, line);
  PorteeHandle staff = PorteeLigne(score, l);
  if (staff == nullptr) return 0;
  const PorteeRecord* s = *staff;
  TablatureRecord** partie = GetPartStaffRecord(staff);
  const int32_t haut = l->area.top, x = system->frame.left;
  int32_t n = 0;
  auto ajoute = [&](int16_t code, int16_t icon, int32_t y) {
    // A bar of -1 marks a handle that belongs to no bar.
    out[n++] = PoigneeApercu{code, icon, PointPageVersApercu(g, x, y), -1};
  };
  // A tablature staff gets the base line handle only when its part record also shows notation.
  if (s->kind != TypePorteeTablature || (partie != nullptr && ((*partie)->flags & DrapeauTablatureNotation)))
    ajoute(kPoigneeLigneBase, 96, haut + DocToScreen(l->baseLine));
  if (s->secondTextLine) ajoute(kPoigneeAccords, 125, haut + DocToScreen(l->chordLine));
  if (partie != nullptr) ajoute(kPoigneeTablature, 127, haut + DocToScreen(l->tablatureOffset));
  if (s->lyricsFlag) ajoute(kPoigneeParoles, 124, haut + DocToScreen(l->lyricsLine));
  if (s->barNumbering.type != 0) ajoute(kPoigneeNumeros, 126, haut + DocToScreen(l->barNumbersLine));
  if (firstLine) ajoute(kPoigneeEspaceHaut, 85, haut);
  // Added without a condition, so a line with a valid staff never returns 0; TestePoigneesPortee
  // relies on this to recognise a system without staff lines.
  ajoute(kPoigneeEspaceBas, 85, l->area.bottom);
  // Indents belong to the system as a whole, so only its first line carries them. The right one
  // appears only when bars are justified.
  if (firstLine) {
    Point gauche, droite;
    PointsRetraits(g, system, &gauche, &droite);
    out[n++] = PoigneeApercu{kPoigneeRetraitGauche, 336, gauche, -1};
    if (JustifieMesures(doc, setup)) out[n++] = PoigneeApercu{kPoigneeFinDroite, 336, droite, -1};
  }
  return n;
}

// Bar handles stand along the bottom of the system's frame. Their order in `out` matters, because
// hit testing takes the first match: where handles overlap, the note offset wins over the end
// space, and that over the bar's end.
int32_t PoigneesMesuresApercu(PartitionHandle score, const ItemMiseEnPage* system, const GeometrieApercu* g,
                              PoigneeApercu* out, int32_t room) {
  if (score == nullptr || system == nullptr || g == nullptr || out == nullptr) return 0;
  SansRecalculs attente(score);
  const bool miroir = IsDessinMiroir();
  // Bar positions run on through the whole score; subtracting the first bar's start makes them
  // relative to the system.
  const int32_t x0 = GetXDebutMesure(score, system->firstMeasure);
  const int32_t y = system->frame.bottom;
  int32_t n = 0;
  // Bars are added whole: once fewer than three places remain the loop stops, and the remaining
  // bars get no handles.
  for (int32_t m = system->firstMeasure; m < system->endMeasure && n + 3 <= room; ++m) {
    const int32_t fin = GetXDebutMesure(score, m) + GetLargeurMesure(score, m);
    const int16_t bar = static_cast<int16_t>(m);
    out[n++] = PoigneeApercu{kPoigneeDecalageNotes, 87,
                             PointPageVersApercu(g, XBarre(system, GetXDebutNotesMesure(score, m), x0, miroir), y), bar};
    out[n++] = PoigneeApercu{kPoigneeEspaceFinMesure, 87,
                             PointPageVersApercu(g, XBarre(system, fin - GetEspaceFinMesure(score, m), x0, miroir), y),
                             bar};
    out[n++] = PoigneeApercu{kPoigneeFinMesure, 86, PointPageVersApercu(g, XBarre(system, fin, x0, miroir), y), bar};
  }
  return n;
}

void DessinePoigneesApercu(DocumentPartition* doc, int16_t page, const PageSetup* setup, Point origin,
                           const Rect* preview, float xScale, float yScale) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const GeometrieApercu g = GeometrieApercuDocument(doc, setup, origin, preview, xScale, yScale);
  // Allocated once and reused for each system on the page.
  std::vector<PoigneeApercu> mesures(kMaxPoigneesMesures);
  int32_t n = NbItemsPage(score, page - 1);
  for (int32_t i = 0; i < n; i++) {
    const ItemMiseEnPage* it = GetItemPage(score, page - 1, i);
    if (it == nullptr || it->kind != ItemSysteme) continue;
    PoigneeApercu ligne[9];
    const int32_t lignes = NbLignesItem(it);
    for (int32_t k = 0; k < lignes; ++k) {
      const int32_t nb = PoigneesLigneApercu(doc, setup, it, k, k == 0, &g, ligne);
      for (int32_t j = 0; j < nb; ++j)
        DessineIcone32(ligne[j].icon, ligne[j].point.h, static_cast<int16_t>(ligne[j].point.v - 4));
    }
    if (lignes == 0) {  // a system without staff lines keeps its indent handles
      Point gauche, droite;
      PointsRetraits(&g, it, &gauche, &droite);
      DessineIcone32(336, gauche.h, static_cast<int16_t>(gauche.v - 4));
      if (JustifieMesures(doc, setup)) DessineIcone32(336, droite.h, static_cast<int16_t>(droite.v - 4));
    }
    const int32_t nb = PoigneesMesuresApercu(score, it, &g, mesures.data(), kMaxPoigneesMesures);
    for (int32_t j = 0; j < nb; ++j) {
      const PoigneeApercu& p = mesures[static_cast<size_t>(j)];
      // The bar end icon is shifted 4 units left to centre it on its point; the two other bar
      // icons start at theirs.
      DessineIcone32(p.icon, static_cast<int16_t>(p.code == kPoigneeFinMesure ? p.point.h - 4 : p.point.h), p.point.v);
    }
  }
}

// Returns the code of the first handle under the mouse, in the order PoigneesLigneApercu lists
// them, or 0. Since 0 means no hit, no handle may use it as its code.
int16_t TestePoigneesPortee(DocumentPartition* doc, Point mouse, const ItemMiseEnPage* system, int32_t line,
                            const PageSetup* setup, Point origin, float xScale, float yScale, const Rect* preview,
                            bool firstLine) {
  if (doc == nullptr || system == nullptr) return 0;
  const GeometrieApercu g = GeometrieApercuDocument(doc, setup, origin, preview, xScale, yScale);
  PoigneeApercu poignees[9];
  const int32_t n = PoigneesLigneApercu(doc, setup, system, line, firstLine, &g, poignees);
  for (int32_t i = 0; i < n; ++i)
    if (Touche(mouse, poignees[i])) return poignees[i].code;
  if (n == 0 && firstLine) {  // a system without staff lines keeps its indent handles
    Point gauche, droite;
    PointsRetraits(&g, system, &gauche, &droite);
    if (Touche(mouse, PoigneeApercu{kPoigneeRetraitGauche, 336, gauche, -1})) return kPoigneeRetraitGauche;
    if (Touche(mouse, PoigneeApercu{kPoigneeFinDroite, 336, droite, -1}) && JustifieMesures(doc, setup))
      return kPoigneeFinDroite;
  }
  return 0;
}

// `bar` is written only on a hit, so the caller's initial value tells it whether a bar handle was
// found.
int16_t TestePoigneesMesures(PartitionHandle score, Point mouse, const ItemMiseEnPage* system, const PageSetup* setup,
                             Point origin, const Rect* preview, float xScale, float yScale, int16_t* bar) {
  if (score == nullptr || system == nullptr) return 0;
  DocumentPartition* doc = (*score)->document;
  const GeometrieApercu g = GeometrieApercuDocument(doc, setup, origin, preview, xScale, yScale);
  std::vector<PoigneeApercu> poignees(kMaxPoigneesMesures);
  const int32_t n = PoigneesMesuresApercu(score, system, &g, poignees.data(), kMaxPoigneesMesures);
  for (int32_t i = 0; i < n; ++i) {
    const PoigneeApercu& p = poignees[static_cast<size_t>(i)];
    if (!Touche(mouse, p)) continue;
    if (bar != nullptr) *bar = p.bar;
    return p.code;
  }
  return 0;
}

// Stores a staff handle's release as a bar event on one staff or on all of them. Apart from the
// space above, the new position is measured from the top of the line's area and saved as a
// difference from the staff's own setting. `systemBars` limits the change to the bars of this
// system; otherwise it covers the whole score.
bool AppliquePoigneePortee(PartitionHandle score, const ItemMiseEnPage* system, int32_t line, int16_t code,
                           Point start, Point release, bool systemBars, bool allStaves, const GeometrieApercu* g) {
  if (score == nullptr || system == nullptr || g == nullptr) return false;
  if (code < kPoigneeLigneBase || code > kPoigneeEspaceHaut) return false;
  const LignePorteeMiseEnPage* l = GetLigneItem(system, line);
  PorteeHandle staff = PorteeLigne(score, l);
  if (staff == nullptr) return false;
  double y0 = 0.0, y1 = 0.0;
  PointApercuVersPage(g, start, nullptr, &y0);
  PointApercuVersPage(g, release, nullptr, &y1);
  // A release at page y 340 on a line whose area starts at 300 gives 40, which is then converted
  // to document units.
  const int32_t position = ScreenToDoc(static_cast<int32_t>(std::lround(y1 - l->area.top)));
  const int16_t premiere = systemBars ? system->firstMeasure : 0;
  // The last bar is inclusive here, while `endMeasure` is one past the end. A score without bars
  // gives 0 instead of -1.
  const int16_t derniere = static_cast<int16_t>(
      systemBars ? system->endMeasure - 1 : std::max<int32_t>((*score)->measureCount - 1, 0));
  const PorteeRecord* s = *staff;
  int16_t lettre = 0;
  int32_t valeur = 0;
  switch (code) {
    case kPoigneeLigneBase: lettre = 'B'; valeur = position - s->baseLine; break;
    case kPoigneeTablature: {
      TablatureRecord** partie = GetPartStaffRecord(staff);
      lettre = 'T';
      valeur = position - (partie != nullptr ? (*partie)->extraSpace : 0);
      break;
    }
    case kPoigneeParoles: lettre = 'P'; valeur = position - s->fichier.LyricsYPosition; break;
    case kPoigneeAccords: lettre = 'A'; valeur = position - s->fichier.ChordYPosition; break;
    case kPoigneeNumeros: lettre = 'N'; valeur = position - s->barNumbering.yPosition; break;
    case kPoigneeEspaceBas: lettre = 'H'; valeur = position - s->staffHeight; break;
    // kPoigneeEspaceHaut arrives here. It has no position of its own to compare with, so the
    // distance dragged is added to the value already in force; this is the only case that needs
    // `y0`.
    default:
      lettre = 'M';
      valeur = ScreenToDoc(static_cast<int32_t>(std::lround(y1 - y0))) +
               GetMeasureEventValue(staff, lettre, premiere, derniere);
      break;
  }
  // The value was computed from the dragged staff, and every staff then receives that same number.
  // The staff height is adjusted only when a single staff changes.
  if (allStaves) {
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      SetMeasureEventValue((*score)->staves[i], lettre, premiere, derniere, valeur);
  } else {
    SetMeasureEventValue(staff, lettre, premiere, derniere, valeur);
    AjusteHauteurPortee(staff);
  }
  InvalideCalculsPartition(score, RecalculHorizontal);
  return true;
}

// Applies the release of a bar handle at preview position `x`. False means that nothing was
// changed: wrong code, a bar outside this system, or a bar without length.
bool AppliquePoigneeMesure(PartitionHandle score, const ItemMiseEnPage* system, int16_t code, int16_t bar, int16_t x,
                           const GeometrieApercu* g) {
  if (score == nullptr || system == nullptr || g == nullptr) return false;
  if (code < kPoigneeFinMesure || code > kPoigneeDecalageNotes) return false;
  if (bar < system->firstMeasure || bar >= system->endMeasure) return false;
  double page = 0.0;
  PointApercuVersPage(g, Point{0, x}, &page, nullptr);
  // The release relative to the system, measured the way its bars run.
  const int32_t rel = static_cast<int32_t>(std::lround(IsDessinMiroir() ? system->frame.right - page
                                                                          : page - system->frame.left));
  int32_t x0 = 0, debut = 0, suivante = 0, decalage = 0;
  {
    // The inner block ends before any setter runs, so the pending flags are back in place when the
    // bar is changed.
    SansRecalculs attente(score);
    x0 = GetXDebutMesure(score, system->firstMeasure);
    debut = GetXDebutMesure(score, bar);
    suivante = debut + GetLargeurMesure(score, bar);
    decalage = GetDecalageNotesMesure(score, bar);
  }
  auto c16 = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); };
  switch (code) {
    // With `x0` 1000, the next bar at 1400 and a release 370 into the system, the position is 1370
    // and the end space becomes 30.
    case kPoigneeEspaceFinMesure: SetEspaceFinMesure(score, bar, c16(suivante - x0 - rel)); break;
    // The offset runs from the bar's own start: with `x0` 1000, a bar at 1200 and a release 215
    // into the system, it becomes 15.
    case kPoigneeDecalageNotes: SetDecalageNotesMesure(score, bar, c16(rel + x0 - debut)); break;
    default: {
      const int32_t longueur = TempsToUnitesX(score, GetDureeMesure(score, bar));
      // A bar without duration offers nothing to scale, and its length is the divisor below.
      if (longueur <= 0) return false;
      // The width is in thousandths of the length the bar's duration takes, leaving out the note
      // offset: 280 units for a length of 200 give 1400. The product is formed in 64 bits because
      // multiplying by 1000 could exceed 32.
      const int64_t largeur = static_cast<int64_t>(rel + x0 - debut - decalage) * 1000 / longueur;
      // Departs: the width keeps to the bar table's range (20..8000) instead of going to
      // zero or below when the end is dragged in front of the notes.
      ChangeLargeurMesure(score, bar, static_cast<int16_t>(std::clamp<int64_t>(largeur, 20, 8000)));
      AjusteNbMesures(score, true);
      break;
    }
  }
  return true;
}

// Adds a drag to the title block's stored position and reports whether it moved. A drag too short
// to amount to one unit after conversion returns false.
bool DeplaceTitreApercu(const PageSetup* setup, TitreDocument* block, int32_t deplacement, const GeometrieApercu* g) {
  if (block == nullptr || g == nullptr || deplacement == kGlisserAnnule) return false;
  const int16_t dh = static_cast<int16_t>(deplacement & 0xFFFF);
  const int16_t dv = static_cast<int16_t>((deplacement >> 16) & 0xFFFF);
  if (dh == 0 && dv == 0) return false;
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  // Converting two points and subtracting them cancels the preview's origin and corner, leaving
  // only the scaling of the distance.
  PointApercuVersPage(g, Point{0, 0}, &x0, &y0);
  PointApercuVersPage(g, Point{dv, dh}, &x1, &y1);
  const int16_t tx = PointsVersDixiemesMmPage(setup, Borne16(x1 - x0));
  const int16_t ty = PointsVersDixiemesMmPage(setup, Borne16(y1 - y0));
  // `layout` holds two pairs of offsets: a setup of kind 1 uses entries 2 and 3, other setups
  // entries 0 and 1.
  const int paire = setup != nullptr && setup->kind == 1 ? 2 : 0;
  block->layout[paire] = Ajoute16(block->layout[paire], tx);
  block->layout[paire + 1] = Ajoute16(block->layout[paire + 1], ty);
  return tx != 0 || ty != 0;
}

bool DeplaceBlocTitre(const PageSetup* setup, TitreDocument* block, const Rect* frame, Point start,
                      const GeometrieApercu* g) {
  if (block == nullptr || frame == nullptr || g == nullptr) return false;
  // Starting from the cancelled value means that a failed region allocation ends as a cancelled
  // drag, with no change.
  int32_t deplacement = kGlisserAnnule;
  RgnHandle contour = NewRgn();
  if (contour != nullptr) {
    RectRgn(contour, frame);
    deplacement = DragGrayRgn(contour, start, &g->preview, &g->preview, kDragNoAxis, nullptr);
    DisposeRgn(contour);
  }
  return DeplaceTitreApercu(setup, block, deplacement, g);
}

namespace {

StyleTexte VersStyleTexte(const TextStyleRecord& t) {
  return StyleTexte{t.font, t.face, t.size, t.red, t.green, t.blue, t.spacing};
}

TextStyleRecord DepuisStyleTexte(const StyleTexte& s) {
  return TextStyleRecord{s.font, static_cast<uint8_t>(s.face), s.size, s.red, s.green, s.blue, s.extra};
}

// The title block under the mouse on page 1 (when its setup shows them), with its frame in
// preview units; frames every one it passes when `cadres`.
const ItemMiseEnPage* TitreSousSouris(DocumentPartition* doc, int16_t page, const PageSetup* setup,
                                      const GeometrieApercu* g, const Point* mouse, Rect* cadre) {
  // Titles are looked for only on page 1, and only if its setup shows them; this is why page index
  // 0 is used below.
  if (page != 1 || setup == nullptr || !setup->InfosOnFirstPage) return nullptr;
  PartitionHandle score = doc->currentScore;
  const int32_t n = NbItemsPage(score, 0);
  for (int32_t i = 0; i < n; i++) {
    const ItemMiseEnPage* it = GetItemPage(score, 0, i);
    if (it == nullptr || !EstTitre(it->kind) || EmptyRect(&it->frame)) continue;
    const Rect r = RectPageVersApercu(g, &it->frame);
    // The frame is drawn on every call, hover tests included. With a null `mouse` the loop frames
    // all the title blocks and returns null; with a hit it stops there, leaving the later ones
    // unframed.
    Cadre(r, false);
    if (mouse != nullptr && Dans(*mouse, r)) {
      if (cadre != nullptr) *cadre = r;
      return it;
    }
  }
  return nullptr;
}

}  // namespace

bool CliqueTitresApercu(DocumentPartition* doc, Point mouse, int16_t page, const PageSetup* setup,
                        const GeometrieApercu* g, bool shift, bool otherButton) {
  if (doc == nullptr || doc->currentScore == nullptr || g == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  Rect cadre{};
  if (const ItemMiseEnPage* it = TitreSousSouris(doc, page, setup, g, &mouse, &cadre)) {
    // The item kind doubles as an index into `titles`, so the kinds accepted by EstTitre must be
    // consecutive from ItemTitre in the order of that array.
    TitreDocument* bloc = &doc->fichier.titles[it->kind - ItemTitre];
    bool change = false;
    if (GetExtraClicks() > 0) {
      // The dialog works on a copy of the style, which is written back only when it is accepted.
      // The text is handed over directly.
      StyleTexte style = VersStyleTexte(bloc->style);
      const int16_t message = static_cast<int16_t>(125 + (it->kind - ItemTitre));
      if (ImportTextFileDialog(bloc->text, &style, message, bloc->placement, 0, sizeof bloc->text - 1, 0, 0, nullptr,
                               0, 0, "fff4f6")) {
        bloc->style = DepuisStyleTexte(style);
        change = true;
      }
    } else {
      change = DeplaceBlocTitre(setup, bloc, &cadre, mouse, g);
    }
    if (change) InvalideCalculsPartition(score, RecalculPages);
    return change;
  }
  // Away from the titles, a plain click does nothing; the menu opens only with shift or the other
  // button.
  if (!shift && !otherButton) return false;
  switch (PopupListeChaines(1030, static_cast<int16_t>(0x8000))) {
    case 1: {
      // The hook gets a copy because `setup` is read-only here; a null setup is passed on as a
      // zeroed one.
      PageSetup copie{};
      if (setup != nullptr) copie = *setup;
      if (!gRappels.optionsPage(doc, &copie)) return false;
      break;
    }
    case 2:
      ReinitialiseEvenementsPortees(score);
      InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
      break;
    case 3:
      if (!ScoreSettingsDialog(doc, -1, false)) return false;
      break;
    default: return false;
  }
  // Reached only when a menu command went through; a cancelled menu or dialog has already returned
  // false.
  EngineActiveDocument(doc, nullptr);
  return true;
}

// Tests the page's items in layout order and lets the first one hit decide. When `hoverOnly` is
// set only the cursor changes and true means something is under the mouse; otherwise true means
// that a change was made.
bool CliqueApercuPage(DocumentPartition* doc, Point mouse, int16_t page, const PageSetup* setup, Point origin,
                      const Rect* preview, float xScale, float yScale, bool hoverOnly, bool handlesShown) {
  if (doc == nullptr || doc->currentScore == nullptr || preview == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  const GeometrieApercu g = GeometrieApercuDocument(doc, setup, origin, preview, xScale, yScale);
  // Read before any drag starts, so the keys held at the click count, not those held at the
  // release.
  const uint16_t modifiers = hoverOnly ? 0 : GetCurrentKeyModifiers();
  int32_t n = NbItemsPage(score, page - 1);
  for (int32_t i = 0; i < n; i++) {
    const ItemMiseEnPage* it = GetItemPage(score, page - 1, i);
    if (it == nullptr) continue;
    // Systems take clicks only on their handles, and only with the handles shown.
    if (it->kind == ItemSysteme) {
      if (!handlesShown) continue;
      int16_t code = 0;
      int32_t ligne = 0;
      // At least one pass is made, so that a system without staff lines can still offer its indent
      // handles.
      const int32_t lignes = std::max<int32_t>(NbLignesItem(it), 1);
      for (; ligne < lignes && code == 0; ++ligne)
        code = TestePoigneesPortee(doc, mouse, it, ligne, setup, origin, xScale, yScale, preview, ligne == 0);
      --ligne;
      int16_t bar = -1;
      if (code == 0) code = TestePoigneesMesures(score, mouse, it, setup, origin, preview, xScale, yScale, &bar);
      if (code == 0) continue;
      if (hoverOnly) {
        SetCurseurNum(24);
        return true;
      }
      // Indent and bar handles move sideways and follow a vertical line, staff handles a
      // horizontal one. Indents are tested first because their `bar` is still -1, like that of the
      // staff handles.
      if (code == kPoigneeRetraitGauche || code == kPoigneeFinDroite)
        return AppliquePoigneeRetrait(score, it, code, SuitLigne(*preview, mouse, true).h, &g);
      if (bar >= 0) return AppliquePoigneeMesure(score, it, code, bar, SuitLigne(*preview, mouse, true).h, &g);
      // The command key limits the change to this system's bars, and shift extends it to all
      // staves.
      const Point lache = SuitLigne(*preview, mouse, false);
      return AppliquePoigneePortee(score, it, ligne, code, mouse, lache, (modifiers & cmdKey) != 0,
                                   (modifiers & shiftKey) != 0, &g);
    }
    if (it->kind != ItemObjetGraphique) continue;
    const int32_t index = it->index;
    const ObjetGraphiquePage* o = GetObjetGraphique(score, index);
    if (o == nullptr) return false;  // the layout names an object the score no longer has
    // The hit test uses the frame of the layout item, while Ratios and the changes work on the
    // object's own stored frame.
    const Rect cadre = RectPageVersApercu(&g, &it->frame);
    if (!Dans(mouse, cadre)) continue;
    // The bottom right 8 by 8 units resize the object; the rest of its frame moves it.
    const Rect coin{static_cast<int16_t>(cadre.bottom - kCoinRedimension),
                    static_cast<int16_t>(cadre.right - kCoinRedimension), cadre.bottom, cadre.right};
    const bool dansCoin = Dans(mouse, coin);
    if (hoverOnly) {
      SetCurseurNum(dansCoin ? 13 : 12);
      return true;
    }
    if (GetExtraClicks() > 0) return ScoreSettingsDialog(doc, index, false);
    float rh = 0.0f, rv = 0.0f;
    Ratios(o, cadre, &rh, &rv);
    int32_t r = kApercuInchange;
    if (dansCoin) {
      int32_t dh = 0, dv = 0;
      SuitRedimension(cadre, mouse, &dh, &dv);
      r = RedimensionneObjetApercu(score, index, dh, dv, rh, rv);
    } else {
      int32_t deplacement = kGlisserAnnule;
      RgnHandle contour = NewRgn();
      if (contour != nullptr) {
        RectRgn(contour, &cadre);
        deplacement = DragGrayRgn(contour, mouse, preview, preview, kDragNoAxis, nullptr);
        DisposeRgn(contour);
      }
      r = DeplaceObjetApercu(score, index, deplacement, rh, rv);
    }
    SetCurseurNum(21);
    // An object that could not be found counts as unchanged, the same as a cancelled drag.
    return r == kApercuModifie;
  }
  return false;
}

namespace {

// The score at the paper's resolution in page rendering; the port, its clip and the output
// flag are put back when it goes.
struct PreparationApercu {
  PartitionHandle score;
  PortRecord* port;
  RgnHandle clip;
  uint8_t sortie;
  // Port and output flag are captured in the initialiser list, before the body changes anything.
  // The staves are recalculated only after zoom, view mode and resolution are set, so that they
  // are computed with the new values. A missing paper or a resolution of 0 keeps the score's
  // current one.
  PreparationApercu(PartitionHandle s, const Rect* preview, const InfoPapier* paper)
      : score(s), port(CurrentPort()), clip(nullptr), sortie((*s)->printing) {
    const int16_t resolution = paper != nullptr && paper->resolutionH > 0 ? paper->resolutionH : 0;
    if (resolution > 0) (*s)->resolutionV = resolution;
    SetViewZoom(s, 72.0f);
    SetVueMode(s, 2);
    if (resolution > 0) SetZoomResolution(resolution);
    RecalculePortees(s);
    clip = PushClipRect(preview);
    (*s)->printing = 1;
  }
  // The port is selected again before the clip is popped, so PopClip runs with the same port
  // current as PushClipRect did. Zoom, view mode and resolution keep the values set above.
  ~PreparationApercu() {
    (*score)->printing = sortie;
    if (port != nullptr) SetPort(port);
    PopClip(clip);
  }
  PreparationApercu(const PreparationApercu&) = delete;
  PreparationApercu& operator=(const PreparationApercu&) = delete;
};

}  // namespace

// An `action` of 0 draws the handles and frames, -1 sets the cursor for a hover and 1 handles a
// click; other values do nothing and return false.
bool InteractionApercuPage(DocumentPartition* doc, const PageSetup* setup, int16_t action, int16_t page,
                           const Rect* preview, const InfoPapier* paper, float xScale, float yScale, Point origin,
                           bool handlesShown) {
  if (doc == nullptr || doc->currentScore == nullptr || preview == nullptr) return false;
  // The page must lie within the table before its items are counted, and an empty page returns
  // before the score's state is touched.
  if (page < 1 || page > NbEntreesTablePages(doc->currentScore)) return false;
  if (NbItemsPage(doc->currentScore, page - 1) == 0) return false;
  // Has to live until the function returns, as the drawing and the tracking below all run under
  // its clip and page mode.
  PreparationApercu preparation(doc->currentScore, preview, paper);
  const GeometrieApercu g = GeometrieApercuDocument(doc, setup, origin, preview, xScale, yScale);
  bool resultat = false;
  Point souris{0, 0};
  GetMouse(&souris);
  switch (action) {
    case 0:
      if (handlesShown) DessinePoigneesApercu(doc, page, setup, origin, preview, xScale, yScale);
      TitreSousSouris(doc, page, setup, &g, nullptr, nullptr);
      EncadreObjetsGraphiquesApercu(doc, page, setup, origin, preview, xScale, yScale);
      break;
    case -1:
      resultat = CliqueApercuPage(doc, souris, page, setup, origin, preview, xScale, yScale, true, handlesShown);
      // Handles and objects come first; titles are tested only if none of them is under the mouse.
      if (!resultat && TitreSousSouris(doc, page, setup, &g, &souris, nullptr) != nullptr) {
        SetCurseurNum(12);
        resultat = true;
      }
      break;
    case 1: {
      if (handlesShown) DessinePoigneesApercu(doc, page, setup, origin, preview, xScale, yScale);
      resultat = CliqueApercuPage(doc, souris, page, setup, origin, preview, xScale, yScale, false, handlesShown);
      // False also comes from a drag that changed nothing, so the titles and the menu then get
      // their turn with the same click.
      if (!resultat) {
        const uint16_t modifiers = GetCurrentKeyModifiers();
        resultat = CliqueTitresApercu(doc, souris, page, setup, &g, (modifiers & shiftKey) != 0,
                                      (QueryMouseButtons() & 2) != 0);
      }
      break;
    }
    default:
      break;
  }
  return resultat;
}

// Moves the left or right indent of a whole system. The distance dragged is added to the indent
// already in force, so a second drag continues from the first.
bool AppliquePoigneeRetrait(PartitionHandle score, const ItemMiseEnPage* system, int16_t code, int16_t x,
                            const GeometrieApercu* g) {
  if (score == nullptr || system == nullptr || g == nullptr) return false;
  if (code != kPoigneeRetraitGauche && code != kPoigneeFinDroite) return false;
  // Back to page units.
  double page = 0.0;
  PointApercuVersPage(g, Point{0, x}, &page, nullptr);
  // Both distances count inwards: with a frame from 50 to 600, releasing the left handle at 80 or
  // the right one at 570 gives 30. Dragging outwards gives a negative value, which reduces the
  // indent.
  const int32_t distance = code == kPoigneeRetraitGauche ? static_cast<int32_t>(std::lround(page - system->frame.left))
                                                         : static_cast<int32_t>(std::lround(system->frame.right - page));
  const int32_t delta = ScreenToDoc(distance);
  const int16_t lettre = code == kPoigneeRetraitGauche ? 'G' : 'D';
  const int16_t premiere = system->firstMeasure, apres = system->endMeasure;
  const int16_t nb = (*score)->staffCount;
  // From here on at least one staff exists, so reading staff 0 below is valid.
  if (nb <= 0 || (*score)->staves == nullptr) return false;
  const LignePorteeMiseEnPage* ligne = GetLigneItem(system, 0);
  // The current indent is read from the staff on the system's first line, or from staff 0 when
  // that line is missing or names an invalid staff.
  const int16_t lue = ligne != nullptr && ligne->staff >= 0 && ligne->staff < nb ? ligne->staff : 0;
  const int16_t fin = code == kPoigneeRetraitGauche ? premiere : apres;
  const int32_t valeur = GetMeasureEventValue((*score)->staves[lue], lettre, premiere, fin) + delta;
  // All staves receive the same value, including those the system does not show, so the indent
  // does not depend on which staff is read next time.
  for (int16_t i = 0; i < nb; i++) SetMeasureEventValue((*score)->staves[i], lettre, premiere, apres, valeur);
  InvalideCalculsPartition(score, 1);
  return true;
}
