// The process-wide current engraving settings that the drawing of dynamics and text lines
// reads (lengths in points).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct ReglagesGravure {
  int16_t epaisseurNuances;       // dynamics line thickness; 0: hairpins and lines not drawn
  int16_t tailleParentheses;      // continuation parentheses, percent; below 2: none
  uint8_t souffletTexteTirets;    // hairpins with text drawn as dashed lines
  int16_t espacePoints;           // augmentation-dot spacing
  int16_t longueurTiret;          // lyrics hyphen length
  int16_t espacementTirets;       // one hyphen every this many points
  int16_t epaisseurTiret;
  int16_t epaisseurExtension;     // 0: extenders not drawn
  int16_t ecartMinTiret;          // gap below which no hyphen is drawn
  int16_t margeTiret;             // space kept either side of a hyphen
  int16_t decalageExtension;      // extender start after its syllable
  int16_t margeTiretSysteme;      // hyphen opening a system
};

ReglagesGravure* GetReglagesGravure();
// Makes the score's settings current.
void ActiveReglagesPartition(PartitionHandle score);
