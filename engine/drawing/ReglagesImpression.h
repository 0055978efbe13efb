// Printer settings the print preview reads.
#pragma once

#include <cstdint>

struct ReglagesImpression {
  int16_t orientation;   // 1 landscape
  int16_t resolution;    // dots per inch
  float scaleH, scaleV;  // printer scale factors
};

// Page margins in hundredths of a centimetre: a horizontal and a vertical value per pair.
struct MargesImpression {
  int16_t pair1[2];
  int16_t pair2[2];
};
