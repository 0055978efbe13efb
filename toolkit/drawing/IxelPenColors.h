// Colours and rectangles of the current port.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

enum : int32_t { kBlackColor = 33, kWhiteColor = 30 };

void ForeColor(int32_t color);
void BackColor(int32_t color);
void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void FrameRect(const Rect* r);
