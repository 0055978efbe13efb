/*
 * Turns bars inserted or deleted into sample ranges of a staff's audio track and into shifts of
 * the score's audio selection. The track functions find bars through their place in play order and
 * leave sound ahead of the start marker alone, while the selection functions work on score time.
 * Both deletions measure the bars being removed, so they must run while those bars are still in
 * the score.
 */
#include "engine/editing/MesuresPisteAudio.h"

#include <algorithm>

#include "engine/audio/Flux.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kBarreDebut = 5;  // heavy-light

PartitionHandle ScoreDe(PorteeHandle staff) { return staff != nullptr ? (*staff)->score : nullptr; }

}  // namespace

int32_t MesureMarqueurDebutLecture(PartitionHandle score) {
  if (score == nullptr || (*score)->barActions == nullptr || (*score)->barActionCount <= 0) return -1;
  // The stored count is capped by what the handle holds, so the loop cannot read past the block.
  const int32_t n = std::min<int32_t>((*score)->barActionCount,
                                      IxelGetHandleSize((*score)->barActions) / static_cast<int32_t>(sizeof(ActionMesure)));
  const auto* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
  int32_t m = -1;
  for (int32_t i = 0; i < n; ++i)
    if (a[i].Type == kBarreDebut && a[i].Action != 0 && (m < 0 || a[i].Bar < m)) m = a[i].Bar;
  return m;
}

void InsertBarsInAudioTrack(PorteeHandle staff, int32_t bar, int32_t count) {
  PartitionHandle score = ScoreDe(staff);
  if (score == nullptr || count <= 0) return;
  const int32_t m = MesureMarqueurDebutLecture(score);
  // A marker on the insertion bar blocks it too: with the marker at 4, inserting at 4 adds
  // nothing, inserting at 5 does.
  if (m >= 0 && m >= bar) return;
  int32_t debut = 0, fin = 0;
  EchantillonsMesure(score, (*staff)->sampleRate, GetPositionOrdreJeu(score, bar), &debut, &fin);
  const int64_t n = static_cast<int64_t>(fin - debut) * count;
  if (n <= 0 || n > INT32_MAX) return;
  InsereEspacePisteNumerique(staff, debut, static_cast<int32_t>(n), 1);
}

void DeleteBarsFromAudioTrack(PorteeHandle staff, int32_t bar, int32_t count) {
  PartitionHandle score = ScoreDe(staff);
  if (score == nullptr) return;
  const int32_t m = MesureMarqueurDebutLecture(score);
  if (m >= 0 && m >= bar) {
    // Four bars from bar 3 with the marker at 5 become two bars from bar 5; with the marker at 8
    // the count drops to -1 and nothing is removed.
    count -= m - bar;
    bar = m;
  }
  if (count <= 0) return;
  const int32_t rate = (*staff)->sampleRate;
  const int32_t a = EchantillonDebutMesure(score, rate, GetPositionOrdreJeu(score, bar));
  const int32_t b = EchantillonDebutMesure(score, rate, GetPositionOrdreJeu(score, bar + count));
  if (b > a) SupprimeDataPisteNumerique(staff, a, b - a);
}

void ShiftAudioSelectionForInsert(PartitionHandle score, int32_t bar, int32_t count, int32_t length) {
  if (score == nullptr) return;
  int32_t* e = (*score)->audioSelectionPos;
  if (e[0] == 0 && e[1] == 0) return;
  const int32_t t = TempsDebutMesureCentMillieme(score, bar);
  if (length < 0) length = TempsDebutMesureCentMillieme(score, bar + count) - t;
  // The test is strict: with t 1000 and length 500, an end at 1000 stays and one at 1200 moves to
  // 1700.
  for (int k = 0; k < 2; ++k)
    if (e[k] > t) e[k] = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(e[k]) + length, INT32_MAX));
}

void ShiftAudioSelectionForDelete(PartitionHandle score, int32_t bar, int32_t count) {
  if (score == nullptr) return;
  const int32_t t1 = TempsDebutMesureCentMillieme(score, bar);
  const int32_t t2 = TempsDebutMesureCentMillieme(score, bar + count);
  int32_t* e = (*score)->audioSelectionPos;
  for (int k = 0; k < 2; ++k) {
    if (e[k] > t1 && e[k] < t2)
      e[k] = t1;
    else if (e[k] >= t2)  // an end at t2 lands on t1 too
      e[k] -= t2 - t1;
  }
}
