// Temporary: declarations of calls that other branches provide.
#pragma once
#include <cstdint>
#include "dialogs/selector/FileSelector.h"
void DrawTruncatedText(const char* text, const Rect* r, int16_t font, Boolean active, int16_t just, Boolean wrap,
                       Boolean erase, int16_t mode, Boolean centreV);
int32_t ThemeTextWidth(const char* text, int16_t font);
