/*
 * Gives a score's chord-naming settings their starting values, leaving the option bytes untouched.
 */
#include "engine/score/ReglagesAccords.h"

#include "engine/score/Partition.h"

void InitReglagesNomsAccords(PartitionHandle score) {
  if (score == nullptr) return;
  ReglagesNomsAccords& r = (*score)->chordNaming;
  r.style = 0;
  r.font = 0;
  r.size = 12;
}
