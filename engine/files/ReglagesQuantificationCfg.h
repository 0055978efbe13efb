// The quantization settings of MIDI recording as a block of the general preferences
// (TAG_QUANTIZE_DEBUT ... TAG_QUANTIZE_FIN, keys QZ_).
#pragma once

#include <cstdint>

struct ReglagesQuantification {
  int32_t puissance, triolet, appogiature, tailleAppogiature, staccato, tenuto;
};

ReglagesQuantification* GetReglagesQuantification();
// Writes the block to the current settings target.
void EcritReglagesQuantification();
// A QZ_ key reads its value into the settings; other keys are ignored. Always true.
bool LitCleQuantification(const char* key);
void ResetReglagesQuantification();
