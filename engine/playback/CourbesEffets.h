// The list operations on a staff's parameter curves and the names of the parameter codes.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct ParamEffetRecord;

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
// Removes point k of curve n.
void SupprimePointCourbe(PorteeHandle staff, int32_t n, int32_t k);
// The first point of curve n at or after the tick; the count when all are earlier, -1 for a
// curve without points.
int32_t IndexPointCourbe(PorteeHandle staff, int32_t n, int32_t tick);
// Every point at or after the measure's start moves by delta ticks; a negative delta stands
// for the length of the count measures from it.
void DecaleCourbes(PorteeHandle staff, int32_t measure, int32_t count, int32_t delta);
// The span [from, to) taken out of every curve, later points moved back, the value at the
// span's end kept at from.
void SupprimeIntervalleCourbes(PorteeHandle staff, int32_t from, int32_t to);
void SupprimeMesuresCourbes(PorteeHandle staff, int32_t measure, int32_t count);
// Thins every curve of the score: the points a straight segment passes within the tolerance
// ((MaxValue - MinValue) x percent / 100, at least 1; 1 for 'Freq') are removed.
void SimplifieCourbes(PartitionHandle score, int32_t percent);
void SimplifieCourbe(ParamEffetRecord* curve, int32_t percent);
// The 'Curv' clipboard entry: the shown curves of the selected shown staves, times from the
// selection's start, values scaled to 0..1.
void CopieCourbesPressePapiers(PartitionHandle score);
// Lays the 'Curv' entry at the selection into each target staff's shown curve; false when
// the clipboard holds none. Foreign data: counts bounded by its bytes, wrong magic ignored.
bool ColleCourbesPressePapiers(PartitionHandle score);
// One staff from the selection's first to its last shows a curve in its lane.
bool SelectionACourbes(PartitionHandle score);
// The points of the shown curves of the selected staves inside the time selection removed.
void SupprimePointsCourbesSelection(PartitionHandle score);
// Writes the value at the tick into the staff's curve of the code, made when missing.
void EcritPointCourbe(PorteeHandle staff, OSType code, int32_t tick, int16_t value);
// The display name of the code into the buffer (empty for an unknown code).
void GetNomParamEffet(OSType code, char* buffer, int32_t size);
// The first staff holding a score-level curve of the code, with its index; false when none.
bool FindCourbePartition(PartitionHandle score, OSType code, PorteeHandle* staff, int32_t* index);
// Removes every curve of the selected staves of the document's current score, as one undo step.
void SupprimeCourbesSelection(DocumentPartition* doc);

// A curve record of the code with the table's defaults and no points (padding zeroed).
ParamEffetRecord CourbeParDefaut(OSType code);
