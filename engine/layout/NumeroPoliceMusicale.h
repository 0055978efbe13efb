// The number of the music-symbol font, found once at start-up by the drawing primitives;
// the layout measures bar headers in it.
#pragma once

#include <cstdint>

// The font number of the music-symbol font; 0 when the family is not installed.
extern int16_t PoliceMusicale;
extern uint8_t PoliceMusicaleTrouvee;

// The font number that stands for the music-symbol font in styles and files.
constexpr int16_t kNumeroPoliceMusicale = static_cast<int16_t>(63574);

bool EstPoliceMusicale(int16_t font);
// Makes the music-symbol font the port's text font.
void TextFontMusique();
