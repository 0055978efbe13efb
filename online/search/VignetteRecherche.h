// The search thumbnails ('bm16'): rows and columns (16-bit little-endian) and a bit stream of
// level-change and run codes over grey levels 0 (black) to 15 (white), rows from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The block for rows x columns levels (row by row).
std::vector<uint8_t> CodeVignetteNiveaux(const std::vector<uint8_t>& levels, int16_t rows, int16_t columns);
// The levels of a block: false when rows or columns are not in 1..kVignetteCote (2048); a
// short stream leaves the pixels it does not reach white.
constexpr int16_t kVignetteCote = 2048;
bool DecodeVignetteNiveaux(const uint8_t* bytes, size_t size, std::vector<uint8_t>* levels, int16_t* rows,
                           int16_t* columns);
// A level as the grey of a 32-bit pixel's colour bytes.
inline uint8_t GrisDeNiveau(uint8_t level) { return static_cast<uint8_t>(level * 17); }
// The level of a mean brightness b (0..1): the integer part of 16 b squared, at most 15.
uint8_t NiveauDeLuminosite(double b);
// Levels of a picture of width x height pixels (0..255 each) scaled to rows x columns, each
// target cell also taking in a tenth of the cell before it.
std::vector<uint8_t> ReduitEnNiveaux(const uint8_t* grey, int32_t width, int32_t height, int16_t rows,
                                     int16_t columns);
