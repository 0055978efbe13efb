// Printable areas of the pages of a page setup on a device's paper.
#pragma once

#include <cstdint>

#include "engine/score/ReglagesPage.h"

// A copy of the paper information whose rectangle is the printable area of page `page`
// (0-based): margins divided by the scale (0.1 at least) at the paper's resolution, left
// and right exchanged on odd pages with SwapLeftRightMargin; never inverted.
void GetRectPageMarges(const PageSetup* setup, int32_t page, const InfoPapier* paper, InfoPapier* out);
// The paper rectangle divided by the page setup's scale (0.1 at least).
void GetRectPapierEchelle(const PageSetup* setup, const InfoPapier* paper, Rect* out);
