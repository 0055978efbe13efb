/*
 * Lets the generic object routines reach a staff's chord diagrams by index, for selection,
 * placement, finger dots and sorting. The indexed calls go through one lookup that yields a record
 * pointer or null, so an index outside the list is ignored by the setter and answered with false
 * by the queries. Whether a diagram is selected comes from its own flag or, failing that, from the
 * score's range selection. No state is kept between calls.
 */
#include "engine/editing/DiagrammesObjets.h"

#include <algorithm>

#include "engine/diagrams/DessinDiagrammes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/editing/RectsObjets.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/text/OutilTexte.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

// The record's option byte is its selected flag and its value word its kind.
namespace {

// The result points into the block behind the chordDiagrams handle, so it must be used at once and
// not kept across anything that may resize the list.
DiagrammePortee* Diagramme(PorteeHandle staff, int16_t n) {
  if (n < 0 || n >= NbDiagrammes(staff)) return nullptr;
  return reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams) + n;
}

// Left and right of the diagram in ticks.
void TempsDiagramme(PorteeHandle staff, const DiagrammePortee& d, int64_t* left, int64_t* right) {
  *left = d.AreaLeft;
  *right = d.AreaRight;
  // Without a fixed scale the stored edges already are ticks. With one they are points, and the
  // ticks they cover depend on the view.
  if (!d.IsFixedScale) return;
  PartitionHandle score = (*staff)->score;
  *left = PixelToTime(score, PointsToViewUnits(score, d.AreaLeft) / 32);
  *right = PixelToTime(score, PointsToViewUnits(score, d.AreaRight) / 32);
}

}  // namespace

void SetDiagrammeSelectionne(PorteeHandle staff, int16_t n, bool selected) {
  if (DiagrammePortee* d = Diagramme(staff, n)) d->Selectionne = selected ? 1 : 0;
}

bool EstDiagrammeSelectionne(PorteeHandle staff, int16_t n, bool* selected, int16_t* kind) {
  if (selected) *selected = false;
  if (kind) *kind = -1;
  const DiagrammePortee* p = Diagramme(staff, n);
  if (p == nullptr) return false;
  const DiagrammePortee d = *p;
  if (kind) *kind = d.EtatDiagramme;
  if (d.EtatDiagramme == 1) return true;
  bool pris = d.Selectionne != 0;
  PartitionHandle score = (*staff)->score;
  if (!pris && score != nullptr) {
    const PartitionRecord& s = **score;
    // The range may have been dragged backwards, hence the min and max. A range of 0 or 1 tick
    // selects nothing.
    const int64_t debut = std::min(s.selectionStart, s.selectionEnd), fin = std::max(s.selectionStart, s.selectionEnd);
    const int32_t index = (*staff)->index;
    if (index >= s.firstSelectedStaff && index <= s.lastSelectedStaff && fin - debut > 1) {
      int64_t gauche = 0, droite = 0;
      TempsDiagramme(staff, d, &gauche, &droite);
      // Left edge inside, right edge inside, or the diagram spanning the whole range. For a range
      // 100..200, a diagram 150..250 passes the first test, 50..150 the second and 50..250 the
      // third. The bounds count as inside.
      pris = (gauche >= debut && gauche <= fin) || (droite >= debut && droite <= fin) ||
             (gauche < debut && droite >= debut);
    }
  }
  if (selected) *selected = pris;
  return true;
}

bool GetPointDiagramme(PorteeHandle staff, int16_t n, Point* out) {
  const DiagrammePortee* p = Diagramme(staff, n);
  if (p == nullptr || out == nullptr) return false;
  const LongRect model{p->AreaLeft, p->AreaRight, p->AreaTop, p->AreaBottom};
  LongRect vue{};
  ModelToZoomedPoint(staff, &model, p->IsFixedScale != 0, p->ResteGauche, p->ResteDroite, &vue);
  // Point holds 16-bit coordinates: a view position of 40000 becomes 32767 here, where a bare cast
  // would wrap it to -25536.
  out->h = static_cast<int16_t>(std::clamp<int32_t>(vue.left, -32768, 32767));
  out->v = static_cast<int16_t>(std::clamp<int32_t>(vue.top, -32768, 32767));
  return true;
}

void DessineAncrageDiagramme(PorteeHandle staff, void*, Point point) { DessineRepereAncrage(staff, point); }

// Compares rather than subtracts, so distant coordinates cannot overflow the result. Records equal
// in all three fields have no guaranteed order under qsort.
int CompareDiagrammes(const void* a, const void* b) {
  const auto* x = static_cast<const DiagrammePortee*>(a);
  const auto* y = static_cast<const DiagrammePortee*>(b);
  if (x->AreaLeft != y->AreaLeft) return x->AreaLeft < y->AreaLeft ? -1 : 1;
  if (x->AreaTop != y->AreaTop) return x->AreaTop < y->AreaTop ? -1 : 1;
  if (x->AreaBottom != y->AreaBottom) return x->AreaBottom < y->AreaBottom ? -1 : 1;
  return 0;
}

void DessineDoigtDiagramme(const DiagrammePortee* diagram, int32_t fret, int32_t string, bool framed,
                           const Rect* rect) {
  if (diagram == nullptr || rect == nullptr) return;
  const int32_t index = GetIndexAccord(SignatureDiagramme(*diagram));
  const AccordRecord* chord = index >= 0 ? GetAccord(nullptr, index) : nullptr;
  if (chord == nullptr) return;
  DessinePointComposante(chord, fret, string, framed, rect);
}
