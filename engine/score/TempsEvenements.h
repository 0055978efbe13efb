// Start times of a staff's events (cached in the events, filled on demand)
// and the events at a time (with a per-staff lookup cache).
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

int32_t GetDebutEvenement(PorteeHandle staff, int32_t n);
int32_t GetMesureEvenement(PorteeHandle staff, int32_t n);
void RecalculeDebutsEvenements(PorteeHandle staff);
void InvalideDebutsEvenements(PorteeHandle staff, int32_t n);

// First event whose start is at or after t (the count when none); a time
// inside a measure rest, more than a sixty-fourth before its end, gives the rest.
int32_t GetEvenementAtTemps(PorteeHandle staff, int32_t t);
// Normally the event that starts before t.
int32_t GetEvenementAtTemps2(PorteeHandle staff, int32_t t);
// Start time that the last lookup ended on.
int32_t GetDebutEvenementTrouve();

int32_t GetEvenementDebutMesure(PartitionHandle score, PorteeHandle staff, int32_t n);
int32_t GetPlageEvenementsMesures(PartitionHandle score, PorteeHandle staff, int32_t n,
                                  int32_t a, int32_t* premier, int32_t* fin);

// The event of that pitch starting at t, searched from the staff's end (where the events
// just read stand) and stopping at the first earlier start; -1 when none.
int32_t ChercheEvenementDepuisFin(PorteeHandle staff, int32_t t, int32_t pitch);

bool CopieEvenement(PorteeHandle staff, int32_t n, EvenementRecord* out);
bool EstEvenementLigature(PorteeHandle staff, int32_t n);
