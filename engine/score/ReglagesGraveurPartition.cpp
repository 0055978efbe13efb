#include "engine/score/ReglagesGraveurPartition.h"

#include <cstring>

void InitReglagesGraveurEtat(ReglagesGraveur* r, bool on) {
  if (r == nullptr) return;
  std::memset(r, 0, sizeof *r);
  r->actif = on ? 1 : 0;
}
