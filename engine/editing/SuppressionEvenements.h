// Deleting events (one, or all those marked), cleaning up rests, and splitting
// events at a time or at a measure start.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Deletion marks. A measure rest is not marked while strict editing applies.
void MarqueSymboleASupprimer(PorteeHandle staff, int32_t n);
// A symbol the user chose for deletion: a rest filling its bar keeps the bar's time and stays.
void MarqueSymboleChoisiASupprimer(PorteeHandle staff, int32_t n);
void DemarqueSymboleASupprimer(PorteeHandle staff, int32_t n);

// Deletes event n by staff kind; false (with a beep when room is missing) on failure.
bool SupprimeSymboleBrut(PorteeHandle staff, int32_t n);
// Deletes every marked event inside an update block; lowest index changed, -1 none.
int32_t SupprimeSymbolesMarques(PorteeHandle staff);
// The same, each marked event deleted on its own from the last (the form the one-pass deletion
// of SupprimeSymbolesMarques must end the same as).
int32_t SupprimeSymbolesMarquesUnParUn(PorteeHandle staff);
void SupprimeSymbolesMarquesPartition(PartitionHandle score);
// The user's deletion of one event; the result of SupprimeSymbolesMarques.
int32_t SupprimeSymbolePortee(PorteeHandle staff, int32_t n, bool annulation, bool relieLiaisons);

// Trailing rests go, measure rests become rests, neighbouring rests merge.
bool SupprimeSilencesFinaux(PorteeHandle staff);
// Within [premier, fin): removes the rests that close a chord; the new end.
int32_t SupprimeSilencesAccords(PorteeHandle staff, int32_t premier, int32_t fin);
// From event `index`, which starts at `debut`: rests are cut at bar lines and joined
// up to them; trailing rests that start on a bar line go.
bool RegulariseSilences(PorteeHandle staff, int32_t index, int32_t debut);

// Cuts event n at its split offset or, with an x limit, after the longest run of
// standard note values before the limit and the next bar line. True when cut.
bool CoupeSymboleAuTemps(PorteeHandle staff, int32_t n, const int32_t* limite);
// Cuts every event that crosses the start of the measure (nothing on kind 11).
void CoupeSymbolesPorteeAuTemps(PartitionHandle score, PorteeHandle staff, int32_t mesure);
void CoupeSymbolesAuDebutMesure(PartitionHandle score, int32_t mesure);
