// Singing state kept in each staff.
#pragma once

#include <cstdint>

// The singing block of a staff, which its singing voice dialog reads and writes whole.
struct TeteChantPortee {
  uint8_t chante;     // the staff is sung
  uint8_t mode;       // 3: its voice is looked up by the last voice's name first
  int16_t valeur12;   // knobs 12 and 14 of the voice dialog
  int16_t valeur14;
  uint8_t reserve[10];
};
static_assert(sizeof(TeteChantPortee) == 16);

struct BlocChantPortee {
  TeteChantPortee tete;
  uint8_t entrees[11][16];
  uint8_t fin[16];
  int32_t valeur13;   // knob 13, the top of the range that knob 12 starts
  int16_t voix;       // from 1; 0 or less: none chosen yet
};

struct EtatChantPortee {
  int16_t langue;
  int16_t voix;
  int32_t transposition;
  uint8_t options[8];
  BlocChantPortee bloc;
};

// Sets the defaults of a staff's singing state.
void InitEtatChantPortee(EtatChantPortee* e);
