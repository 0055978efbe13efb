// Singing state kept in each staff.
#pragma once

#include <cstdint>

struct EtatChantPortee {
  int16_t langue;
  int16_t voix;
  int32_t transposition;
  uint8_t options[8];
};

// Sets the defaults of a staff's singing state.
void InitEtatChantPortee(EtatChantPortee* e);
