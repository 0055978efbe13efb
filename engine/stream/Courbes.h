// Parameter curves of a staff: points of an effect parameter over time.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PointCourbe {
  int32_t temps;   // tick
  int16_t valeur;
  uint8_t forme;
};

struct ParamEffetRecord {
  OSType code;          // four letters, 0 unused
  int16_t valeurs[3];
  uint8_t drapeaux;     // bit 7: the flag
  uint8_t octet;
  char nom[64];
  int32_t nbPoints;
  Handle points;        // PointCourbe entries, owned
};

// The curve list on the current stream: each curve with points and a code, then an i32 0.
void WriteCourbesPortee(Handle curves);
// A new list ('cour'), null when the first code is 0.
Handle ReadCourbesPortee();
// A copy of a list with its own points / frees a list and its points.
Handle DupliqueCourbes(Handle curves);
void LibereCourbes(Handle curves);
