/*
 * Works out stem lengths and finds the stem end, beam, accidental, symbol or grace note under a
 * point. The stems of a beam end on one line, drawn between its first and last stems and then
 * adjusted; the beam hit test applies the same adjustment to its own line. The hit tests first
 * check the staff, and those that scan events limit themselves to measures around a hint. Tests
 * that depend on standard vertical positions replace the staff's position function on tablature
 * and must put it back before returning. A shared cache can hold the last beam line while stem
 * lengths are being asked for.
 */
#include "engine/links/Hampes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/links/Liens.h"
#include "engine/links/OstLiaison.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/PrimitivesPortee.h"
#include "engine/layout/EvenementsAuX.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GeometrieVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Document.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Ornements.h"
#include "engine/score/PorteeQueries.h"
#include "engine/stafftypes/HampesAlterations.h"
#include "engine/stafftypes/PagesPortee.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Ev;

namespace {

int32_t Nb(PorteeHandle staff) { return (*staff)->eventCount; }

bool Bas(const EvenementRecord& e) { return (e.flags & EvtHampeBas) != 0; }
bool Ligature(const EvenementRecord& e) { return (e.flags & EvtLigature) != 0; }

float Interligne(PorteeHandle staff) { return InterlignePortee(*staff); }

int32_t Points(PorteeHandle staff, int32_t p) { return PointsToViewUnits((*staff)->score, p); }

bool Dans(const LongRect& r, int32_t x, int32_t y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Vertical position in points of event i (slot 4).
int32_t Position(PorteeHandle staff, int32_t i) {
  if ((*staff)->ops.positionPoints == nullptr) return 0;
  EvenementRecord e = Ev(staff, i);
  int32_t octet = 0;
  return (*staff)->ops.positionPoints(staff, GetDebutEvenement(staff, i), 0, &e, &octet);
}

int32_t HampePropre(PorteeHandle staff, int32_t i) {
  EvenementRecord e = Ev(staff, i);
  return GetLongueurHampeVue(staff, &e, i);
}

// End of the stem of i when it stands alone: its position moved by its own stem.
int32_t BoutHampePropre(PorteeHandle staff, int32_t i) {
  int32_t y = Position(staff, i);
  // y grows downwards, so a down stem ends at a larger y than its head and an up stem at a smaller
  // one.
  return Bas(Ev(staff, i)) ? y + HampePropre(staff, i) : y - HampePropre(staff, i);
}

// Integer interpolation, which also extends the line beyond its ends. From (10, 100) to (20, 140),
// x = 15 gives 120. The product is taken in 64 bits to avoid overflow, and a vertical line gives
// y1 instead of dividing by zero.
int32_t Interpole(int32_t x, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 == x2) return y1;
  return static_cast<int32_t>(y1 + static_cast<int64_t>(y2 - y1) * (x - x1) / (x2 - x1));
}

// Events of measures n - avant to n + apres (every event for a negative hint).
void PlageHampes(PorteeHandle staff, int32_t n, int32_t avant, int32_t apres, int32_t* debut,
           int32_t* fin) {
  *debut = 0;
  *fin = Nb(staff);
  // The end index is exclusive: a hint of 10 with 5 before and 6 after covers measures 5 to 15.
  // When the range runs past the score's last measure, the end stays at the event count.
  if (n < 0) return;
  PartitionHandle score = (*staff)->score;
  *debut = GetEvenementAtTemps(staff, GetTempsDebutMesure(score, std::max(n - avant, 0)));
  if (score != nullptr && n + apres - 1 < (*score)->measureCount) {
    *fin = GetEvenementAtTemps(staff, GetTempsDebutMesure(score, n + apres));
  }
  *debut = std::clamp(*debut, 0, Nb(staff));
  *fin = std::clamp(*fin, *debut, Nb(staff));
}

// The last beam line computed while the lines are held.
struct LigneGardee {
  // Counts the live holders, which may be nested; the line is kept only while this is above zero.
  int profondeur = 0;
  bool valide = false;
  PorteeHandle staff = nullptr;
  int32_t b = 0, i = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
LigneGardee gLigne;
[[maybe_unused]] const bool kHampesLigneReset = RegisterStateReset(StateLayer::kEngine, [] { gLigne = LigneGardee{}; });

}  // namespace

// While a holder lives, the other notes of a beam reuse its computed line. Only the staff and the
// beam's end indexes are compared, so events, positions and zoom must not change until the last
// holder is gone.
LignesLigaturesFigees::LignesLigaturesFigees() { ++gLigne.profondeur; }

LignesLigaturesFigees::~LignesLigaturesFigees() {
  if (--gLigne.profondeur == 0) gLigne = LigneGardee{};
}

// Gate of the hit tests below, which use the staff and its events without checking them again.
bool PorteeTestable(PorteeHandle staff) {
  return staff != nullptr && (*staff)->shown && (*staff)->groupRole != 1 &&
         IsPorteeNotesStandard(staff) && (*staff)->events != nullptr;
}

// The result keeps the replaced function and must be handed to RetirePositionStandard on every way
// out, or the tablature staff would keep the standard positions.
PositionStandard PosePositionStandard(PorteeHandle staff) {
  PositionStandard p{staff, (*staff)->ops.positionPoints, false};
  if ((*staff)->kind == TypePorteeTablature) {
    (*staff)->ops.positionPoints = PositionVerticaleSymbole2;
    p.pose = true;
  }
  return p;
}

void RetirePositionStandard(const PositionStandard& p) {
  if (p.pose) (*p.staff)->ops.positionPoints = p.garde;
}

int32_t GetLongueurHampe(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return 0;
  EvenementRecord e = Ev(staff, n);
  // Only a duration of a whole note or more can go without a stem, and not when a split offset
  // shorter than a whole note is set.
  if (e.duration >= kTicksRonde && (e.splitOffset == 0 || e.splitOffset >= kTicksRonde)) {
    int32_t debut = GetDebutEvenement(staff, n);
    int32_t m = GetMesureAtTemps((*staff)->score, debut);
    DocumentPartition* doc = GetDialogPortee(staff);
    PartitionHandle courante = doc != nullptr ? doc->currentScore : (*staff)->score;
    if (GetTempsDebutMesure(courante, m) - debut > kTicksRonde - 1) return 0;
  }
  // An event at either end of a beam link (link set 1) keeps its own stem length here, whatever
  // its beam flags.
  if (GetLiaisonDebut(staff, n, nullptr, 1) > 0 || GetLiaisonFin(staff, n, nullptr, 1) > 0) {
    return GetLongueurHampeVue(staff, &e, n);
  }
  // The beam flag ties an event to the next one, so the last event of a beam is recognised only by
  // the flag of the event before it.
  if (!Ligature(e) && !(n > 0 && Ligature(Ev(staff, n - 1)))) {
    return GetLongueurHampeVue(staff, &e, n);
  }
  // Walks out to both ends of the beam. With flags on events 3, 4 and 5, event 5 gives b = 3 and i
  // = 6.
  int32_t b = n;
  while (b > 0 && Ligature(Ev(staff, b - 1))) --b;
  int32_t i = n;
  while (i < Nb(staff) - 1 && Ligature(Ev(staff, i))) ++i;
  float tete = LargeurTetePortee(*staff);
  int32_t x1, y1, x2, y2;
  if (gLigne.valide && gLigne.staff == staff && gLigne.b == b && gLigne.i == i) {
    x1 = gLigne.x1, y1 = gLigne.y1, x2 = gLigne.x2, y2 = gLigne.y2;
  } else {
    // An up stem stands at the right of its head, hence the head width added to x; a down stem
    // stands at the left.
    x1 = static_cast<int32_t>(GetXEvenement(staff, b) + (Bas(Ev(staff, b)) ? 0 : tete));
    y1 = BoutHampePropre(staff, b);
    x2 = static_cast<int32_t>(GetXEvenement(staff, i) + DecalageHampeFinPortee(*staff) + (Bas(Ev(staff, i)) ? 0 : tete));
    y2 = BoutHampePropre(staff, i);
    AjusteLigneLigature(GetDialogPortee(staff), staff, b, i, x1, &y1, x2, &y2);
    if (gLigne.profondeur > 0) gLigne = LigneGardee{gLigne.profondeur, true, staff, b, i, x1, y1, x2, y2};
  }
  int32_t xn = static_cast<int32_t>(GetXEvenement(staff, n) + tete + (Bas(e) ? 0 : tete));
  int32_t y = Interpole(xn, x1, y1, x2, y2);
  // The stem reaches from the head to the beam line; the absolute value serves both stem
  // directions.
  return std::abs(y - Position(staff, n));
}

void AjusteLigneLigature(DocumentPartition*, PorteeHandle staff, int32_t b, int32_t i,
                         int32_t x1, int32_t* y1, int32_t x2, int32_t* y2) {
  if (staff == nullptr || y1 == nullptr || y2 == nullptr) return;
  int32_t count = Nb(staff);
  if (b < 0 || b >= count) return;
  i = std::min(i, count - 1);
  // The first event sets the direction; events with stems the other way neither count nor push the
  // line.
  bool bas = Bas(Ev(staff, b));
  int32_t c = 0;
  int32_t barres = INT_MIN;
  for (int32_t j = b; j <= i; ++j) {
    EvenementRecord e = Ev(staff, j);
    if (Bas(e) != bas) continue;
    ++c;
    barres = std::max(barres, NbLigaturesDuree(e.duration, e.ratio));
  }
  int32_t p = PenteMaxLigaturePortee(*staff);
  if (p != 100) {
    // The allowed height difference grows with the number of stems: a line spacing of 8, 3 stems
    // and a setting of 25 give 8 * 4 * 25 / 50 = 16. A setting of 100 means no limit.
    int16_t ecart = static_cast<int16_t>(static_cast<int32_t>(Interligne(staff)) * (c + 1) * p / 50);
    if (ecart >= 0) {
      // A line that is too steep is flattened by moving the end nearer the heads away from them,
      // so neither stem gets shorter. For up stems with y1 = 140, y2 = 100 and a limit of 16, y1
      // becomes 116.
      if (!bas) {
        if (*y1 - *y2 > ecart) *y1 = *y2 + ecart;
        else if (*y2 - *y1 > ecart) *y2 = *y1 + ecart;
      } else {
        if (*y2 - *y1 > ecart) *y1 = *y2 - ecart;
        else if (*y1 - *y2 > ecart) *y2 = *y1 - ecart;
      }
    }
  }
  // H is the largest amount by which an inner stem would fall short of its own length. For an up
  // stem with its head at 150, a length of 30 and the line at 130, it is 10. Starting from 0 keeps
  // the line from moving towards the heads.
  int32_t H = 0;
  for (int32_t j = b + 1; j < i; ++j) {
    if (Bas(Ev(staff, j)) != bas) continue;
    int32_t v = Interpole(GetXEvenement(staff, j), x1, *y1, x2, *y2);
    int32_t F = Position(staff, j);
    int32_t L = HampePropre(staff, j);
    int32_t manque = bas ? (F + L) - v : v - (F - L);
    H = std::max(H, manque);
  }
  // From the third beam on, each adds a quarter of a beam's thickness plus gap: four beams with a
  // sum of 8 view units lengthen the stems by 4. Both ends move by the same H, so the slope is
  // kept.
  if (barres > 2) {
    int32_t taille = EpaisseurLigaturePortee(*staff) + EcartLigaturePortee(*staff);
    H += static_cast<int32_t>(
        std::lround(static_cast<double>(barres - 2) * PointsToViewUnits((*staff)->score, taille) / 4.0));
  }
  if (bas) {
    *y1 += H;
    *y2 += H;
  } else {
    *y1 -= H;
    *y2 -= H;
  }
}

int32_t GetIndexBoutHampeAtPoint(DocumentPartition*, PorteeHandle staff, int32_t x, int32_t y,
                                 int32_t n) {
  if (!PorteeTestable(staff)) return -1;
  PositionStandard garde = PosePositionStandard(staff);
  int32_t resultat = -1;
  int32_t e = GetEvenementProcheX(staff, n, x, y, 3);
  if (e >= 0 && e < Nb(staff)) {
    EvenementRecord ev = Ev(staff, e);
    // A rest has no stem end to catch unless it lies within a beam.
    bool groupe = Ligature(ev) || (e > 0 && Ligature(Ev(staff, e - 1)));
    if (ev.pitch >= 0 || groupe) {
      int32_t ye = Position(staff, e);
      int32_t xe = GetXEvenement(staff, e);
      int32_t L = GetLongueurHampe(staff, e);
      float tete = LargeurTetePortee(*staff);
      int32_t q = Points(staff, 4);
      int32_t demi = static_cast<int32_t>(Interligne(staff) / 2);
      LongRect r;
      if (Bas(ev)) {
        int32_t sx = static_cast<int32_t>(xe + ((ev.flags & EvtTeteDecalee) ? tete : 0));
        int32_t sy = ye + L;
        r = LongRect{sx - q, sx + q, sy - q, sy + q};
        // On a short stem the box is pushed off the head, keeping its height. With the head at
        // 100, half a spacing of 4, a length of 2 and q = 4, the box 98 to 106 becomes 104 to 112.
        if (r.top < ye + demi) {
          r.bottom += ye + demi - r.top;
          r.top = ye + demi;
        }
      } else {
        // A displaced head sits one head width further right, so its up stem is two widths from
        // the event's x instead of one.
        int32_t sx = static_cast<int32_t>(xe + tete * ((ev.flags & EvtTeteDecalee) ? 2 : 1));
        int32_t sy = ye - L;
        r = LongRect{sx - q, sx + q, sy - q, sy + q};
        if (r.bottom > ye - demi) {
          r.top -= r.bottom - (ye - demi);
          r.bottom = ye - demi;
        }
      }
      if (Dans(r, x, y)) resultat = e;
    }
  }
  RetirePositionStandard(garde);
  return resultat;
}

int32_t GetLigatureAtPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y,
                           int32_t n, int32_t* premier, int32_t* dernier) {
  if (!PorteeTestable(staff)) return 0;
  PositionStandard garde = PosePositionStandard(staff);
  int32_t debut, fin;
  // The range is wider than in the other tests because a beam can start well before the measure
  // under the mouse.
  PlageHampes(staff, n, 5, 6, &debut, &fin);
  int32_t count = Nb(staff);
  float tete = LargeurTetePortee(*staff);
  int32_t trouve = 0;
  for (int32_t i = debut; i < fin && !trouve; ++i) {
    EvenementRecord e = Ev(staff, i);
    if (!Ligature(e)) continue;
    int32_t d = static_cast<int32_t>(GetXEvenement(staff, i) + (Bas(e) ? 0 : tete));
    // Events run from left to right, so once a beam starts at or beyond x, later ones cannot hold
    // the point.
    if (d >= x) break;
    int32_t y1 = BoutHampePropre(staff, i);
    int32_t k = i;
    while (k < count - 1 && Ligature(Ev(staff, k))) ++k;
    int32_t u = static_cast<int32_t>(GetXEvenement(staff, k) + tete + (Bas(Ev(staff, k)) ? 0 : tete));
    if (x >= u) continue;
    int32_t y2 = BoutHampePropre(staff, k);
    AjusteLigneLigature(doc, staff, i, k, d, &y1, u, &y2);
    int32_t yb = Interpole(x, d, y1, u, y2);
    if (std::abs(y - yb) < Points(staff, 4)) {
      // The last event is extended through the rest of its chord while the stem direction stays
      // the same, so the reported range includes those notes. Both outputs are left untouched when
      // no beam is found.
      int32_t l = k;
      bool bas = Bas(Ev(staff, k));
      while (l < count - 1 && !EvtAvanceTemps(Ev(staff, l)) && Bas(Ev(staff, l + 1)) == bas) ++l;
      if (premier) *premier = i;
      if (dernier) *dernier = l;
      trouve = 1;
    }
  }
  RetirePositionStandard(garde);
  return trouve;
}

namespace {

// Event j shows an accidental.
bool MontreAlteration(PorteeHandle staff, int32_t j) {
  EvenementRecord e = Ev(staff, j);
  if (e.pitch < 0) return false;
  AlterationsCourantes alt{};
  // 2 means no accidental to show; it is also the starting value, in case the call leaves it
  // unchanged.
  uint8_t genre = 2;
  GetAlterationsOctave(staff, &e, &alt, &genre, j, GetDebutEvenement(staff, j));
  return genre != 2;
}

// Where event j's accidental goes before the chord's columns and its own offset.
int32_t XAlteration(PorteeHandle staff, int32_t j) {
  return static_cast<int32_t>(GetXEvenement(staff, j) - LargeurTetePortee(*staff) - Points(staff, EcartAlteration));
}

// The x of event j's accidental column: a chord's accidentals stand in columns; a note alone
// keeps its place.
int32_t ColonneAlteration(PorteeHandle staff, int32_t j) {
  const int32_t count = Nb(staff);
  int32_t a = XAlteration(staff, j);
  // A note is alone when both it and the event before it advance time; otherwise the whole chord
  // is needed, because each accidental's column depends on the others.
  if (EvtAvanceTemps(Ev(staff, j)) && (j == 0 || EvtAvanceTemps(Ev(staff, j - 1)))) return a;
  int32_t c0 = j;
  while (c0 > 0 && !EvtAvanceTemps(Ev(staff, c0 - 1))) --c0;
  int32_t c1 = j;
  while (c1 < count - 1 && !EvtAvanceTemps(Ev(staff, c1))) ++c1;
  const int32_t taille = c1 - c0 + 1;
  auto* liste = reinterpret_cast<PositionAlteration*>(
      IxelNewPtr(taille * static_cast<int32_t>(sizeof(PositionAlteration)), FourCC("apbt")));
  // Without memory for the list, the accidental keeps its place outside any column.
  if (liste == nullptr) return a;
  for (int32_t k = c0; k <= c1; ++k) {
    const float xk = static_cast<float>(XAlteration(staff, k));
    // Notes without an accidental still take an entry, with a marker as position, so that entry j
    // - c0 stays that of event j.
    liste[k - c0] = MontreAlteration(staff, k) ? PositionAlteration{xk, static_cast<float>(Position(staff, k))}
                                               : PositionAlteration{xk, kSansAlteration};
  }
  PlaceColonnesAlterations(liste, taille, Interligne(staff));
  a = static_cast<int32_t>(liste[j - c0].x);
  IxelDisposePtr(reinterpret_cast<Ptr>(liste));
  return a;
}

}  // namespace

int32_t GetIndexAlterationAtPoint(DocumentPartition*, PorteeHandle staff, int32_t x, int32_t y,
                                  int32_t n) {
  if (!PorteeTestable(staff) || (*staff)->kind == TypePorteePianoRoll) return -1;
  PositionStandard garde = PosePositionStandard(staff);
  int32_t debut, fin;
  PlageHampes(staff, n, 1, 3, &debut, &fin);
  int32_t resultat = -1;
  for (int32_t j = debut; j < fin && resultat < 0; ++j) {
    if (!MontreAlteration(staff, j)) continue;
    // The event's own offset counts leftwards, so it is subtracted after the column has been
    // chosen.
    int32_t E = ColonneAlteration(staff, j) - Points(staff, GetDecalageAlteration(Ev(staff, j)));
    int32_t ye = Position(staff, j);
    LongRect r{E + Points(staff, 2), E + Points(staff, 6), ye - Points(staff, 4), ye + Points(staff, 4)};
    if (Dans(r, x, y)) resultat = j;
  }
  RetirePositionStandard(garde);
  return resultat;
}

int32_t DecalageColonneAlteration(PorteeHandle staff, int32_t n) {
  if (!PorteeTestable(staff) || n < 0 || n >= Nb(staff) || !MontreAlteration(staff, n)) return 0;
  PositionStandard garde = PosePositionStandard(staff);
  // Positive when the column pushed the accidental to the left: a plain place of 90 and a column
  // at 78 give 12.
  const int32_t d = XAlteration(staff, n) - ColonneAlteration(staff, n);
  RetirePositionStandard(garde);
  return d;
}

// Compares with the positions stored at the last drawing, so nothing is recomputed and the
// position function is not replaced. The first symbol within 3 units both ways wins.
int32_t GetIndexSymbolePositionAtPoint(DocumentPartition*, PorteeHandle staff, Point where,
                                       int32_t, int32_t n) {
  if (!PorteeTestable(staff)) return -1;
  int32_t debut, fin;
  PlageHampes(staff, n, 1, 3, &debut, &fin);
  for (int32_t j = debut; j < fin; ++j) {
    int16_t v, h;
    GetPositionDessinee(Ev(staff, j), &v, &h);
    if (std::abs(v - where.v) <= 3 && std::abs(h - where.h) <= 3) return j;
  }
  return -1;
}

int32_t GetAppogiatureAtPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y,
                              int32_t value, int32_t n, int16_t* grace) {
  if (!PorteeTestable(staff)) return -1;
  // The staff placed on the measure's system; the head's cached x is a window x already.
  PreparePorteePourMesure(staff, n, 0, nullptr);
  const int32_t decalage = 0;
  const Rect& cadre = (*staff)->frame;
  // This return comes before the position function is replaced, so there is nothing to put back.
  if (x < cadre.left || x > cadre.right || y < cadre.top || y > cadre.bottom) return -1;
  PositionStandard garde = PosePositionStandard(staff);
  // Grace notes are drawn in window pixels from the head's drawn x: the point stays a window
  // point and the head's place is the one last drawn.
  PositionPortee position{};
  PointToStaffTime(doc, x, y, &position, nullptr);
  // PointToStaffTime fills the staff and time details; x and y are then set back to the window
  // point that the grace notes are compared with.
  position.x = x;
  position.y = y;
  int32_t debut, fin;
  PlageHampes(staff, n, 1, 3, &debut, &fin);
  int32_t resultat = -1;
  for (int32_t j = debut; j < fin && resultat < 0; ++j) {
    EvenementRecord e = Ev(staff, j);
    if (NbAppogiaturesObjet(staff, &e) <= 0) continue;
    // Right and bottom lie before left and top, which makes an empty rectangle.
    const LongRect geometrie{0, -1, 0, -1};
    int32_t t = GetDebutEvenement(staff, j);
    AlterationsCourantes alt{};
    uint8_t genre = 2;
    GetAlterationsOctave(staff, &e, &alt, &genre, j, t);
    int32_t g = TesteNoteAccordAtPoint(staff, t, &geometrie, Bas(e), decalage, j, &e, e.objectSlot,
                                       &position, value);
    if (g >= 0) {
      // The grace note's rank within the event is written only on a hit, and only if the caller
      // asked for it.
      if (grace) *grace = static_cast<int16_t>(g);
      resultat = j;
    }
  }
  RetirePositionStandard(garde);
  return resultat;
}
