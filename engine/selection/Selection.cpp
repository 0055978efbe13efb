#include "engine/selection/Selection.h"

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"
#include "toolkit/core/StateResets.h"

// Least form: the selection read from the score's fields; the cursor refresh only counts.
bool EstSelectionEvenements(PartitionHandle score) {
  return score != nullptr && (*score)->selectionKind == SelectionEvenements;
}

// Least form: the selection read from the score's fields; the cursor refresh only counts.
void GetPlageSelectionPortee(PorteeHandle staff, int32_t* first, int32_t* end) {
  int32_t f = 0, e = 0;
  if (staff != nullptr && (*staff)->score != nullptr) {
    PartitionHandle score = (*staff)->score;
    int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
    int32_t n = (*staff)->eventCount;
    f = n;
    e = n;
    for (int32_t i = 0; i < n; i++) {
      int32_t t = GetDebutEvenement(staff, i);
      if (f == n && t >= debut) f = i;
      if (t >= fin) {
        e = i;
        break;
      }
    }
    if (e < f) e = f;
  }
  if (first) *first = f;
  if (end) *end = e;
}

// Least form: the selection read from the score's fields; the cursor refresh only counts.
void GetPorteesSelection(PartitionHandle score, int16_t* first, int16_t* last) {
  int16_t f = 0, l = -1;
  if (score != nullptr && (*score)->staffCount > 0) {
    f = static_cast<int16_t>((*score)->firstSelectedStaff);
    l = static_cast<int16_t>((*score)->lastSelectedStaff);
    if (f < 0) f = 0;
    if (l >= (*score)->staffCount) l = static_cast<int16_t>((*score)->staffCount - 1);
  }
  if (first) *first = f;
  if (last) *last = l;
}

namespace {

struct EtatCurseurSelection {
  int32_t nbCurseur = 0;
};
EtatCurseurSelection gEtatCurseur;
void ResetEtatCurseurSelection() { gEtatCurseur = EtatCurseurSelection{}; }
[[maybe_unused]] const bool kEtatCurseurSelectionReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatCurseurSelection);
}

// Least form: the selection read from the score's fields; the cursor refresh only counts.
void ActualiseCurseurVue() { gEtatCurseur.nbCurseur++; }
int32_t GetNbActualisationsCurseurVue() { return gEtatCurseur.nbCurseur; }
