/*
 * Finds events of a staff from a horizontal position. GetEvenementAvantX scans for the last event
 * drawn before x, with the engraver's measure range when it is active and with a time estimate
 * otherwise. GetEvenementProcheX starts from that event, widens the search to time-advancing
 * neighbours on both sides and keeps the nearest, using the vertical distance to settle ties.
 */
#include "engine/layout/EvenementsAuX.h"

#include <algorithm>
#include <cstdlib>

#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Partition.h"

using acces_evenements::Ev;

namespace {

constexpr int32_t kAvanceRecherche = 4 * kTicksRonde;

// Vertical position in points of event i starting at t.
int32_t PositionPoints(PorteeHandle staff, int32_t i, int32_t t) {
  // A staff kind without this operation puts its events at 0, so ties are then not settled by
  // height.
  if ((*staff)->ops.positionPoints == nullptr) return 0;
  EvenementRecord e = Ev(staff, i);
  int32_t octet = 0;
  return (*staff)->ops.positionPoints(staff, t, 0, &e, &octet);
}

// x of event i in the staff view, moved one head width for flags 8/256 (left when stem down).
int32_t XDecaleVue(PorteeHandle staff, int32_t i) {
  int32_t x = GetXEvenementVue(staff, i);
  int32_t kind = (*staff)->kind;
  EvenementRecord e = Ev(staff, i);
  if (kind != TypePorteePianoRoll && kind != TypePorteeBatterie && (MotDrapeaux(e) & 0x108)) {
    float t = LargeurTetePortee(*staff);
    x = static_cast<int32_t>((e.flags & EvtHampeBas) ? x - t : x + t);
  }
  return x;
}

}  // namespace

int32_t GetEvenementAvantX(PorteeHandle staff, int32_t x, int32_t n) {
  if (staff == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  int32_t count = (*staff)->eventCount;
  if (IsEngraverActif(score, staff)) {
    int32_t debut = 0, fin = count;
    if (n >= 0) {
      // The scan runs from the measure before n to the end of the one after: a hint of 5 covers
      // measures 4 to 6.
      debut = GetEvenementAtTemps(staff, GetTempsDebutMesure(score, n == 0 ? 0 : n - 1));
      if (score != nullptr && n + 1 <= (*score)->measureCount) {
        fin = GetEvenementAtTemps(staff, GetTempsDebutMesure(score, n + 2));
      }
    }
    for (int32_t i = debut; i < fin; ++i) {
      if (GetXEvenement(staff, i) >= x) return i - 1;
    }
    return fin - 1;
  }
  int32_t t = PixelToTime(score, x);
  int32_t i = 0;
  // Skips ahead by summing durations, but stops four whole notes before t, since an event may be
  // drawn away from the place of its time.
  if (t > kAvanceRecherche) {
    int64_t T = 0;
    for (; i < count - 1; ++i) {
      EvenementRecord e = Ev(staff, i);
      if (EvtAvanceTemps(e)) T += e.duration;
      if (T >= t - kAvanceRecherche) break;
    }
  }
  int32_t resultat = -1;
  for (; i < count; ++i) {
    // Events that do not advance time are passed over and cannot be the result in this branch.
    if (!EvtAvanceTemps(Ev(staff, i))) continue;
    if (XDecaleVue(staff, i) >= x) break;
    resultat = i;
  }
  return resultat;
}

int32_t GetEvenementProcheX(PorteeHandle staff, int32_t n, int32_t x, int32_t y, int32_t mode) {
  if (staff == nullptr) return -1;
  int32_t c = GetEvenementAvantX(staff, x, n);
  int32_t count = (*staff)->eventCount;
  if (count <= 0) return c;
  int32_t e = std::min(c - 1, count - 1);
  while (e > 0 && !EvtAvanceTemps(Ev(staff, e))) --e;
  // When nothing lies before x, c is -1 and e would be -2; the search then starts at event 0.
  e = std::max(e, 0);
  int32_t f = std::max(c + 1, 0);
  while (f < count - 1 && !EvtAvanceTemps(Ev(staff, f))) ++f;
  f = std::min(f, count - 1);
  float tete = LargeurTetePortee(*staff);
  int32_t meilleur = 999999;
  int32_t resultat = c;
  int32_t egalite = -1;  // vertical distance of the result, -1 unknown
  // T follows the start of event i, so it grows only by events that advance time.
  int32_t T = GetDebutEvenement(staff, e);
  for (int32_t i = e; i <= f; ++i) {
    EvenementRecord ev = Ev(staff, i);
    float xi = static_cast<float>(GetXEvenement(staff, i));
    if (mode == 1) xi += tete / 2;
    else if (mode == 2) xi += tete;
    else if (mode == 3 && !(ev.flags & EvtHampeBas)) xi += tete;
    int32_t d = std::abs(static_cast<int32_t>(xi) - x);
    if (d < meilleur) {
      meilleur = d;
      resultat = i;
      egalite = -1;
    } else if (d == meilleur) {
      // The height of the current best is worked out at the first tie and reset when a nearer
      // event is found.
      if (egalite < 0) {
        egalite = std::abs(PositionPoints(staff, resultat, GetDebutEvenement(staff, resultat)) - y);
      }
      int32_t v = std::abs(PositionPoints(staff, i, T) - y);
      if (v < egalite) {
        resultat = i;
        egalite = v;
      }
    }
    if (EvtAvanceTemps(ev)) T += ev.duration;
  }
  return resultat;
}
