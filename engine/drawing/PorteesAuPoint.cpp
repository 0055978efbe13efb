/*
 * Turns a vertical position in a score view into a staff, and an event into its height on the
 * screen or in points. The lookups walk the staves in index order and compare y with the bottom of
 * a staff's frame, so they count on frames stacked from top to bottom. ChercheAtY gives the basic
 * answer, GetIndexPorteeAtPoint refines it with the page layout or a neighbouring staff, and the
 * handle versions check the index before using it. The other functions find the staves at the
 * edges of the view and measure how far notes reach from the base line.
 */
#include "engine/drawing/PorteesAuPoint.h"

#include <algorithm>
#include <cmath>

#include "engine/drawing/ZonePartition.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieVue.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/RectsPortees.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/prefs/Prefs.h"
#include "engine/score/Score.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/layout/Zoom.h"
#include "engine/stafftypes/HampesCrochets.h"

namespace {

// No bounds check here: callers keep i between 0 and staffCount - 1.
const PorteeRecord* Portee(PartitionHandle score, int32_t i) { return *(*score)->staves[i]; }

// A null score counts as zero staves, so the loops below need no null test of their own.
int32_t Nb(PartitionHandle score) { return score != nullptr ? (*score)->staffCount : 0; }

// Last staff of the group that starts at i.
int32_t FinGroupe(PartitionHandle score, int32_t i) {
  // Stopping at count - 1 keeps a joinToNext set on the last staff from running past the table.
  // With the flag on staves 2 and 3, a call with 2 gives 4.
  int32_t count = Nb(score);
  while (i < count - 1 && Portee(score, i)->joinToNext) ++i;
  return i;
}

// The walk over the staves: the staff under y (`trouve`), else the last shown one.
int16_t ChercheAtY(PartitionHandle score, int32_t y, bool* trouve) {
  *trouve = false;
  int32_t count = Nb(score);
  if (y < 0 || count <= 0) return -1;
  int32_t resultat = -1;
  // A joined group is one step of the walk: its first staff alone decides whether it is shown and
  // where it ends, and i then jumps to its last member.
  for (int32_t i = 0; i < count; ++i) {
    const PorteeRecord* s = Portee(score, i);
    int32_t fin = s->joinToNext ? FinGroupe(score, i) : i;
    if (s->shown) {
      // Only the bottom is compared, so a y in the gap between two staves belongs to the lower
      // one.
      if (y < s->frame.bottom) {
        *trouve = true;
        if (s->groupRole == 0) return static_cast<int16_t>(i);
        // A group answers its current member.
        int32_t j = i;
        while (j < fin && Portee(score, j)->groupRole != 2) ++j;
        // For a group 2..4 whose staff 3 has role 2 the answer is 3. When no member has that role,
        // the search stops on the last one, 4.
        return static_cast<int16_t>(j);
      }
      // Kept for a y below the last shown staff: the answer is then the end of that staff's group,
      // with trouve still false, or -1 when no staff is shown.
      resultat = fin;
    }
    i = fin;
  }
  return static_cast<int16_t>(resultat);
}

}  // namespace

int16_t GetIndexPorteeAtY(PartitionHandle score, int32_t y) {
  bool trouve;
  return ChercheAtY(score, y, &trouve);
}

int16_t GetIndexPorteeAtPoint(DocumentPartition* doc, const Point* packed, int32_t, int32_t y,
                              bool mode) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  bool trouve;
  int16_t n = ChercheAtY(score, y, &trouve);
  if (!mode) return n;
  // trouve is false for a null score and for n = -1, so the code after this block has a real staff
  // to read.
  if (!trouve || IsDocVueMode1(doc)) {
    ObjetPage objet{};
    if (packed != nullptr && FindPageObjectAtPoint(doc, *packed, 0, &objet, 4)) {
      return objet.staffIndex;
    }
    return n;
  }
  const PorteeRecord* s = Portee(score, n);
  if (s->kind == TypePorteePianoRoll) return n;
  // The reference line splits the staff: from it downwards the point selects a following staff,
  // above it a preceding one.
  int32_t reference = s->frame.top + DecalageLigneReferencePortee(s);
  int32_t sens = y >= reference ? 1 : -1;
  int32_t count = Nb(score);
  // Hidden staves and those of role 1 are passed over. With n = 2 and y above the line, staves 1
  // and 0 are tried, and 2 itself is returned if neither fits.
  for (int32_t j = n + sens; j >= 0 && j < count; j += sens) {
    const PorteeRecord* v = Portee(score, j);
    if (v->shown && v->groupRole != 1) return static_cast<int16_t>(j);
  }
  return n;
}

PorteeHandle GetPorteeAtPointMode(DocumentPartition* doc, const Point* packed, int32_t x,
                                  int32_t y, bool mode) {
  int16_t n = GetIndexPorteeAtPoint(doc, packed, x, y, mode);
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  // The index may be -1 or come straight from a page object, so it is checked against the current
  // score before use.
  if (n < 0 || n >= Nb(score)) return nullptr;
  return (*score)->staves[n];
}

PorteeHandle GetPorteeAtPoint(DocumentPartition* doc, const Point* packed, int32_t x, int32_t y) {
  return GetPorteeAtPointMode(doc, packed, x, y, IsShiftDownOrForced());
}

PorteeHandle GetPorteeAtWindowPoint(DocumentPartition* doc, Point local) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return nullptr;
  // The page view parks the staves' areas: the layout line tells the staff.
  if (IsDocVueMode1(doc)) {
    PositionMiseEnPage pos{};
    const int32_t packed = PackePointFenetre(local.h, local.v);
    if (!GetPositionPage(doc, packed, &pos, 3)) return nullptr;
    const int16_t n = pos.ligne.staff;
    return n >= 0 && n < Nb(score) ? (*score)->staves[n] : nullptr;
  }
  return GetPorteeAtPoint(doc, &local, local.h, local.v);
}

int16_t GetIndexPorteeSousY(DocumentPartition* doc, int32_t, int32_t y) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  int32_t count = Nb(score);
  int32_t dernier = -1;
  // Groups are ignored here, unlike in ChercheAtY, and a negative y gives the first shown staff. A
  // y equal to a bottom already belongs to the next staff.
  for (int32_t i = 0; i < count; ++i) {
    const PorteeRecord* s = Portee(score, i);
    if (!s->shown) continue;
    if (s->frame.bottom > y) return static_cast<int16_t>(i);
    dernier = i;
  }
  // With no staff shown this gives the last index, which is -1 for an empty score.
  return static_cast<int16_t>(dernier >= 0 ? dernier : count - 1);
}

int16_t GetIndexPremierePorteeVisible(PartitionHandle score) {
  int32_t count = Nb(score);
  for (int32_t i = 0; i < count; ++i) {
    const PorteeRecord* s = Portee(score, i);
    if (s->shown && HauteurVisiblePortee(s) > 0) return static_cast<int16_t>(i);
  }
  // Also the answer for a null or empty score, so 0 does not prove that staff 0 exists.
  return 0;
}

int16_t GetIndexDernierePorteeAffichee(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  for (int32_t i = Nb(score) - 1; i >= 0; --i) {
    if (Portee(score, i)->shown) return static_cast<int16_t>(i);
  }
  return -1;
}

int16_t GetIndexPorteeDebordante(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  int32_t count = Nb(score);
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  int32_t dernier = 0;
  for (int32_t i = GetIndexPremierePorteeVisible(score); i < count; ++i) {
    if (!Portee(score, i)->shown) continue;
    Rect r{};
    // A staff without a rectangle in the view can neither overflow nor become the fallback answer.
    if (!GetRectPorteeVue(doc, static_cast<int16_t>(i), 0, &r)) continue;
    if (r.bottom > zone.bottom) return static_cast<int16_t>(i);
    dernier = i;
  }
  return static_cast<int16_t>(dernier);
}

int32_t GetHautPorteeOuVoisine(DocumentPartition* doc, int16_t n) {
  LongRect r{};
  GetRectPorteeOuVoisine(doc, n, &r);
  return r.top;
}

int32_t GetHautVisiblePortee(DocumentPartition* doc, int16_t n, int32_t option) {
  Rect r{};
  GetRectPorteeVue(doc, n, option, &r);
  Rect zone{};
  ZonePartition(doc, 1, &zone);
  // y grows downwards, so the larger top is the visible one: a staff at -20 in an area starting at
  // 15 gives 15.
  return std::max<int32_t>(r.top, zone.top);
}

int32_t GetYSymboleEcran(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= (*staff)->eventCount) return 0;
  if ((*staff)->ops.positionEcran == nullptr) return 0;
  EvenementRecord e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n];
  // A cachedStart of -1 means that no start is stored, and it is then worked out from the staff.
  const int32_t debut = e.cachedStart != -1 ? e.cachedStart : GetDebutEvenement(staff, n);
  // Asked with the event's index, as its head and its stem are; the height alone.
  return (*staff)->ops.positionEcran(staff, debut, n, &e, nullptr);
}

int32_t GetYSymbolePoints(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= (*staff)->eventCount) return 0;
  if ((*staff)->ops.positionPoints == nullptr) return 0;
  int32_t debut = GetDebutEvenement(staff, n);
  EvenementRecord e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n];
  return (*staff)->ops.positionPoints(staff, debut, n, &e, nullptr);
}

void EtendueNotesEntre(PorteeHandle staff, int32_t debut, int32_t fin, int32_t* haut, int32_t* bas) {
  *haut = *bas = 0;
  if (staff == nullptr || *staff == nullptr || (*staff)->score == nullptr || (*staff)->events == nullptr) return;
  PartitionHandle score = (*staff)->score;
  // The base line as the dynamics place from it: the band's top and its base line on the screen.
  const int32_t origine = (*staff)->frame.top + (*staff)->formesBande.ligneBaseEcran;
  const int32_t demiEspace = static_cast<int32_t>(std::lround(InterlignePortee(*staff) / 2));
  // Lets the first event replace the initial zeros. Otherwise notes lying wholly below the base
  // line would still report a top of 0.
  bool vu = false;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    const EvenementRecord e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
    const int32_t t = GetDebutEvenement(staff, i);
    // Stopping here relies on the events being in order of start time.
    if (t >= fin) break;
    // The range is half open: with debut 480, an event at 240 lasting 240 ends at 480 and is left
    // out. The 64-bit sum cannot overflow.
    if (int64_t{t} + e.duration <= debut) continue;
    const int32_t y = GetYSymboleEcran(staff, i) - origine;
    // The head reaches half a space either way, and the stem extends one side. With y = 10, a half
    // space of 4 and an upward stem of 28, the event spans -18 to 14.
    int32_t dessus = y - demiEspace, dessous = y + demiEspace;
    if (e.pitch >= 0) {
      const int32_t hampe = GetLongueurHampeVue(staff, &e, i);
      if ((e.flags & EvtHampeBas) != 0) dessous = std::max(dessous, y + hampe);
      else dessus = std::min(dessus, y - hampe);
    }
    dessus = ViewUnitsToPoints(score, dessus);
    dessous = ViewUnitsToPoints(score, dessous);
    *haut = vu ? std::min(*haut, dessus) : dessus;
    *bas = vu ? std::max(*bas, dessous) : dessous;
    vu = true;
  }
}
