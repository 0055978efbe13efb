#include "engine/playback/BlocageMaj.h"

namespace {
int16_t gNiveau = 0;
void (*gFinLecteur)(PartitionHandle) = nullptr;
}  // namespace

void DebutBlocageMaj(PartitionHandle) { ++gNiveau; }

void FinBlocageMaj(PartitionHandle score) {
  if (gNiveau <= 0) return;
  if (--gNiveau == 0 && gFinLecteur != nullptr) gFinLecteur(score);
}

int16_t GetNiveauBlocageMaj() { return gNiveau; }

void SetFinBlocageMajLecteur(void (*fin)(PartitionHandle score)) { gFinLecteur = fin; }
