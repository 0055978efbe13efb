// "Karaoke.cfg" of the user's settings folder: the karaoke window's area, text size, staff
// strip and scrolling line heights, read with every value kept in its range.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

constexpr int16_t kNbTaillesKaraoke = 9;

struct ReglagesKaraoke {
  Rect aire;
  int16_t tailleCar;  // index into the size table, 0 to 8
  uint8_t affichePositionNote;
  int16_t hauteurPortee;  // staff strip, pixels
  int16_t hauteurLigne;   // scrolling line, pixels, at least 12
};

void ReglagesKaraokeDefaut(ReglagesKaraoke* r);
// The points of a size index (9 to 64), the index kept within the table.
int16_t TailleCarKaraoke(int16_t index);
int16_t BorneTailleCarKaraoke(int16_t index);
// Every "DebutKaraoke" section of the text over the values r holds; false when none.
bool LitTexteKaraokeCfg(const std::string& text, ReglagesKaraoke* r);
std::string TexteKaraokeCfg(const ReglagesKaraoke& r);
// A missing file keeps the values.
bool LitKaraokeCfg(ReglagesKaraoke* r);
bool EcritKaraokeCfg(const ReglagesKaraoke& r);
