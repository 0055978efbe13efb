// Tempo marks among the dynamics objects of a staff (kind 22).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct MarqueTempoInfo {
  int32_t debut, fin;  // start and end tick
  uint8_t graduel;
  int16_t p1, p2;      // intermediate percentages of a gradual change
  float noires;        // tempo in quarter notes per minute
};

int16_t NbMarquesTempo(PorteeHandle staff);
bool GetMarqueTempo(PorteeHandle staff, int16_t i, MarqueTempoInfo* out);
// Tempo in hundredths, stored clamped to 1..5000 (rounded by +0.005).
float GetTempoCentiemes(PorteeHandle staff, int16_t i);
void SetTempoCentiemes(PorteeHandle staff, int16_t i, float tempo);
