// Stems, accidental columns and grace-note tests of the staff drawing.
#pragma once

#include <cstdint>
#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

// Gap in points between an accidental and its note head.
extern int16_t EcartAlteration;

// The event's own stem length in view units.
int32_t GetLongueurHampeVue(PorteeHandle staff, const EvenementRecord* ev, int32_t n);

// One chord note's accidental position; unused entries hold INT32_MIN.
struct PositionAlteration {
  int32_t x;
  int32_t y;
};
// Rearranges the x values into accidental columns.
void PlaceColonnesAlterations(PositionAlteration* list, int32_t count, float lineSpacing);

// Index of the grace note of event n under the staff position, negative when none.
int32_t TesteNoteAccordAtPoint(PorteeHandle staff, int32_t time, const LongRect* vertical,
                               bool stemDown, int32_t offset, int32_t n,
                               const EvenementRecord* ev, int16_t slot, const void* position,
                               int32_t value);
