#include "engine/chords/CellulesAccords.h"

#include <cstring>

#include "engine/chords/DefinitionsAccords.h"
#include "engine/score/Score.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

// Least form: the table holds what was stored in it; no generator builds it.
const CelluleAccord* CellulesAccords(PorteeHandle staff, int32_t* count) {
  if (count != nullptr) *count = 0;
  if (staff == nullptr || (*staff)->chordCache == nullptr) return nullptr;
  if (count != nullptr)
    *count = IxelGetHandleSize((*staff)->chordCache) / static_cast<int32_t>(sizeof(CelluleAccord));
  return reinterpret_cast<const CelluleAccord*>(*(*staff)->chordCache);
}

bool GetCelluleAccord(PorteeHandle staff, int16_t mesure, int16_t indice, CelluleAccord* out) {
  int32_t n = 0;
  const CelluleAccord* c = CellulesAccords(staff, &n);
  for (int32_t i = 0; i < n; ++i) {
    if (c[i].mesure != mesure || c[i].indice != indice) continue;
    if (out != nullptr) *out = c[i];
    return true;
  }
  return false;
}

// Least form: the line is not generated from the notes.
void GenereLigneAccords(PartitionHandle, PorteeHandle) {}

bool AjouteAccordListe(Handle list, const AccordRecord* chord) {
  if (list == nullptr || chord == nullptr) return false;
  const int32_t n = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(AccordRecord));
  const auto* a = reinterpret_cast<const AccordRecord*>(*list);
  for (int32_t i = 0; i < n; ++i)
    if (a[i].key == chord->key) return true;
  const int32_t taille = (n + 1) * static_cast<int32_t>(sizeof(AccordRecord));
  IxelSetHandleSize(list, taille);
  if (IxelGetHandleSize(list) != taille) return false;
  reinterpret_cast<AccordRecord*>(*list)[n] = *chord;
  return true;
}

// Least form: diagrams are drawn as their frame.
void DessineDiagrammeAccord(const AccordRecord* chord, const Rect* r) {
  if (chord != nullptr && r != nullptr) FrameRect(r);
}

// Least form: diagrams are drawn as their frame.
void DessineDiagrammeClavier(const PartieAccord* chord, const Rect* r) {
  if (chord != nullptr && r != nullptr) FrameRect(r);
}

// Least form: no chord analysis; the line keeps its cells.
void AnalyseLigneAccords(PorteeHandle, int16_t, int32_t, int32_t) {}

// Least form: no chord playback staff is made.
PorteeHandle ConstruitPorteeJeuAccords(PorteeHandle, bool) { return nullptr; }

// Least form: no chord playback staff is made.
void RafraichitJeuAccords(PorteeHandle) {}
