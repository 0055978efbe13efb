/*
 * Makes, finds, reshapes and highlights the links between symbols, slurs and ties in one set and
 * beam links in the other, under the mouse. A link is made by two calls of GesteLiaison: the first
 * plants a new id on the start symbol, the second finds that symbol again by its id and ties the
 * end to it. ChoixPaletteDivers holds the progress (1 waits for a start, 2 waits for an end) and
 * gGeste holds the start, which the rubber band and the cancel functions share. Existing links go
 * through ChercheLiaisonAuPoint, whose symbol, part and set are what EditeLiaisonSouris needs to
 * drag the right thing. Vertical positions grow downwards, so a negative hauteur bows a curve
 * upwards.
 */
#include "engine/links/EditionLiaisons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/links/DessinLiaisons.h"
#include "engine/links/LiensLigatures.h"
#include "engine/links/OstLiaison.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Courbes.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/ReglagesGraveur.h"
#include "engine/layout/Zoom.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"

// 0 means no link tool, 1 that the next click starts a link, 2 that a start is planted and the
// next click ends it. GesteLiaison swings between 1 and 2, and only the document's cancel or a
// reset brings it back to 0 here.
int16_t ChoixPaletteDivers = 0;
bool OptionLigaturePaletteDivers = false;
int16_t ModePaletteEdition = 0;

namespace {
void ResetPaletteDivers() {
  ChoixPaletteDivers = 0;
  OptionLigaturePaletteDivers = false;
  ModePaletteEdition = 0;
}
// The constant is not read: its initialiser is there to run the registration at program start.
[[maybe_unused]] const bool kPaletteDiversReset =
    RegisterStateReset(StateLayer::kEngine, ResetPaletteDivers);
}  // namespace

namespace {

constexpr int16_t kEtapeLiaison = 17;
constexpr int16_t kEtapeForme = 98;
constexpr int32_t kToleranceHandle = 5;
constexpr int32_t kDemiBoiteControle = 6;
constexpr int16_t kListePopup = 1099;

// The start is kept as a staff and a link id, not as a symbol index. Each use searches the index
// again, so a start that has shifted or gone is noticed.
struct GesteLiaison {
  DocumentPartition* docGeste = nullptr;
  PorteeHandle porteeGeste = nullptr;
  int32_t idGeste = 0;
};
GesteLiaison gGeste;
void ResetGesteLiaison() { gGeste = GesteLiaison{}; }
[[maybe_unused]] const bool kGesteLiaisonReset =
    RegisterStateReset(StateLayer::kEngine, ResetGesteLiaison);

PartitionHandle ScoreDe(PorteeHandle staff) { return staff != nullptr ? (*staff)->score : nullptr; }

// The bounds test also takes the -1 of a failed search, so callers can pass a search result
// straight in and test for null. The pointer lies inside the staff's event block and is good only
// as long as that block stays where it is.
const EvenementRecord* Evenement(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || (*staff)->events == nullptr || n < 0 || n >= (*staff)->eventCount) return nullptr;
  return reinterpret_cast<const EvenementRecord*>(*(*staff)->events) + n;
}

bool Tablature(PorteeHandle staff) { return (*staff)->kind == 7; }

// Saturates instead of wrapping: 200 is stored as 127, where a bare cast would give -56.
int8_t Octet(int32_t v) { return static_cast<int8_t>(std::clamp<int32_t>(v, -128, 127)); }
int16_t Court(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The three points (layout units) of the tie or slur leaving n.
bool PointsCoule(PorteeHandle staff, int32_t n, PointLiaison* S, PointLiaison* K, PointLiaison* E) {
  int32_t style = 0, f = -1;
  PorteeHandle fs = nullptr;
  // The link test comes first, so a symbol without an outgoing slur costs no geometry. The style,
  // end staff and end index are asked for only because the call returns them.
  return GetLiaisonDebut(staff, n, nullptr, JeuLiaisons) != 0 &&
         CalculePointsLiaison(false, staff, n, Tablature(staff), -1, S, K, E, &style, JeuLiaisons, &fs, &f);
}

// A note that bar lines cut into several pieces.
bool EnPlusieursPieces(PorteeHandle staff, int32_t n) {
  const EvenementRecord* e = Evenement(staff, n);
  if (e == nullptr || e->duration <= 1) return false;
  PartitionHandle score = ScoreDe(staff);
  const int32_t debut = GetDebutEvenement(staff, n);
  // The last instant inside the note is compared, not its end. A note at 0 lasting 4 in a measure
  // of 4 is tested at 3 and stays one piece, though its end falls on the next measure.
  return GetMesureAtTemps(score, debut) != GetMesureAtTemps(score, debut + e->duration - 1);
}

}  // namespace

// The shape a new tie or slur from c to n takes (both on the staff).
void FormeNouvelleLiaison(PorteeHandle start, int32_t c, PorteeHandle staff, int32_t n) {
  PartitionHandle score = ScoreDe(staff);
  // This kind of staff only gets a link type; none of the note-based shaping below applies to it.
  if ((*start)->kind == 11) {
    SetTypeLiaison(start, c, 2);
    return;
  }
  BlocLiaison b{};
  if (!GetDonneesLiaison(start, c, &b)) return;
  if (GetDebutEvenement(start, c) == GetDebutEvenement(staff, n)) {
    // Two notes of one chord: a straight stroke.
    b.debutDx = b.debutDy = 0;
    b.finDx = 0;
    b.finDy = -6;
    b.positionControle = 0;
    b.hauteur = 0;
    b.style = 5;
    b.typeLien = 3;
    b.epaisseur = 30;
    // Marks the shape as set by hand, so that GesteLiaison does not recompute the stroke right
    // after this returns.
    b.manuel = 1;
    SetDonneesLiaison(start, c, &b);
    return;
  }
  // The end may have been clicked before the start in score order, so the pair is sorted before
  // the tests. Both indexes are looked up in `staff`, which is why the two symbols must be on it.
  const int32_t i = std::min(c, n), j = std::max(c, n);
  const int32_t h = ScreenToDoc(static_cast<int32_t>(LargeurTetePortee(*staff) / 2));
  const bool tenue = SymbolesContigusMemeHauteur(staff, i, j);
  // Only a slur can count as cut; a tie keeps the flat curve. hauteur is in thousandths of half a
  // staff space, so a cut slur bows by 1.5 half spaces and the others by 0.5.
  const bool coupee = !tenue && (EnPlusieursPieces(staff, i) || EnPlusieursPieces(staff, j));
  const EvenementRecord* ei = Evenement(staff, i);
  const bool hampeBas = ei != nullptr && (ei->flags & EvtHampeBas) != 0;
  // The staves keep no slur-side option yet: the slur goes to the side away from the stem.
  const bool dessous = !hampeBas;
  const int32_t dy = dessous ? 8 : -8;
  const int16_t hauteur = static_cast<int16_t>((coupee ? 1500 : 500) * (dessous ? 1 : -1));
  SetParamsLiaisonCoulee(start, c, Octet(h), Octet(dy), 500, hauteur, Octet(h), Octet(dy));
  if (!tenue) return;
  ReglagesTenues t{};
  GetReglagesTenues(score, &t);
  // Read again because SetParamsLiaisonCoulee has just changed the stored block. The copy taken
  // earlier still has the old hauteur, whose sign picks the branch below.
  GetDonneesLiaison(start, c, &b);
  b.typeLien = 2;
  b.manuel = 0;
  b.positionControle = 500;
  if (b.hauteur <= 0) {
    b.debutDx = Octet(t.UpwardTieDeltaXStart + 4);
    b.debutDy = Octet(t.UpwardTieDeltaYStart - 4);
    b.finDx = Octet(t.UpwardTieDeltaXEnd + 4);
    b.finDy = Octet(t.UpwardTieDeltaYEnd - 4);
    // Turns the curve's depth relative to its ends into a hauteur. With both ends at 0 and a curve
    // setting of 6 this gives -996 - 500 = -1496, and the downward branch gives the mirrored
    // +1496.
    b.hauteur = Court(83 * (t.UpwardTieDeltaYStart + t.UpwardTieDeltaYEnd) - 166 * t.UpwardTieDeltaYCurve - 500);
  } else {
    b.debutDx = Octet(t.DownwardTieDeltaXStart + 3);
    b.debutDy = Octet(t.DownwardTieDeltaYStart + 5);
    b.finDx = Octet(t.DownwardTieDeltaXEnd + 3);
    b.finDy = Octet(t.DownwardTieDeltaYEnd + 5);
    b.hauteur =
        Court(166 * t.DownwardTieDeltaYCurve - 83 * (t.DownwardTieDeltaYStart + t.DownwardTieDeltaYEnd) + 500);
  }
  SetDonneesLiaison(start, c, &b);
}

// The start's id is planted in the set returned here and searched there later, so the palette
// option has to keep its value while a link is under way.
int16_t JeuOutilLiaison() { return ChoixPaletteDivers != 0 && OptionLigaturePaletteDivers ? JeuLigatures : JeuLiaisons; }

// Returns 1 on every path, including a click on no symbol, which leaves the state as it was.
int16_t GesteLiaison(DocumentPartition* doc, int32_t n, PorteeHandle staff, int16_t set) {
  KillScriptOnScoreChange();
  PartitionHandle score = ScoreDe(staff);
  if (n < 0 || score == nullptr || Evenement(staff, n) == nullptr) return 1;
  if (ChoixPaletteDivers == 1) {
    EngineRememberUndoStepForPart(staff, kEtapeLiaison);
    gGeste.idGeste = NouvelIdLiaison(score);
    gGeste.docGeste = doc;
    gGeste.porteeGeste = staff;
    PorteeHandle fin = nullptr;
    // The symbol can already start a link in this set. Its far end is released first, since once
    // the new id overwrites the old one nothing here could find that end again.
    if (int32_t id = GetLiaisonDebut(staff, n, &fin, set); id != 0 && fin != nullptr) {
      int32_t f = ChercheLiaisonFin(fin, id, staff, set);
      if (f >= 0) SetLiaisonFin(fin, f, 0, nullptr, set);
    }
    // Until the second click the link names its own staff as end staff. It needs a default shape
    // at once because DessineGesteLiaison reads the block to draw the rubber band.
    SetLiaisonDebut(staff, n, gGeste.idGeste, staff, set);
    SetLiaisonCouleeDefaut(staff, n, set);
    ChoixPaletteDivers = 2;
    InvalideCalculsPartition(score, 1);
    InvalideZonePartition(doc, 15);
    return 1;
  }
  if (ChoixPaletteDivers != 2) return 1;
  // -1 covers both a forgotten gesture and a start that is no longer in the score. Nothing is
  // linked then, and the state still goes back to 1 below.
  const int32_t c = gGeste.porteeGeste != nullptr
                        ? ChercheLiaisonDebut(gGeste.porteeGeste, gGeste.idGeste, nullptr, set)
                        : -1;
  // A second click on the start symbol drops the link just begun.
  if (c >= 0 && staff == gGeste.porteeGeste && n == c) {
    SetLiaisonDebut(gGeste.porteeGeste, c, 0, nullptr, set);
  } else if (c >= 0) {
    EngineMarkPartSungDirty(gGeste.porteeGeste);
    EngineMarkPartSungDirty(staff);
    // A symbol ends at most one link per set here: the one already arriving is cut at its start
    // before its end id is replaced.
    if (int32_t entrant = GetLiaisonFin(staff, n, nullptr, set); entrant != 0) {
      int32_t k = ChercheLiaisonDebut(staff, entrant, nullptr, set);
      if (k >= 0) SetLiaisonDebut(staff, k, 0, nullptr, set);
    }
    // Written again to replace the provisional end staff with the real one. Both ends must be in
    // place before the shaping calls, which work on a complete link.
    SetLiaisonDebut(gGeste.porteeGeste, c, gGeste.idGeste, staff, set);
    SetLiaisonFin(staff, n, gGeste.idGeste, gGeste.porteeGeste, set);
    if (set == JeuLigatures)
      AjusteLigaturesSymbole(gGeste.porteeGeste, c);
    else
      FormeNouvelleLiaison(gGeste.porteeGeste, c, staff, n);
    PorteeHandle depart = gGeste.porteeGeste;
    RelieLiaisons(score);
    if (set == JeuLiaisons) {
      // After relinking, the link is read at the lower index: one drawn from 9 back to 5 is looked
      // up at 5. Shapes set by hand, such as the chord stroke, are left alone.
      const int32_t m = std::min(c, n);
      BlocLiaison b{};
      if (GetDonneesLiaison(depart, m, &b) && !b.manuel) CalculeFormeLiaison(depart, m, b.hauteur < 0, false);
    }
    EngineActiveDocument(doc, nullptr);
  }
  ChoixPaletteDivers = 1;
  InvalideCalculsPartition(score, 1);
  InvalideZonePartition(doc, 15);
  return 1;
}

void AnnuleLiaisonEnCours() {
  // The id stays in gGeste after a link is finished, so the test for state 2 is what keeps a
  // cancel from removing a completed link.
  if (ChoixPaletteDivers == 2 && gGeste.porteeGeste != nullptr) {
    const int16_t set = JeuOutilLiaison();
    const int32_t c = ChercheLiaisonDebut(gGeste.porteeGeste, gGeste.idGeste, nullptr, set);
    if (c >= 0) SetLiaisonDebut(gGeste.porteeGeste, c, 0, nullptr, set);
  }
  // The state itself is not changed. If it is still 2, the null staff makes the next click find no
  // start and go back to 1.
  gGeste.porteeGeste = nullptr;
  gGeste.idGeste = 0;
}

void ValideGesteLiaison() {
  if (ChoixPaletteDivers == 2) ChoixPaletteDivers = 1;
}

// Forgets the gesture only if it belongs to this document. The handles are dropped without being
// followed and the score is not touched.
void AnnuleGesteLiaisonDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc != gGeste.docGeste) return;
  ChoixPaletteDivers = 0;
  gGeste.docGeste = nullptr;
  gGeste.porteeGeste = nullptr;
  gGeste.idGeste = 0;
}

// Acts only when the tool is at 0 while a document is still remembered; after
// AnnuleGesteLiaisonDocument there is none, so nothing is redrawn.
void RedessineGesteLiaison() {
  if (gGeste.docGeste != nullptr && ChoixPaletteDivers == 0 &&
      gGeste.docGeste->currentScore != nullptr)
    RedessineDocument(gGeste.docGeste);
}

void DessineGesteLiaison(DocumentPartition* doc, int32_t mouse) {
  if (ChoixPaletteDivers != 2 || doc == nullptr || doc != gGeste.docGeste ||
      gGeste.porteeGeste == nullptr)
    return;
  PorteeHandle staff = gGeste.porteeGeste;
  const int16_t set = JeuOutilLiaison();
  const int32_t c = ChercheLiaisonDebut(staff, gGeste.idGeste, nullptr, set);
  const EvenementRecord* e = Evenement(staff, c);
  if (e == nullptr) return;
  // The horizontal position is in the high half and the vertical in the low half. The casts to 16
  // bits keep the sign: 0xFFFF0005 gives x = -1 and y = 5.
  const int32_t mx = static_cast<int16_t>(static_cast<uint32_t>(mouse) >> 16), my = static_cast<int16_t>(mouse & 0xFFFF);
  int32_t x = 0, y = 0;
  PenState pen{};
  // The early returns below all come before this function sets the pen, so they need no restore.
  GetPenState(&pen);
  if (set == JeuLigatures) {
    if (!GetPointAccrocheSymbole(staff, c, 0, false, false, Tablature(staff), false, &x, &y)) return;
    y = GetYBoutHampe(staff, c, Tablature(staff), false, y);
    const int32_t tete = static_cast<int32_t>(LargeurTetePortee(*staff));
    const bool bas = (e->flags & EvtHampeBas) != 0, decale = (e->flags & EvtTeteDecalee) != 0;
    // Moves from the head's left edge to the stem. With a head 8 wide, a stem up gives +8, or +16
    // if the head is shifted; a stem down gives 0, or +8 if shifted.
    if (!bas) x += decale ? 2 * tete : tete;
    else if (decale) x += tete;
    PenSize(4, 4);
    MoveTo(Court(x), Court(y));
    LineTo(Court(mx), Court(my));
  } else if ((*staff)->kind == 11) {
    if (!GetPointAccrocheSymbole(staff, c, 0, false, false, false, false, &x, &y)) return;
    // Keeps the line visible at zooms where one unit converts to 0 pixels.
    const int16_t w = static_cast<int16_t>(std::max(DocToScreen(1), 1));
    PenSize(w, w);
    MoveTo(Court(x), Court(y));
    LineTo(Court(mx), Court(my));
  } else {
    BlocLiaison b{};
    if (!GetDonneesLiaison(staff, c, &b) || !GetPointAccrocheSymbole(staff, c, 0, false, false, Tablature(staff), true, &x, &y))
      return;
    const int32_t sx = x + DocToScreen(b.debutDx), sy = y + DocToScreen(b.debutDy);
    const int32_t ex = mx + DocToScreen(b.finDx), ey = my + DocToScreen(b.finDy);
    // positionControle is in thousandths of the horizontal span and hauteur in thousandths of half
    // a staff space from the middle of the ends. With a half space of 4, a hauteur of -1500 puts
    // the control point 6 above that middle. EditeLiaisonSouris applies the reverse, so both have
    // to keep the same units.
    const int32_t cx = sx + (ex - sx) * b.positionControle / 1000;
    const int32_t demi = static_cast<int32_t>(std::trunc(InterlignePortee(*staff) / 2.0f));
    const int32_t cy = demi * b.hauteur / 1000 + (sy + ey) / 2;
    DessineCourbeLiaison(static_cast<int16_t>(b.style), sx, sy, ex, ey, cx, b.parametreCourbe / 100.0f, cy,
                         DocToScreen(b.epaisseur) + 1);
  }
  SetPenState(&pen);
}

float DistancePointSegment(PointLiaison p, PointLiaison a, PointLiaison b) {
  auto carre = [](double x, double y) { return x * x + y * y; };
  // Vertical segments are measured directly. This also takes the case a == b, so the length
  // divided by below is not zero.
  if (a.x == b.x) {
    const int32_t bas = std::min(a.y, b.y), haut = std::max(a.y, b.y);
    if (p.y >= bas && p.y <= haut) return static_cast<float>(std::abs(p.x - b.x));
    const double d = p.y < bas ? bas - p.y : p.y - haut;
    return static_cast<float>(std::sqrt(carre(p.x - b.x, d)));
  }
  const double ab = carre(b.x - a.x, b.y - a.y);
  const double pa = carre(p.x - a.x, p.y - a.y), pb = carre(p.x - b.x, p.y - b.y);
  const double croix = static_cast<double>(b.x - a.x) * (a.y - p.y) - static_cast<double>(a.x - p.x) * (b.y - a.y);
  const double l = std::fabs(croix) / std::sqrt(ab);
  // pa - l * l is the squared distance from a to the foot of the perpendicular, so both tests hold
  // only if the foot is on the segment. For a (0,0) and b (10,0), the point (5,3) gives 25 and 25
  // against 100 and returns 3; the point (13,4) gives 169, fails, and returns its distance to b,
  // 5.
  if (pa - l * l <= ab && pb - l * l <= ab) return static_cast<float>(l);
  if (p.x == a.x && p.y == a.y) return 0.0f;
  return static_cast<float>(std::sqrt(std::min(pa, pb)));
}

// A handle under the mouse ends the search at once, while a hit on a body is only noted. So a
// handle of a later link wins over the body of an earlier one, and among bodies the last wins. The
// outputs may be null, and are left unwritten when the result is -1.
int32_t ChercheLiaisonAuPoint(DocumentPartition*, PorteeHandle staff, Point mouse, int16_t* part, PointLiaison* point,
                              int16_t* set) {
  PartitionHandle score = ScoreDe(staff);
  if (score == nullptr) return -1;
  // The scroll view lays every staff in one coordinate space: the mouse is the same point
  // in the start and end staves.
  const PointLiaison m{mouse.h, mouse.v};
  const float marge = static_cast<float>(PointsToViewUnits(score, 2) + 2);
  int32_t trouve = -1;
  int16_t jeu = 0;
  for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
    PointLiaison S{}, K{}, E{};
    if (PointsCoule(staff, n, &S, &K, &E)) {
      auto rend = [&](int16_t p, PointLiaison q) {
        if (part) *part = p;
        if (point) *point = q;
        if (set) *set = JeuLiaisons;
        return n;
      };
      // The order decides when points lie close together: start, then end, then control point.
      if (std::abs(m.x - S.x) <= kToleranceHandle && std::abs(m.y - S.y) <= kToleranceHandle) return rend(PartieDebut, S);
      if (std::abs(m.x - E.x) <= kToleranceHandle && std::abs(m.y - E.y) <= kToleranceHandle) return rend(PartieFin, E);
      if (std::abs(m.x - K.x) <= kDemiBoiteControle && std::abs(m.y - K.y) <= kDemiBoiteControle)
        return rend(PartieControle, K);
      // The body is tested as two straight strokes through the control point, not along the drawn
      // curve.
      if (DistancePointSegment(m, S, K) <= marge || DistancePointSegment(m, K, E) <= marge) {
        trouve = n;
        jeu = JeuLiaisons;
      }
    }
    if (GetLiaisonDebut(staff, n, nullptr, JeuLigatures) != 0 &&
        CalculePointsLigature(false, staff, n, Tablature(staff), -1, &S, &K, &E)) {
      if (std::abs(m.x - K.x) <= kDemiBoiteControle && std::abs(m.y - K.y) <= kDemiBoiteControle) {
        if (part) *part = PartieControle;
        if (point) *point = K;
        if (set) *set = JeuLigatures;
        return n;
      }
      // A beam link has a handle only at its control point; the rest of it, ends included, counts
      // as body.
      if (DistancePointSegment(m, S, E) <= marge) {
        trouve = n;
        jeu = JeuLigatures;
      }
    }
  }
  if (trouve >= 0) {
    if (part) *part = PartieCorps;
    // (-1, -1) tells the caller that no particular handle was hit.
    if (point) *point = PointLiaison{-1, -1};
    if (set) *set = jeu;
  }
  return trouve;
}

namespace {

// The mouse followed in the frame of the press point (the staff's, where the link's points
// lie): the window's mouse moved by the offset it has at the press. A document without a window
// gives its points in that frame already.
struct SuiviLiaison {
  Point decalage{};
};

SuiviLiaison DebutSuiviLiaison(DocumentPartition* doc, Point mouse) {
  SuiviLiaison s;
  if (doc == nullptr || doc->window == nullptr) return s;
  Point w{};
  GetMouse(&w);
  // Point lists v before h. A press at h = 300 with the window's mouse at 120 gives an offset of
  // 180, so a later reading of 125 becomes 305.
  s.decalage = Point{static_cast<int16_t>(mouse.v - w.v), static_cast<int16_t>(mouse.h - w.h)};
  return s;
}

bool SuitLiaison(const SuiviLiaison& s, Point* p) {
  // When this fails the drag is over and p has not been shifted, so callers must not use it after
  // the loop.
  if (!StillDownWait(p)) return false;
  p->h = static_cast<int16_t>(p->h + s.decalage.h);
  p->v = static_cast<int16_t>(p->v + s.decalage.v);
  return true;
}

// The drag shows at once.
void RedessineLiaison(DocumentPartition* doc, PartitionHandle score) {
  InvalideCalculsPartition(score, 1);
  if (doc != nullptr && doc->window != nullptr) RedessinePartition(doc, 15);
}

}  // namespace

// Does not return until the button is released, except for the popup and failed lookups. In each
// drag the undo step is recorded before the first change to the score.
void EditeLiaisonSouris(DocumentPartition* doc, PorteeHandle staff, Point mouse, int32_t n, int16_t part, int16_t set,
                        bool popup) {
  PartitionHandle score = ScoreDe(staff);
  if (score == nullptr || Evenement(staff, n) == nullptr) return;
  if (popup) {
    // The box-drawn staff kind's own popup is not written yet: it gets the common one.
    PopupLiaison(doc, staff, n);
    return;
  }
  Point p{};
  const SuiviLiaison suivi = DebutSuiviLiaison(doc, mouse);
  if (set == JeuLigatures) {
    EngineRememberUndoStep(doc, 0, kEtapeForme, 0);
    PointLiaison S{}, K{}, E{};
    if (!CalculePointsLigature(false, staff, n, Tablature(staff), -1, &S, &K, &E)) return;
    BlocLigature b{};
    if (part == PartieControle) {
      while (SuitLiaison(suivi, &p)) {
        // A beam with both ends at the same x has no span to divide by; the loop still follows the
        // mouse to its release.
        if (E.x == S.x || !GetDonneesLiaison2(staff, n, &b)) continue;
        // S and E are those of the press. With S.x = 100 and E.x = 300, a mouse at 150 gives 25
        // percent; a mouse beyond an end is held at 0 or 100.
        b.positionCoupure = static_cast<int16_t>(std::clamp<int64_t>(
            static_cast<int64_t>(p.h - S.x) * 100 / (E.x - S.x), 0, 100));
        SetDonneesLiaison2(staff, n, &b);
        RedessineLiaison(doc, score);
      }
    } else {
      PorteeHandle pa = nullptr, pz = nullptr;
      int32_t a = -1, z = -1;
      bool triolet = false;
      GetChaineLigature(staff, n, &pa, &a, &pz, &z, &triolet);
      struct Membre {
        PorteeHandle staff;
        int32_t n;
        int32_t longueur;  // signed: negative for a stem down
      } membres[2] = {{pa, a, 0}, {pz, z, 0}};
      for (Membre& mb : membres) {
        const EvenementRecord* e = Evenement(mb.staff, mb.n);
        if (e == nullptr) continue;
        // A stemOverride of 0 means the stem has no length of its own, so the drag starts from the
        // length seen.
        int32_t l = e->stemOverride != 0 ? e->stemOverride : GetLongueurHampeVisible(mb.staff, mb.n);
        mb.longueur = (e->flags & EvtHampeBas) ? -l : l;
      }
      while (SuitLiaison(suivi, &p)) {
        // Measured from the press, not from the previous step, so rounding does not build up
        // during the drag.
        const int32_t w = ViewUnitsToPoints(score, p.v - mouse.v);
        for (Membre& mb : membres) {
          if (Evenement(mb.staff, mb.n) == nullptr) continue;
          auto* e = reinterpret_cast<EvenementRecord*>(*(*mb.staff)->events) + mb.n;
          // Dragging down shortens a stem up and lengthens a stem down. A stem up of 30 dragged
          // down by 40 gives -10: it becomes a stem down of length 10.
          const int32_t B = mb.longueur - w;
          e->flags = static_cast<uint8_t>(B < 0 ? (e->flags | EvtHampeBas) : (e->flags & ~EvtHampeBas));
          // The floor is 1 because 0 would read as no override; 255 is the most the byte holds.
          e->stemOverride = static_cast<uint8_t>(std::clamp<int32_t>(std::abs(B), 1, 255));
        }
        RedessineLiaison(doc, score);
      }
    }
    EngineActiveDocument(doc, nullptr);
    return;
  }

  EngineRememberUndoStepForPart(staff, kEtapeForme);
  PointLiaison S{}, K{}, E{};
  int32_t style = 0, f = -1;
  PorteeHandle fs = nullptr;
  BlocLiaison b{};
  if (!CalculePointsLiaison(false, staff, n, Tablature(staff), -1, &S, &K, &E, &style, JeuLiaisons, &fs, &f) ||
      !GetDonneesLiaison(staff, n, &b)) {
    TrackUntilRelease();
    EngineActiveDocument(doc, nullptr);
    return;
  }
  // The ends without their offsets: offsets are measured from the symbols' anchors.
  const int32_t ancreDebutX = S.x - PointsToViewUnits(score, b.debutDx);
  const int32_t ancreDebutY = S.y - PointsToViewUnits(score, b.debutDy);
  const int32_t ancreFinX = E.x - PointsToViewUnits(score, b.finDx);
  const int32_t ancreFinY = E.y - PointsToViewUnits(score, b.finDy);
  const int16_t couleur = b.couleur;
  // A working colour for the length of the drag. The loop reads the block back at each step and so
  // keeps it; the saved value returns after the release.
  b.couleur = static_cast<int16_t>(couleur == 2 ? 2 : 3);
  SetDonneesLiaison(staff, n, &b);
  // At least 1, because the control point's height is divided by it.
  const float demi = std::max(1.0f, std::trunc(ScreenToDoc(static_cast<int32_t>(InterlignePortee(*staff))) / 2.0f));
  Point reference = mouse;
  while (SuitLiaison(suivi, &p)) {
    GetDonneesLiaison(staff, n, &b);
    switch (part) {
      case PartieDebut:
        // The offset is the full distance from the anchor, not a step: an anchor at 190 and a
        // mouse at 205 give 15 view units, converted and then held to a signed byte.
        b.debutDx = Octet(ViewUnitsToPoints(score, p.h - ancreDebutX));
        b.debutDy = Octet(ViewUnitsToPoints(score, p.v - ancreDebutY));
        break;
      case PartieFin:
        b.finDx = Octet(ViewUnitsToPoints(score, p.h - ancreFinX));
        b.finDy = Octet(ViewUnitsToPoints(score, p.v - ancreFinY));
        break;
      case PartieControle: {
        const int32_t A = ancreDebutX + PointsToViewUnits(score, b.debutDx);
        const int32_t B = ancreFinX + PointsToViewUnits(score, b.finDx);
        // Kept off both ends. With A = 100 and B = 300, a mouse at 150 gives 250; equal ends take
        // 990 to avoid a division by zero.
        b.positionControle = A == B ? 990
                                    : static_cast<int16_t>(std::clamp<int64_t>(
                                          static_cast<int64_t>(p.h - A) * 1000 / (B - A), 10, 990));
        const double milieu = (ancreDebutY + PointsToViewUnits(score, b.debutDy) + ancreFinY +
                               PointsToViewUnits(score, b.finDy)) / 2.0;
        b.hauteur = Court(static_cast<int32_t>((p.v - milieu) * 1000.0 / demi));
        break;
      }
      default: {
        // A step smaller than a point waits for the next one instead of moving a point.
        const bool arrondi = SetNonZeroRounding(false);
        const int32_t u = -ViewUnitsToPoints(score, reference.h - p.h);
        const int32_t v = -ViewUnitsToPoints(score, reference.v - p.v);
        SetNonZeroRounding(arrondi);
        if (u == 0 && v == 0) break;
        b.debutDx = Octet(b.debutDx + u);
        b.finDx = Octet(b.finDx + u);
        b.debutDy = Octet(b.debutDy + v);
        b.finDy = Octet(b.finDy + v);
        // Advances only once a step has been applied, so moves too small to count add up until
        // they do.
        reference = p;
        break;
      }
    }
    SetDonneesLiaison(staff, n, &b);
    RedessineLiaison(doc, score);
  }
  GetDonneesLiaison(staff, n, &b);
  // From now on automatic shaping leaves this link alone; even a press without a move sets this.
  b.manuel = 1;
  b.couleur = couleur;
  SetDonneesLiaison(staff, n, &b);
  (*staff)->modified = 1;
  RedessineLiaison(doc, score);
  EngineActiveDocument(doc, nullptr);
}

void PopupLiaison(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  PartitionHandle score = ScoreDe(staff);
  BlocLiaison b{};
  if (score == nullptr || !GetDonneesLiaison(staff, n, &b)) return;
  // Indexed by item number from 1, so entry 0 is unused and the popup receives the array from
  // entry 1. Item 10 is ticked while the shape is automatic.
  uint8_t coches[11] = {};
  // Styles 1 to 3 tick items 4 to 6 and any other style ticks item 3, matching the item - 3 used
  // when one is chosen.
  coches[b.style >= 1 && b.style <= 3 ? b.style + 3 : 3] = 1;
  if (!b.manuel) coches[10] = 1;
  const int16_t item = PopupChaines(kListePopup, Point{0, 0}, coches + 1, 10);
  switch (item) {
    case 1:
      return;  // the graphic settings dialog is the shell's
    case 3: case 4: case 5: case 6:
      b.style = item - 3;
      break;
    case 8:
      // Items 8 and 9 change the stored link themselves and return: writing the local copy b back
      // afterwards would undo their work.
      EngineRememberUndoStepForPart(staff, kEtapeForme);
      SetSensLiaison(staff, n, b.hauteur > 0);
      InvalideCalculsPartition(score, 1);
      return;
    case 9:
      EngineRememberUndoStepForPart(staff, kEtapeForme);
      CalculeFormeLiaison(staff, n, b.hauteur < 0, true);
      InvalideCalculsPartition(score, 1);
      return;
    case 10:
      b.manuel = b.manuel ? 0 : 1;
      break;
    default:
      break;
  }
  // A shape set by hand keeps its points and is only stored. An automatic one is stored first and
  // then reshaped, so that the calculation sees the new style.
  if (b.manuel) {
    SetDonneesLiaison(staff, n, &b);
    return;
  }
  EngineRememberUndoStepForPart(staff, kEtapeForme);
  SetDonneesLiaison(staff, n, &b);
  CalculeFormeLiaison(staff, n, b.hauteur < 0, true);
  InvalideCalculsPartition(score, 1);
  (void)doc;
}

void InversePoignee(int32_t packed) {
  const int16_t x = static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16);
  const int16_t y = static_cast<int16_t>(packed & 0xFFFF);
  // A 7 by 7 square centred on the point, as a Rect leaves out its right and bottom edges: x = 10
  // covers 7 to 13. Inverting it a second time restores the pixels.
  Rect r{static_cast<int16_t>(y - 3), static_cast<int16_t>(x - 3), static_cast<int16_t>(y + 4),
         static_cast<int16_t>(x + 4)};
  InvertRect(&r);
}

void InversePoigneesCourbe(int32_t debut, int32_t controle, int32_t fin) {
  InversePoignee(debut);
  InversePoignee(controle);
  InversePoignee(fin);
}

void SurvolLiaisons(DocumentPartition* doc, Point mouse) {
  // The handles are shown by one inversion and removed by an identical one at the end. Both calls
  // must get the same mouse point and an unchanged score, or marks would stay on the screen.
  if (!InversePoigneesLiaisonsSouris(doc, mouse)) return;
  Point depart{}, p{};
  GetMousePosition(&depart);
  for (;;) {
    EventRecord e{};
    // EventAvail leaves the click in the queue, so it is still there for whoever handles events
    // next.
    if (EventAvail(EventKindMask(mouseDown), &e) || QueryMouseButtons() != 0) break;
    GetMousePosition(&p);
    if (p.h != depart.h || p.v != depart.v) break;
    Delay(1, nullptr);
  }
  InversePoigneesLiaisonsSouris(doc, mouse);
}

// Inverts the handles of every link whose area holds the mouse, so overlapping links all show
// theirs. Returns true if at least one was inverted, which tells SurvolLiaisons whether there is
// something to remove.
bool InversePoigneesLiaisonsSouris(DocumentPartition* doc, Point mouse) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  if ((*score)->staves == nullptr) return false;
  bool montre = false;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
      PointLiaison S{}, K{}, E{};
      if (PointsCoule(staff, n, &S, &K, &E)) {
        const int32_t gauche = std::min({S.x, K.x, E.x}), droite = std::max({S.x, K.x, E.x});
        const int32_t haut = std::min({S.y, K.y, E.y}), bas = std::max({S.y, K.y, E.y});
        if (mouse.h >= gauche && mouse.h <= droite && mouse.v >= haut && mouse.v <= bas) {
          InversePoigneesCourbe(PackPoint(S.x, S.y), PackPoint(K.x, K.y), PackPoint(E.x, E.y));
          montre = true;
        }
      }
      if (GetLiaisonDebut(staff, n, nullptr, JeuLigatures) != 0 &&
          CalculePointsLigature(false, staff, n, Tablature(staff), -1, &S, &K, &E)) {
        // A level beam has a box of no height, so it is widened vertically: with both ends at y =
        // 50, mouse positions from 44 to 56 count.
        if (mouse.h >= std::min(S.x, E.x) && mouse.h <= std::max(S.x, E.x) &&
            mouse.v >= std::min(S.y, E.y) - kDemiBoiteControle && mouse.v <= std::max(S.y, E.y) + kDemiBoiteControle) {
          InversePoignee(PackPoint(K.x, K.y));
          montre = true;
        }
      }
    }
  }
  return montre;
}
