/*
 * Scans the staff's events once and keeps the start of each chord, note or rest that begins in the
 * measure.
 */
#include "engine/tools/ItemsMesure.h"

#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"

// Least form: the starts of the staff's chords and rests in the measure.
std::vector<int32_t> CollectMeasureItems(PorteeHandle staff, int16_t measure) {
  std::vector<int32_t> out;
  if (staff == nullptr || (*staff)->events == nullptr || (*staff)->score == nullptr) return out;
  PartitionHandle score = (*staff)->score;
  int32_t debut = GetTempsDebutMesure(score, measure);
  int32_t fin = debut + GetDureeMesure(score, measure);
  bool chaine = false;
  for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
    const EvenementRecord e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
    // A chained event is continued by the next one, so only the first of a chord counts. The flag
    // is updated before any skip.
    bool suite = chaine;
    chaine = (e.flags & EvtChaine) != 0;
    if (suite || e.pitch < HauteurSilenceMesure) continue;
    int32_t t = GetDebutEvenement(staff, n);
    // The end is excluded: an event starting on the next bar line belongs to the next measure.
    if (t >= debut && t < fin) out.push_back(t - debut);
  }
  return out;
}
