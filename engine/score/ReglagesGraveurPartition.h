// Engraver mode settings kept in each score.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct ReglagesGraveur {
  uint8_t actif;  // engraver on
  uint8_t data[33];
};
#pragma pack(pop)
static_assert(sizeof(ReglagesGraveur) == 34);

// Fills the settings with their defaults, the engraver switched on or off.
void InitReglagesGraveurEtat(ReglagesGraveur* r, bool on);
