/*
 * Clears the mixer mark or runs an update block on a score, both only while it is played. The
 * staff edit entry frees the tempo maps even when nothing plays, and resets the mixer mark only if
 * the staff has rules.
 */
#include "engine/score/SuiviLecture.h"

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/playback/Playback.h"
#include "player/UpdateBlock.h"

void RelanceLectureEtMixeur(PartitionHandle score) {
  if (score == nullptr || !EstPartitionJouee(score)) return;
  (*score)->mixerChanged = 0;
}

void RafraichitLecture(PartitionHandle score) {
  if (score == nullptr || !EstPartitionJouee(score)) return;
  DebutBlocageMaj(score);
  FinBlocageMaj(score);
}

void ActualisePorteeApresEdition(PorteeHandle staff) {
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr) return;
  LibereCartesTempo(score);
  if ((*staff)->ruleCount > 0) RelanceLectureEtMixeur(score);
}
