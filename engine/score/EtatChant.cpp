#include "engine/score/EtatChant.h"

#include <cstring>

void InitEtatChantPortee(EtatChantPortee* e) {
  if (e != nullptr) std::memset(e, 0, sizeof *e);
}
