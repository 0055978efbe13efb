// Event records of a staff.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

#pragma pack(push, 1)
struct EvenementRecord {
  int8_t pitch;
  uint8_t rest[101];
};
#pragma pack(pop)
static_assert(sizeof(EvenementRecord) == 102);

void RazEditionPortee(PorteeHandle staff);
void InvalideDebutsEvenements(PorteeHandle staff, int32_t n);
