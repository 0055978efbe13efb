// The list operations on a staff's parameter curves and the names of the parameter codes.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Index of the staff's curve of the code; -1 when none.
int32_t FindParamEffet(PorteeHandle staff, OSType code);
// Index of the curve of the code, made from the table's defaults when missing; -1 when it
// cannot be made.
int32_t GetOuCreeCourbe(PorteeHandle staff, OSType code);
int32_t NbCourbesPortee(PorteeHandle staff);
// Removes curve n (a valid index); the last one frees the list.
void SupprimeCourbe(PorteeHandle staff, int32_t n);
// Equal codes, ranges, flags and points, position by position; colour, template and fixed
// value are not compared. Two null lists are equal.
bool CourbesEgales(Handle a, Handle b);
void ActiveCourbesPortee(PorteeHandle staff, bool on);
bool CourbeAPoints(PorteeHandle staff, OSType code);
bool CourbeActive(PorteeHandle staff, OSType code);
bool PorteeACourbes(PorteeHandle staff);
// The point of curve n at the tick (value held to the curve's range): a point of that tick
// takes the value, else one is inserted in time order; its index, -1 for no such curve.
int32_t AjoutePointCourbe(PorteeHandle staff, int32_t n, int32_t tick, int16_t value, uint8_t rupture);
// Removes the points of the code's curve in [from, to), keeping the curve's values at both ends.
void SupprimePointsCourbe(PorteeHandle staff, OSType code, int32_t from, int32_t to, uint8_t rupture);
// Writes the value at the tick into the staff's curve of the code, made when missing.
void EcritPointCourbe(PorteeHandle staff, OSType code, int32_t tick, int16_t value);
// The display name of the code into the buffer (empty for an unknown code).
void GetNomParamEffet(OSType code, char* buffer, int32_t size);
// The first staff holding a score-level curve of the code, with its index; false when none.
bool FindCourbePartition(PartitionHandle score, OSType code, PorteeHandle* staff, int32_t* index);
// Removes every curve of the selected staves of the document's current score, as one undo step.
void SupprimeCourbesSelection(DocumentPartition* doc);
