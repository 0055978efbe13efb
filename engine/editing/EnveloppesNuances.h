// Dynamics envelopes of the staves: level points in played time built from the staves'
// dynamics, the velocity factor read from them, and octave lines applied to played pitches.
#pragma once

#include <cstdint>

#include "engine/hooks/ServicesLecture.h"
#include "engine/score/PorteeOps.h"

struct NuanceRecord;

// One envelope entry; a staff's envelope ('tevc') keeps them sorted by played start.
struct PointEnveloppe {
  const NuanceRecord* object;  // the dynamics that made it
  uint8_t endMarker;           // the object stops applying here
  uint8_t relative;            // the object's IsCumulative
  int32_t playedStart, playedEnd;
  int16_t startLevel, endLevel;  // percent
};

// Rebuilds every staff's envelope: played pitches back to the written ones, octave lines,
// global dynamics on every staff, then each staff's own, end markers and relative levels
// resolved; the staves' other lists sorted and the tempo maps rebuilt.
void LibereTamponsPortees(PartitionHandle score);
// One pass over a staff's dynamics: those applying to every staff with allStaves, else the others.
void CalculeNuancesPortee(PartitionHandle score, PorteeHandle staff, bool allStaves);
// Moves the played pitches under an octave line by `shift`; target null: every staff.
void TransposeOctaveNuance(PartitionHandle score, PorteeHandle target, const NuanceRecord* object, int32_t shift);
// Enters a level or hairpin into the envelopes it reaches, once per pass over its bar;
// target null: every staff.
void AjouteNuanceEnveloppe(PartitionHandle score, PorteeHandle target, const NuanceRecord* object);
// Velocity factor at a played time (1.0 before the first entry); builds the envelopes when missing.
float FacteurNuancePortee(PorteeHandle staff, int32_t playedTime);
// Every staff's current factor at a played time.
void MetAJourFacteursNuances(PartitionHandle score, int32_t playedTime);
// The velocity times the staff's factor at a played time, in 0..127.
int32_t AppliqueNuanceVelocite(PorteeHandle staff, int32_t velocity, int32_t playedTime);
// The staff's envelope as play levels (made when missing): its length, at most `capacite` copied.
int32_t CopieNiveauxNuances(PorteeHandle staff, NiveauNuanceJoue* sortie, int32_t capacite);
// Value of the last played dynamics of kind 0-17 starting at or before a written time (a hairpin
// gives its end value); -1 when none.
int32_t NiveauNuanceAuTemps(PorteeHandle staff, int32_t time);
// Events at the object's start and end.
void BornesEvenementsNuance(PorteeHandle staff, const NuanceRecord* object, int32_t* first, int32_t* end);
// False only for a staff linked to no staff.
bool PorteeValideNuances(PorteeHandle staff);
void LibereEnveloppePortee(PorteeHandle staff);
void LibereEnveloppesPartition(PartitionHandle score);
// Orders dynamics by start: -1, 0, 1.
int CompareNuancesDebut(const void* a, const void* b);
