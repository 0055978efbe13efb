#include "engine/score/SuiviLecture.h"

#include "engine/score/Partition.h"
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
