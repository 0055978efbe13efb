// Chord shifts: the shift byte of a chord's last member is a percentage of half the room
// towards the previous (negative) or next (positive) place in its measure.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

// The shift of the chord holding n: view units with a score, screen units (truncated)
// with null; 0 on drum and kind-11 staves and out of range.
int32_t GetDecalageXSymbole(PartitionHandle score, PorteeHandle staff, int32_t n);
// The shift in screen units of the chord starting at n of events for percentage p, the
// chord's start t, its measure m and versFin = next measure start - t.
float CalculeDecalageXAccord(PartitionHandle score, PorteeHandle staff, const EvenementRecord* events,
                             int32_t n, int32_t p, int32_t t, int32_t m, int32_t versFin);
// The same in view units.
int32_t CalculeDecalageXAccordVue(PartitionHandle score, PorteeHandle staff,
                                  const EvenementRecord* events, int32_t n, int32_t p, int32_t t,
                                  int32_t m, int32_t versFin);
// The percentage (-100 to 100) for a shift of s screen units of n's chord.
int32_t CalculeDecalageX(PorteeHandle staff, int32_t n, int32_t s);
// The room before (negative or 0) and after (0 or more) n's chord, view units.
void GetBornesDecalageX(PorteeHandle staff, int32_t n, int32_t* minOut, int32_t* maxOut);
// Sets the horizontal-shift byte of every event of n's chord.
void SetDecalageXAccord(PorteeHandle staff, int32_t n, int8_t shift);
