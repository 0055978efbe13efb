// The engine's single text style, used beside styled text by text blocks.
#pragma once

#include <cstdint>

#include "engine/score/StylesTexte.h"

#pragma pack(push, 1)
struct TextStyleRecord {
  int16_t font;
  uint8_t face;       // bits 0-6 the face; bit 7 free for the owner (text blocks: transparent)
  int16_t size;       // 0 read as 12
  uint16_t red, green, blue;
  int16_t spacing;    // percent added to 100 %
};
#pragma pack(pop)
static_assert(sizeof(TextStyleRecord) == 13);

// A text style preference's record as the single text style (no added spacing).
inline TextStyleRecord TextStyleRecordDe(const StyleTexte& s) {
  return TextStyleRecord{s.font, static_cast<uint8_t>(s.face), s.size, s.red, s.green, s.blue, 0};
}
