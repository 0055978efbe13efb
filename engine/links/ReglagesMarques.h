// Defaults of a score's auto-numbered text marks.
#pragma once

#include <cstdint>

struct ReglagesMarquesTexte {
  int16_t valeurA;   // 20
  int16_t valeurB;   // 24
  int16_t valeurC;   // 129
  uint8_t actif;     // 1
  uint8_t premier;   // 0x41
  uint8_t style;     // 0
  uint8_t encadre;   // 1
  int8_t decalage;   // -8
};
