/*
 * Finds which event, event margin or bar action lies under a point in view units, and which time a
 * click there stands for. The staff's kind picks the search: Batterie staves snap the time to
 * their grid, tempo staves take the nearest event, and the rest use either the nearest event's
 * head width or a sweep over symbol rectangles. A staff with a part description gets a second test
 * against that part's own position or rectangle. Index searches report a miss as a negative
 * number.
 */
#include "engine/tools/SymbolesAuPoint.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/editing/Editing.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/EvenementsAuX.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/GrillePortee.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"

using acces_evenements::Ev;

namespace {

// The part description's position and rectangle of event n, through its operations.
int32_t PositionPartie(PorteeHandle staff, int32_t n) {
  return GetPositionTablatureSymbole(staff, n);
}

// The part description's position of event n, asked on a copy of the event.
int32_t PositionPartieCopie(PorteeHandle staff, int32_t n) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || (*part)->ops.slots[OpTabPosition] == nullptr) return 0;
  // The operation gets a local copy, so no pointer into the event block leaves this function and a
  // write through it cannot change the score.
  EvenementRecord e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
  int8_t octet = 0;
  return static_cast<int32_t>((*part)->ops.slots[OpTabPosition](
      reinterpret_cast<intptr_t>(staff), 0, n, reinterpret_cast<intptr_t>(&e),
      reinterpret_cast<intptr_t>(&octet), reinterpret_cast<intptr_t>(part), 0));
}

// True only says that the operation ran. On false the rectangle stays as the caller set it.
bool GeometriePartie(PorteeHandle staff, int32_t n, LongRect* r) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || (*part)->ops.slots[OpTabGeometrie] == nullptr) return false;
  (*part)->ops.slots[OpTabGeometrie](reinterpret_cast<intptr_t>(staff), n,
                                     reinterpret_cast<intptr_t>(r), 0, 0, 0, 0);
  return true;
}

int32_t Nb(PorteeHandle staff) { return (*staff)->eventCount; }

// All four edges count as inside.
bool Dans(const LongRect& r, int32_t x, int32_t y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Gate for the searches. The event count matters to BalayageLarge too, whose clamp to count - 1
// needs at least one event.
bool Offert(PorteeHandle staff) {
  return staff != nullptr && (*staff)->shown && (*staff)->groupRole != 1 && Nb(staff) > 0;
}

// Rectangle from the kind's geometry callback; false without one.
bool RectSymbole(PorteeHandle staff, int32_t i, LongRect* r) {
  *r = LongRect{0, -1, 0, -1};
  if ((*staff)->ops.rectSymbole == nullptr) return false;
  (*staff)->ops.rectSymbole(staff, i, r, 0);
  return true;
}

// Vertical position in points of event i starting at t.
int32_t PositionPoints(PorteeHandle staff, int32_t i, int32_t t) {
  if ((*staff)->ops.positionPoints == nullptr) return 0;
  EvenementRecord e = Ev(staff, i);
  int32_t octet = 0;
  return (*staff)->ops.positionPoints(staff, t, 0, &e, &octet);
}

// The event over which the point's x lies, from its drawn x to one head width further.
bool SurTete(PorteeHandle staff, int32_t i, int32_t x) {
  // The range test lets callers pass a search result unchecked, -1 included.
  if (i < 0 || i >= Nb(staff)) return false;
  int32_t xe = GetXEvenement(staff, i);
  return x >= xe && x <= xe + LargeurTetePortee(*staff);
}

// Within one head width of the event's x before the head shift (tempo staves).
bool PresVue(PorteeHandle staff, int32_t i, int32_t x) {
  if (i < 0 || i >= Nb(staff)) return false;
  // Reaches to both sides, unlike SurTete: with a head width of 10 and both x values at 100, this
  // accepts 90 to 110 and SurTete 100 to 110.
  return std::abs(x - GetXEvenementVue(staff, i)) <= LargeurTetePortee(*staff);
}

int32_t PixelTemps(PorteeHandle staff, int32_t x) { return PixelToTime((*staff)->score, x); }

int32_t ChercheBatterie(PorteeHandle staff, int32_t x, int32_t y, LongRect* out) {
  int32_t g = CaleTempsGrillePortee(staff, PixelTemps(staff, x) + 1, nullptr);
  int32_t i = GetEvenementAtTemps(staff, g);
  // Events with a negative pitch cannot be hit here; for the others the drawn rectangle has the
  // last word.
  if (i < 0 || i >= Nb(staff) || Ev(staff, i).pitch < 0) return -1;
  LongRect r;
  if (!RectSymbole(staff, i, &r) || !Dans(r, x, y)) return -1;
  if (out) *out = r;
  return i;
}

int32_t ChercheTempo(PorteeHandle staff, int32_t x, int32_t y, LongRect* out) {
  int32_t t = PixelTemps(staff, x);
  // The x goes to time and back, so the search runs at the position of a whole tick, while the
  // check below uses the x as clicked. The y only steers the search and is not checked afterwards.
  int32_t i = GetEvenementProcheX(staff, -1, TimeToPixel((*staff)->score, t), y, 0);
  if (i < 0) return i;
  if (!PresVue(staff, i, x)) return -1;
  LongRect r;
  if (out && RectSymbole(staff, i, &r)) *out = r;
  return i;
}

// The part description's rectangle of event i.
bool RectPartie(PorteeHandle staff, int32_t i, LongRect* r) {
  *r = LongRect{0, -1, 0, -1};
  if ((*staff)->kind == TypePorteeTablature) {
    // The standard positions stand in for the tablature's own while it is measured.
    auto ecran = (*staff)->ops.positionEcran;
    auto points = (*staff)->ops.positionPoints;
    (*staff)->ops.positionEcran = PositionVerticaleSymbole;
    (*staff)->ops.positionPoints = PositionVerticaleSymbole2;
    // Measures through the swapped pointers. Nothing between the swap and the restore may return
    // early, or the staff would keep the standard positions.
    CalculeRectSymbolePortee(staff, i, r, 0);
    (*staff)->ops.positionEcran = ecran;
    (*staff)->ops.positionPoints = points;
    return true;
  }
  return GeometriePartie(staff, i, r);
}

// Sweeps forward over the symbol rectangles and, where there is a part, its rectangles too. The
// symbol's own rectangle is tried first, and the part's only when that one misses.
int32_t BalayageLarge(PorteeHandle staff, int32_t n, int32_t x, int32_t y, LongRect* out) {
  if (!Offert(staff) || (*staff)->ops.rectSymbole == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  int32_t count = Nb(staff);
  // Starts up to three bars before bar n, so symbols that begin earlier and reach the point are
  // still tried; n at 1 starts from bar 0.
  int32_t i = GetEvenementAtTemps(staff, GetTempsDebutMesure(score, std::max(n - 3, 0)));
  i = std::clamp(i, 0, count - 1);
  bool partie = GetPartStaffRecord(staff) != nullptr;
  // The sweep goes on 2 head widths past the point, or 20 with a part. At x 300 and a head width
  // of 10 the limit is 320 or 500.
  int32_t fin = x + static_cast<int32_t>((partie ? 20 : 2) * LargeurTetePortee(*staff));
  int32_t resultat = -1;
  // Events of pitch HauteurSilenceMesure are not measured and leave this value alone, so the
  // smallest integer keeps them from ending the sweep before a real rectangle is seen.
  int32_t gauche = INT_MIN;
  for (;; ++i) {
    EvenementRecord e = Ev(staff, i);
    if (e.pitch != HauteurSilenceMesure) {
      LongRect r;
      RectSymbole(staff, i, &r);
      gauche = r.left;
      if (Dans(r, x, y)) {
        resultat = i;
        if (out) *out = r;
      } else if (partie) {
        LongRect p;
        if (RectPartie(staff, i, &p) && Dans(p, x, y)) {
          resultat = i;
          if (out) *out = p;
        }
      }
    }
    // Tested before i moves on, so Ev is never asked for an event past the last one.
    if (i + 1 >= count || gauche > fin) break;
    // Every note of a hit chord is tried; the last hit wins.
    if (resultat >= 0 && EvtAvanceTemps(e)) break;
  }
  return resultat;
}

// The first two kinds have their own search and ignore both the bar and the large flag.
int32_t Cherche(PorteeHandle staff, int32_t n, int32_t x, int32_t y, bool large, LongRect* out) {
  if (!Offert(staff)) return -1;
  switch ((*staff)->kind) {
    case TypePorteeBatterie:
      return ChercheBatterie(staff, x, y, out);
    case TypePorteeTempo:
      return ChercheTempo(staff, x, y, out);
    default:
      break;
  }
  if (large) return BalayageLarge(staff, n, x, y, out);
  // The narrow search leaves out untouched, even on a hit.
  int32_t i = GetEvenementProcheX(staff, n, x, y, 0);
  return SurTete(staff, i, x) ? i : -1;
}

// Hit box of a note or rest around its drawn position (all staves of a document).
bool DansBoite(PorteeHandle staff, int32_t i, int32_t x, int32_t y) {
  PartitionHandle score = (*staff)->score;
  EvenementRecord e = Ev(staff, i);
  float tete = LargeurTetePortee(*staff);
  float interligne = InterlignePortee(*staff);
  int32_t xe = GetXEvenement(staff, i);
  int32_t ye = PositionPoints(staff, i, GetDebutEvenement(staff, i));
  if (e.pitch >= 0) {
    // A note is hit within a third of the line spacing above or below its position: 4 units when
    // lines are 12 apart.
    return x >= xe && x <= xe + tete && std::abs(y - ye) <= interligne / 3;
  }
  // The box of a rest grows as its duration shrinks. A duration of 5040 gives k 2; with a head
  // width of 9 and a spacing of 12, the box is then 15 wide and its top edge rises by 24 more.
  int32_t k = e.duration >= 20160 ? 0 : e.duration >= 10080 ? 1 : e.duration >= 5040 ? 2
            : e.duration >= 2520 ? 3 : 4;
  int32_t point = PointsToViewUnits(score, 1);
  return x >= xe && x <= xe + tete + k * (tete / 3) &&
         y >= ye - interligne - point - k * interligne && y <= ye + interligne + point;
}

bool ProcheTablature(PorteeHandle staff, int32_t i, int32_t y) {
  if (GetPartStaffRecord(staff) == nullptr || Ev(staff, i).secondLink < 0) return false;
  return std::abs(PositionPartie(staff, i) - y) < InterlignePortee(*staff) / 2;
}

}  // namespace

int32_t GetIndexSymboleAtPoint(DocumentPartition*, PorteeHandle staff, int32_t n, int32_t x,
                               int32_t y, bool scan, LongRect* out) {
  return Cherche(staff, n, x, y, scan, out);
}

// Asks for the wide sweep, the search that can also fill the rectangle on ordinary staves.
int32_t GetSymboleEtRectAtPoint(DocumentPartition*, PorteeHandle staff, int32_t x, int32_t y,
                                int32_t n, LongRect* out) {
  return Cherche(staff, n, x, y, true, out);
}

// The staff under the point picks the method. With tous set on an ordinary staff, all offered
// staves are searched, so staffOut may be another staff than the one under the point. It is
// written only on a hit.
int32_t GetSymboleAtPointDocument(DocumentPartition* doc, int32_t n, int32_t x, int32_t y,
                                  bool tous, PorteeHandle* staffOut) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  int16_t k = GetIndexPorteeAtPoint(doc, nullptr, x, y, IsShiftDownOrForced());
  if (score == nullptr || k < 0 || k >= (*score)->staffCount) return -1;
  PorteeHandle staff = (*score)->staves[k];
  if (!Offert(staff)) return -1;
  int32_t t = PixelToTime(score, x);
  int32_t i = -1;
  switch ((*staff)->kind) {
    case TypePorteeBatterie: {
      int32_t g = CaleTempsGrillePortee(staff, t, nullptr);
      i = GetEvenementAtTemps(staff, g);
      // The event must start exactly on the grid time; one that merely covers it is refused.
      if (i < 0 || i >= Nb(staff) || GetDebutEvenement(staff, i) != g) return -1;
      int32_t xe = GetXEvenement(staff, i);
      int32_t pas = GetPasGrillePortee(staff, t, nullptr);
      // Accepts from 2 units before the event to 2 units past three quarters of a grid step. A
      // step of 480 ticks gives the width of 360 ticks.
      if (x < xe - 2 || x > xe + 2 + TicksToViewUnits(score, pas * 3 / 4)) return -1;
      break;
    }
    case TypePorteeTempo:
      i = GetEvenementProcheX(staff, -1, TimeToPixel(score, t), y, 0);
      if (i < 0 || i >= Nb(staff) || std::abs(x - GetXEvenement(staff, i)) > LargeurTetePortee(*staff)) return -1;
      break;
    default:
      if (!tous) {
        i = GetEvenementProcheX(staff, n, x, y, 0);
        if (!SurTete(staff, i, x)) return -1;
        break;
      }
      for (int32_t j = 0; j < (*score)->staffCount; ++j) {
        PorteeHandle s = (*score)->staves[j];
        if (!Offert(s)) continue;
        // Each staff offers one candidate, and the first staff in score order whose candidate
        // passes either test wins.
        int32_t e = GetEvenementProcheX(s, n, x, y, 0);
        if (e < 0 || e >= Nb(s) || Ev(s, e).pitch == HauteurSilenceMesure) continue;
        if (DansBoite(s, e, x, y) || ProcheTablature(s, e, y)) {
          if (staffOut) *staffOut = s;
          return e;
        }
      }
      return -1;
  }
  if (staffOut) *staffOut = staff;
  return i;
}

// Looks for the strip just outside a note, starting from the event before x and going back through
// the events that share its time.
int32_t GetIndexMargeSymboleAtPoint(DocumentPartition*, PorteeHandle staff, int32_t n, int32_t x,
                                    int32_t y) {
  if (!Offert(staff)) return -1;
  int32_t kind = (*staff)->kind;
  if (kind == TypePorteeBatterie || kind == TypePorteeTempo) return -1;
  int32_t i = GetEvenementAvantX(staff, x, n);
  if (i < 0 || Ev(staff, i).pitch == HauteurSilenceMesure || (*staff)->ops.rectSymbole == nullptr) {
    return -1;
  }
  int32_t bande = PointsToViewUnits((*staff)->score, 4);
  bool partie = GetPartStaffRecord(staff) != nullptr;
  for (int32_t j = i;; --j) {
    EvenementRecord e = Ev(staff, j);
    int16_t premier, dernier;
    GetMargeEvenement(e, &premier, &dernier);
    // Only an event whose first margin value is below its last has a strip to hit.
    if (premier < dernier) {
      LongRect r;
      RectSymbole(staff, j, &r);
      // The strip lies above the symbol when the EvtHampeBas flag is set, below it otherwise. For
      // a symbol from 100 to 110 and a band of 8, that is 92 to 100 or 110 to 118.
      if (e.flags & EvtHampeBas) {
        r.bottom = r.top;
        r.top -= bande;
      } else {
        r.top = r.bottom;
        r.bottom += bande;
      }
      if (Dans(r, x, y)) return j;
    }
    // The part's rectangle is tried even for an event without a margin.
    if (partie && e.secondLink >= 0) {
      LongRect p;
      if (RectPartie(staff, j, &p) && Dans(p, x, y)) return j;
    }
    // Stops at the first event of the chord: the one before it advances the time, or there is
    // none.
    if (j == 0 || EvtAvanceTemps(Ev(staff, j - 1))) break;
  }
  return -1;
}

int32_t GetTempsClicPortee(DocumentPartition*, PorteeHandle staff, int32_t x, int32_t y,
                           bool* debutMesure) {
  if (debutMesure) *debutMesure = false;
  if (staff == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  int32_t t = PixelToTime(score, x);
  int32_t kind = (*staff)->kind;
  // Piano-roll and Batterie staves return here, so debutMesure stays false for them even on a bar
  // start.
  if (kind == TypePorteePianoRoll) return t + GetPasGrillePortee(staff, t, nullptr) / 64;
  if (kind == TypePorteeBatterie) return t + GetPasGrillePortee(staff, t, nullptr) / 4;
  int32_t m = GetMesureAtTemps(score, t);
  bool debut = t == GetTempsDebutMesure(score, m);
  // A click exactly on a bar start gives the tick before it: 3999 for a bar starting at 4000. The
  // flag tells the caller which case it was.
  int32_t resultat = debut ? t - 1 : t;
  int32_t i;
  bool touche;
  if (kind == TypePorteeTempo) {
    i = GetEvenementProcheX(staff, -1, TimeToPixel(score, t), y, 0);
    touche = PresVue(staff, i, x);
  } else {
    i = GetEvenementProcheX(staff, m, x, y, 0);
    touche = SurTete(staff, i, x);
  }
  // A hit event takes priority over the bar start, and the flag is then still false.
  if (touche) return GetDebutEvenement(staff, i);
  if (debutMesure) *debutMesure = debut;
  if (!debut) {
    int32_t b = GetEvenementAvantX(staff, x, -1);
    // Between events the answer is the middle of the one before: start 960 and duration 480 give
    // 1200. After the last event the clicked time is kept.
    if (b >= 0 && b < Nb(staff) - 1) resultat = GetDebutEvenement(staff, b) + Ev(staff, b).duration / 2;
  }
  return resultat;
}

int32_t GetEvenementMemeHauteurAtPoint(DocumentPartition*, PorteeHandle staff, int32_t x,
                                       int32_t y, const EvenementRecord* ev) {
  if (staff == nullptr || !(*staff)->shown || ev == nullptr) return -1;
  int32_t e = GetEvenementProcheX(staff, -1, x, y, 0);
  if (e < 0 || e >= Nb(staff)) return -1;
  int32_t xe = GetXEvenement(staff, e);
  if (x < xe || x > xe + LargeurTetePortee(*staff)) return -1;
  int32_t kind = (*staff)->kind;
  // On these two kinds the horizontal match is enough and the pitch is not compared.
  if (kind == TypePorteeBatterie || kind == TypePorteeTempo) return e;
  EvenementRecord r = Ev(staff, e);
  // With equal pitch the click's y is not checked again; otherwise only the part's position near y
  // can still give a hit.
  if (r.pitch == ev->pitch) return e;
  if (GetPartStaffRecord(staff) != nullptr && r.secondLink >= 0 &&
      std::abs(PositionPartieCopie(staff, e) - y) < InterlignePortee(*staff) / 2) {
    return e;
  }
  return -1;
}

// Bar actions are tried in index order and, within each, staves in score order; the first hit ends
// the search. The outputs are written only then, and each may be null.
int32_t GetActionMesureAtPoint(DocumentPartition* doc, int16_t* staffOut, int32_t x, int32_t y,
                               bool* premier, LongRect* rect) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return -1;
  auto plein = [](const LongRect& r) { return r.left < r.right && r.top < r.bottom; };
  for (int32_t a = 0; a < (*score)->barActionCount; ++a) {
    for (int32_t k = 0; k < (*score)->staffCount; ++k) {
      PorteeHandle s = (*score)->staves[k];
      if (!(*s)->shown || (*s)->kind == TypePorteeTempo) continue;
      LongRect r1, r2;
      GetRectsActionMesurePage(doc, s, a, &r1, &r2);
      // Only a rectangle that already has an area is widened. An empty one from 0 to 0 would
      // otherwise become 4 units wide and could be hit.
      if (plein(r1)) {
        r1.left -= 2;
        r1.right += 2;
      }
      // The first rectangle is tried before the second, so where they overlap premier is true.
      for (int f = 0; f < 2; ++f) {
        const LongRect& r = f == 0 ? r1 : r2;
        if (!plein(r) || !Dans(r, x, y)) continue;
        if (staffOut) *staffOut = static_cast<int16_t>(k);
        if (premier) *premier = f == 0;
        if (rect) *rect = r;
        return a;
      }
    }
  }
  return -1;
}
