// Sizes of styled texts drawn by the score.
#pragma once

#include <cstdint>

#include "engine/score/TextStyleRecord.h"

// Width and height of a styled or plain text at unlimited width, in the style when the
// text has no style block; flag is the caller's.
void MesureTexteStyleRecord(const char* text, int32_t length, const TextStyleRecord* style, int32_t* width,
                            int32_t* height, int16_t flag);
