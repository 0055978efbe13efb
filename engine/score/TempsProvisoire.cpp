/*
 * Marks computations of a score as pending and counts nested suspensions in the score itself, each
 * suspend being paired with one resume.
 */
#include "engine/score/Evenements.h"
#include "engine/score/Mesures.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"

void InvalideCalculsPartition(PartitionHandle score, uint16_t bits) {
  if (score && (*score)->recalcCounter == 0) (*score)->recalcPending |= bits & ~(*score)->recalcDisabled;
}
void RecalculePartition(PartitionHandle, uint16_t) {}
void SuspendCalculs(PartitionHandle score) {
  if (score) ++(*score)->recalcCounter;
}
// Returns the number of suspensions still open, so 0 means marking works again; a surplus call
// leaves the counter at 0.
uint16_t ReprendCalculs(PartitionHandle score) {
  if (score == nullptr) return 0;
  if ((*score)->recalcCounter > 0) --(*score)->recalcCounter;
  return (*score)->recalcCounter;
}
void RazEditionPortee(PorteeHandle staff) {
  if (staff) (*staff)->editingState = 0;
}
void InvalideDebutsEvenements(PorteeHandle, int32_t) {}
int32_t PlusGrandeEnteteMesure(PartitionHandle) { return 0; }
