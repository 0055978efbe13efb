#include "engine/score/ReglagesGraveurPartition.h"

#include <cstring>

void InitReglagesGraveurEtat(ReglagesGraveur* r, bool on) {
  if (r == nullptr) return;
  std::memset(r, 0, sizeof *r);
  r->actif = on ? 1 : 0;
}

void InitReglagesGraphiques(ReglagesGraphiques* r) {
  if (r == nullptr) return;
  *r = ReglagesGraphiques{};
  r->initialise = 1;
  r->coulees = ReglagesCoulees{20, 100, 0, 1};
}
