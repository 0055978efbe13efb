// The tempo table of a score: sorted tempo points on a 2520-tick grid, built from the
// tempo staff, the tempo marks and the fermatas, and the tempo at any tick.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/stafftypes/TempoPortee.h"

#pragma pack(push, 2)
struct PointTempo {
  int32_t temps;    // tick
  float tempo;      // quarter notes per minute
  uint8_t graduel;  // 1: changes linearly up to the next point
};
#pragma pack(pop)
static_assert(sizeof(PointTempo) == 10);

constexpr int32_t kGrilleTempo = 2520;

// 120 for a null score or a table that cannot be built; the base tempo for an empty
// table or a tick before the first point.
float GetTempoAtTemps(PartitionHandle score, int32_t tick);
// The tempo at a tick of n points (a copy of a score's table), `base` before the first point.
float TempoAuxPoints(const PointTempo* p, int32_t n, float base, int32_t tick);
void ConstruitTableTempo(PartitionHandle score);
void MajCartesTempo(PartitionHandle score);
void ReconstruitCartesTempo(PartitionHandle score);
void LibereTableTempoPartition(PartitionHandle score);
// Index of the inserted point (the ramp's end point), -1 without table.
int32_t AjoutePointTempo(PartitionHandle score, int32_t tick, float tempo);
int32_t AjouteRampeTempo(PartitionHandle score, int32_t tickA, int32_t tickB, float tempoA, float tempoB);
// Rescales the tempo marks when the base tempo becomes `tempo`.
void AjusteMarquesTempo(PartitionHandle score, float tempo);
void DynamiqueModifieeStub();
