// The quantization settings of the general preferences (TAG_QUANTIZE_DEBUT ...
// TAG_QUANTIZE_FIN, keys QZ_): the stored block, its defaults, its writer and key reader.
#pragma once

#include <cstdint>

struct ReglagesQuantification {
  int16_t puissance;          // step exponent: tolerance step 5040 x 2^P ticks; -1 never set
  uint8_t triolet;            // recognise triplets
  uint8_t appogiature;        // recognise grace notes
  int16_t tailleAppogiature;  // grace-note length limit, milliseconds
  uint8_t staccato;
  uint8_t tenuto;
};
static_assert(sizeof(ReglagesQuantification) == 8);

// The stored block: {-1, 0, 0, 0, 0, 0} until the preferences set it.
ReglagesQuantification* GetReglagesQuantification();
// {3, 0, 0, 100, 0, 0}.
void ReglagesQuantificationDefaut(ReglagesQuantification* out);
// Writes the block to the current settings target.
void EcritReglagesQuantification();
// A QZ_ key reads its value ("%hd"; the flags keep the low byte); other keys are ignored. True.
bool LitCleQuantification(const char* key);
void ResetReglagesQuantification();
