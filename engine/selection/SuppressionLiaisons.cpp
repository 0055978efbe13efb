/*
 * Takes ties or beam links off the selected symbols by running a small callback on each one.
 * SupprimeToutesLiaisons makes the same two calls after selecting the whole current score.
 */
#include "engine/selection/SuppressionLiaisons.h"

#include "engine/links/ScoreLinks.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/Ornements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"

namespace {

int32_t EffaceLiaison(PorteeHandle staff, int32_t n, void*, uint8_t*) {
  SupprimeIdLiaisonSortante(staff, n);
  return 1;
}

int32_t EffaceLienLigature(PorteeHandle staff, int32_t n, void*, uint8_t*) {
  SupprimeLienLigatureSymbole(staff, n);
  return 1;
}

}  // namespace

int32_t SupprimeLiaisonsSelection(PartitionHandle score) {
  ForEachSelectedSymbol(score, EffaceLiaison, nullptr, nullptr, 0, nullptr);
  // Runs once the outgoing ids of the selected symbols are gone.
  RelieLiaisons(score);
  return 1;
}

int32_t SupprimeLiensLigatureSelection(PartitionHandle score) {
  ForEachSelectedSymbol(score, EffaceLienLigature, nullptr, nullptr, 0, nullptr);
  return 1;
}

void SupprimeToutesLiaisons(DocumentPartition* doc) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  // measureCount is one past the last measure, so its start is the end of the score: two measures
  // of 161280 give 322559.
  int32_t fin = GetTempsDebutMesure(score, (*score)->measureCount) - 1;
  // This replaces the user's selection, which is not put back.
  SetScoreSelection(doc, 0, 0, fin, (*score)->staffCount - 1, 0);
  SupprimeLiaisonsSelection(score);
  SupprimeLiensLigatureSelection(score);
}
