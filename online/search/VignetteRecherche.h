// The search thumbnails ('bm16'): rows and columns (16-bit little-endian) and a bit stream of
// level-change and run codes over grey levels 0 (black) to 15 (white), rows from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct PortRecord;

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

// The thumbnail block of a port's 32-bit pixels reduced to rows x columns; null when memory
// fails or the port has no pixels.
Handle CodeVignette(PortRecord* source, int16_t rows, int16_t columns);
// A new 32-bit offscreen of the block's columns x rows pixels, each level's grey in its three
// colour bytes; null when rows or columns are not positive.
PortRecord* DecodeVignette(Handle block);
// The picture of the document's first page of music at 300 dpi on a 2480 x 3507 page, on
// white; *flag is set to 0. Null when nothing could be drawn.
PortRecord* CreeImageApercuDocument(DocumentPartition* doc, int16_t* flag);
// Mean of the colour bytes of each of the port's pixels, row by row; false without pixels.
bool GrisDuPort(PortRecord* port, std::vector<uint8_t>* grey, int32_t* width, int32_t* height);
