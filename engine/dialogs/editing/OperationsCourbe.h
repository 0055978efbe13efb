// The curve-operation dialog (1153): a constant, a triangle or square wave, a scaling or a
// random spread laid on one curve of a staff over the score's selected time range.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Operations, by their radio item in the dialog.
enum : int16_t {
  kOperationCourbeConstante = 3, kOperationCourbeTriangle = 4, kOperationCourbeCarre = 5,
  kOperationCourbeEchelle = 6, kOperationCourbeAleatoire = 7,
};

struct OperationCourbe {
  int16_t operation = kOperationCourbeConstante;
  int16_t constante = 0;   // field 8
  int16_t amplitude = 0;   // field 9
  int16_t periodes = 1;    // field 10, in units of 2520 ticks
  int16_t pourcent = 100;  // field 11
  int16_t ecart = 0;       // field 12
  bool hautDabord = false;  // box 13: the wave begins on its upper level
};

// The range the operations cover: the selection, or the whole score when it is empty.
void PlageOperationCourbe(PartitionHandle score, int32_t* start, int32_t* end);
// Applies the operation to the staff's curve of the code over [start, end); false when the
// staff has no such curve.
bool AppliqueOperationCourbe(PorteeHandle staff, OSType code, const OperationCourbe& op, int32_t start, int32_t end);
// Runs dialog 1153 on the staff's curve of the code; true with OK. Nothing happens when the
// staff has no curve of the code.
bool DialogueOperationsCourbe(PorteeHandle staff, OSType code);
