#include "engine/score/EtatChant.h"

#include <cstring>

// Least form: voice parameters own their fragment list and each fragment's sample block; nothing
//   else of singing exists.
void InitEtatChantPortee(EtatChantPortee* e) {
  if (e != nullptr) std::memset(e, 0, sizeof *e);
}
