#include "engine/editing/RectsObjets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/stream/Stream.h"
#include "engine/layout/Layout.h"
#include "engine/score/Score.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

DiagrammePortee* Diagramme(PorteeHandle staff, int16_t n) {
  if (n < 0 || n >= NbDiagrammes(staff)) return nullptr;
  return reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams) + n;
}

// The area fields of a record (ticks across, points down from the staff's top) in the view.
void VersVue(PorteeHandle staff, int32_t left, int32_t right, int32_t top, int32_t bottom, LongRect* out) {
  PartitionHandle score = (*staff)->score;
  const int32_t haut = (*staff)->frame.top;
  out->left = TimeToPixel(score, left);
  out->right = std::max(TimeToPixel(score, right), out->left + 1);
  out->top = haut + PointsToViewUnits(score, top);
  out->bottom = std::max(haut + PointsToViewUnits(score, bottom), out->top + 1);
}

// The other way; the records are packed, so the fields are set from locals.
struct Aire {
  int32_t left, right, top, bottom;
};
Aire DepuisVue(PorteeHandle staff, const LongRect* r) {
  PartitionHandle score = (*staff)->score;
  const int32_t haut = (*staff)->frame.top;
  Aire a{};
  a.left = std::max(PixelToTime(score, r->left), 0);
  a.right = std::max(PixelToTime(score, r->right), a.left + 1);
  a.top = ViewUnitsToPoints(score, r->top - haut);
  a.bottom = std::max(ViewUnitsToPoints(score, r->bottom - haut), a.top + 1);
  return a;
}

template <typename T>
void RectAire(PorteeHandle staff, const T* d, LongRect* out) {
  if (out == nullptr) return;
  *out = LongRect{0, 0, 0, 0};
  if (d != nullptr) VersVue(staff, d->AreaLeft, d->AreaRight, d->AreaTop, d->AreaBottom, out);
}

template <typename T>
void SetAire(PorteeHandle staff, T* d, const LongRect* rect) {
  if (d == nullptr || rect == nullptr) return;
  const Aire a = DepuisVue(staff, rect);
  d->AreaLeft = a.left;
  d->AreaRight = a.right;
  d->AreaTop = a.top;
  d->AreaBottom = a.bottom;
}

}  // namespace

// Least form: the area fields as they stand, like the effect objects; the extent of the drawn
//   glyphs and text is not measured.
void GetRectDiagramme(DocumentPartition*, PorteeHandle staff, int16_t n, LongRect* out) {
  RectAire(staff, Diagramme(staff, n), out);
}

void SetRectDiagramme(PorteeHandle staff, int16_t n, const LongRect* rect) {
  SetAire(staff, Diagramme(staff, n), rect);
}

void DeleteDiagramme(PorteeHandle staff, int16_t n) {
  const int16_t count = NbDiagrammes(staff);
  if (n < 0 || n >= count) return;
  DiagrammePortee* d = reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams);
  std::memmove(d + n, d + n + 1, static_cast<size_t>(count - n - 1) * sizeof(DiagrammePortee));
  (*staff)->chordDiagramCount = static_cast<int16_t>(count - 1);
  if (count == 1) (*staff)->chordDiagrams = IxelDisposeHandle((*staff)->chordDiagrams);
  else IxelSetHandleSize((*staff)->chordDiagrams, (count - 1) * static_cast<int32_t>(sizeof(DiagrammePortee)));
}

// Least form: no editor; nothing changes (false).
bool EditeDiagrammeAccord(PartitionHandle, PorteeHandle, int16_t) { return false; }

int32_t GetIndexAccord(int32_t key) { return FindAccordParCle(GetListeAccords(), key); }

void NomDiagrammeAccord(int32_t index, char* buffer) {
  if (buffer == nullptr) return;
  const AccordRecord* r = GetAccord(nullptr, index);
  std::snprintf(buffer, 256, "%s", r != nullptr ? r->chord.name : "");
}
