#include "engine/editing/Reprises.h"

#include "engine/files/OrdreLecture.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"
#include "toolkit/memory/IxelMemory.h"

void RecalculeEntreesOrdreLecture(PartitionHandle score) {
  if (score == nullptr || (*score)->playOrder == nullptr) return;
  int32_t count = (*score)->playOrderCount;
  int32_t mesures = (*score)->measureCount;
  int32_t temps = 0;
  for (int32_t i = 0; i < count; ++i) {
    EntreeOrdreJeu* e = reinterpret_cast<EntreeOrdreJeu*>(*(*score)->playOrder);
    int32_t m = e[i].mesure;
    int32_t passe = 1;
    if (m >= 0 && m < mesures)
      for (int32_t j = 0; j < i; ++j)
        if (e[j].mesure == m) ++passe;
    int32_t debut = (m >= 0 && m < mesures) ? GetTempsDebutMesure(score, m) : 0;
    int32_t duree = (m >= 0 && m < mesures) ? GetDureeMesure(score, m) : 0;
    e = reinterpret_cast<EntreeOrdreJeu*>(*(*score)->playOrder);
    e[i].debutJeu = temps;
    e[i].mot = passe;
    e[i].debutMesure = debut;
    temps += duree;
  }
}

// Least form: any table keeps its measures (times and passes recomputed); bar actions, repeats,
//   voltas and jumps are not unrolled and a score without table gets none; the sort does nothing.
void CalculeOrdreLecture(PartitionHandle score) {
  // The bar actions are not unrolled yet: a table present keeps its measures.
  if (score != nullptr) RecalculeEntreesOrdreLecture(score);
}

// Least form: any table keeps its measures (times and passes recomputed); bar actions, repeats,
//   voltas and jumps are not unrolled and a score without table gets none; the sort does nothing.
void TrieActionsMesures(PartitionHandle) {}
