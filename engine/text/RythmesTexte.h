// Small music notation written inside score texts between "$(" and ")": a rhythm of notes,
// rests, beams, ties and tuplets, or a single accidental sign.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The content of one "$(...)" read into events.
struct RythmeTexte {
  Handle evenements = nullptr;  // 'srpt', EvenementRecord entries
  int32_t nombre = 0;           // events appended
  int16_t g = 6;                // drawing parameters G and W
  int16_t w = 12;
  bool b = false;               // the "B" flag
  int32_t dernierV = 0;         // the last "V" number, in points
  int32_t deplacementV = 0;     // the pen's move down by every "V", in screen units
  int8_t alteration = 2;        // accidental code of the event being built (2 none)
  uint8_t taille = 75;          // size byte (percent) of the event being built
  int16_t couleur = 0;          // palette index, 0 none
};

// Reads the text (the content between the parentheses) at the text's size factor; false
// when the event block cannot be allocated. The caller frees `evenements`.
bool AnalyseRythmeTexte(const char* text, float scale, RythmeTexte* out);
// Draws the notation at the pen of the current port; the width used in pixels, never
// negative (0 for an accidental drawn alone).
int32_t DessineRythmeTexte(const char* text, float scale);
