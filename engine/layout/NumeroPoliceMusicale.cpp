#include "engine/layout/NumeroPoliceMusicale.h"

#include "toolkit/drawing/IxelTextState.h"

// Stays across resets: the music font, found once.
int16_t PoliceMusicale = 0;
uint8_t PoliceMusicaleTrouvee = 0;

bool EstPoliceMusicale(int16_t font) { return font == PoliceMusicale; }

void TextFontMusique() { TextFont(PoliceMusicale); }
