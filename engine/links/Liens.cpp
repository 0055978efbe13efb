/*
 * Turns durations into beam counts, refits measure rests to the measure they stand in, and reads
 * how far the score's range lists reach. The rest upkeep walks a staff once, summing durations as
 * it goes, so a corrected rest already shifts the times of the events after it.
 */
#include "engine/links/Liens.h"

#include "engine/links/Plages.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"

int32_t NbLigaturesDuree(int32_t duree, uint8_t ratio) {
  int32_t reel = ratio & 0x0F;
  int32_t normal = ratio >> 4;
  int64_t d = duree;
  // A ratio of at least 32 means a normal count of 2 or more, so the divisor is never 0. Ratio
  // 0x23 turns 13440 into 20160, one beam.
  if (reel > 1 && ratio >= 32) d = d * reel / normal;
  if (d > 645119) return -3;
  if (d > 322559) return -2;
  if (d > 161279) return -1;
  if (d > 40319) return 0;
  if (d > 20159) return 1;
  if (d > 10079) return 2;
  if (d > 5039) return 3;
  if (d >= 2520) return 4;
  if (d >= 1260) return 5;
  if (d >= 630) return 6;
  return 7;
}

int32_t AjusteSilencesMesure(PorteeHandle staff, EvenementRecord* premier) {
  if (staff == nullptr || (*staff)->events == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  int32_t change = -1;
  int32_t t = 0;
  for (int32_t i = 0; i < (*staff)->eventCount; i++) {
    EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
    if (ev[i].pitch == HauteurSilenceMesure) {
      int32_t m = GetMesureAtTemps(score, t);
      while (m > 0 && GetTempsDebutMesure(score, m) > t) m--;
      while (GetTempsDebutMesure(score, m + 1) <= t && GetTempsDebutMesure(score, m + 1) > GetTempsDebutMesure(score, m)) m++;
      int32_t reste = GetTempsDebutMesure(score, m + 1) - t;
      if (reste > 0 && reste != ev[i].duration) {
        ev[i].duration = reste;
        if (change < 0) change = i;
      }
    }
    // Chained chord notes share one start time; only the unchained last one moves t on.
    if (!(ev[i].flags & EvtChaine)) t += ev[i].duration;
  }
  if (change >= 0) {
    // Start times after the first changed rest are out of date.
    InvalideDebutsEvenements(staff, change);
    if (premier) *premier = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[change];
  }
  return change;
}

namespace {
int32_t DerniereMesureListe(Handle list) {
  return list != nullptr ? reinterpret_cast<const ListePlages*>(*list)->lastMeasure : 0;
}
}  // namespace

int32_t GetDerniereMesurePlages1(PartitionHandle score) {
  return score != nullptr ? DerniereMesureListe((*score)->rangeList0) : 0;
}
int32_t GetDerniereMesurePlages2(PartitionHandle score) {
  return score != nullptr ? DerniereMesureListe((*score)->rangeList1) : 0;
}
