/*
 * Reads, places, deletes and edits the chord diagrams of a staff by index, and looks up entries of
 * the loaded chord table. The diagrams lie in one block behind the staff's chordDiagrams handle,
 * so a pointer to one holds only until memory moves; the functions take an index and find the
 * entry again after calls that may move it.
 */
#include "engine/editing/RectsObjets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The undo label of an edited chord diagram.
constexpr int16_t kAnnulEditionDiagramme = 211;

DiagrammePortee* Diagramme(PorteeHandle staff, int16_t n) {
  if (n < 0 || n >= NbDiagrammes(staff)) return nullptr;
  return reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams) + n;
}

}  // namespace

void GetRectDiagramme(DocumentPartition*, PorteeHandle staff, int16_t n, LongRect* out) {
  if (out != nullptr && !RectDiagrammeVue(staff, n, out)) *out = LongRect{0, 0, 0, 0};
}

void SetRectDiagramme(PorteeHandle staff, int16_t n, const LongRect* rect) {
  DiagrammePortee* d = Diagramme(staff, n);
  if (d == nullptr || rect == nullptr) return;
  // The inverse of the drawn rectangle: a fixed-scale diagram keeps its edges in 1/32 points,
  // another its times and what they cannot express.
  LongRect modele{};
  int16_t gauche = 0, droite = 0;
  ZoomedPointToModel(staff, rect, d->IsFixedScale != 0, &modele, &gauche, &droite);
  d = Diagramme(staff, n);
  // A diagram kept by times cannot start before 0, so a left of -40 becomes 0, while a fixed-scale
  // one keeps it. Right and bottom are held at least 1 past left and top: a rectangle from 100 to
  // 100 is stored as 100 to 101.
  const int32_t gaucheModele = d->IsFixedScale != 0 ? modele.left : std::max(modele.left, 0);
  d->AreaLeft = gaucheModele;
  d->AreaRight = std::max(modele.right, gaucheModele + 1);
  d->AreaTop = modele.top;
  d->AreaBottom = std::max(modele.bottom, modele.top + 1);
  d->ResteGauche = gauche;
  d->ResteDroite = droite;
}

void DeleteDiagramme(PorteeHandle staff, int16_t n) { SupprimeDiagramme(staff, n); }

bool EditeDiagrammeAccord(PartitionHandle, PorteeHandle staff, int16_t n) {
  DiagrammePortee* e = staff != nullptr ? Diagramme(staff, n) : nullptr;
  if (e == nullptr) return false;
  // The dialog works on a copy, so a refusal leaves the staff as it was. The undo step is taken
  // after acceptance but before the write, while the staff still holds the old diagram.
  DiagrammePortee d = *e;
  if (!GetDialogHooks().diagrammePortee(nullptr, staff, &d)) return false;
  EngineRememberUndoStepForPart(staff, kAnnulEditionDiagramme);
  // The dialog may have moved memory: the entry is found again.
  if (DiagrammePortee* apres = Diagramme(staff, n)) *apres = d;
  return true;
}

int32_t GetIndexAccord(int32_t key) { return FindAccordParCle(GetListeAccords(), key); }

void NomDiagrammeAccord(int32_t index, char* buffer) {
  if (buffer == nullptr) return;
  const AccordRecord* r = GetAccord(nullptr, index);
  // An unknown index gives an empty name, and a name over 255 characters is cut with its
  // terminator kept.
  std::snprintf(buffer, 256, "%s", r != nullptr ? r->chord.name : "");
}
