/*
 * Stores the score selection as a staff range and a time range, and walks the events inside it.
 * The staff range includes both ends, while the time range leaves out its end.
 */
#include "engine/tools/SelectionSymboles.h"

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"

void ForEachSelectedSymbol(PartitionHandle score, ActionSymbole action, FinActionSymbole fin,
                           void* arg, int32_t, void*) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  int32_t a = (*score)->firstSelectedStaff, b = (*score)->lastSelectedStaff;
  if (a < 0) a = 0;
  for (int32_t k = a; k <= b && k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr) continue;
    for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
      int32_t t = GetDebutEvenement(staff, n);
      // Only the start time decides. For 480 to 960, an event starting at 480 is taken, while one
      // at 960, or one begun at 400 and still sounding, is not.
      if (t < (*score)->selectionStart || t >= (*score)->selectionEnd) continue;
      if (action) action(staff, n, arg);
    }
    // Runs even when no event of the staff was selected.
    if (fin) fin(staff, arg);
  }
}

void SetScoreSelection(DocumentPartition* doc, int32_t staffA, int32_t timeA, int32_t timeB,
                       int32_t staffB, int32_t) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  (*score)->firstSelectedStaff = staffA;
  (*score)->lastSelectedStaff = staffB;
  (*score)->selectionStart = timeA;
  (*score)->selectionEnd = timeB;
}
