// Tempo marks among the dynamics objects of a staff (kind 22).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct NuanceRecord;

struct MarqueTempoInfo {
  int32_t debut, fin;  // start and end tick
  uint8_t graduel;
  int16_t p1, p2;      // intermediate percentages of a gradual change
  float noires;        // tempo in quarter notes per minute
};

int16_t NbMarquesTempo(PorteeHandle staff);
bool GetMarqueTempo(PorteeHandle staff, int16_t i, MarqueTempoInfo* out);
// A mark's tempo: its integer part plus its hundredths.
float GetTempoCentiemes(const NuanceRecord* mark);
// Stores tempo + 0.005 limited to 1..5000 as integer part and hundredths; the hundredths.
int32_t SetTempoCentiemes(NuanceRecord* mark, float tempo);
// Quarter notes per minute: the tempo times the beat unit in ticks / 40320.
float TempoEnNoires(const NuanceRecord* mark);
// The same on the staff's i-th tempo mark.
float GetTempoCentiemes(PorteeHandle staff, int16_t i);
void SetTempoCentiemes(PorteeHandle staff, int16_t i, float tempo);

// Category of a dynamics kind: 0 none, 1 fixed levels (3-17 and unknown kinds), 2 hairpins,
// 3 octave shifts (18-21), 4 tempo marks (22), 5 kinds 23 and 24.
int32_t CategorieNuance(int32_t kind);

