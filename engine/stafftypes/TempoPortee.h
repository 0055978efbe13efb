// Tempo values of the score and of the tempo staff, the tempo staff itself, and the old
// relative tempo kept by tempo-staff notes of early files.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

// The score's base tempo; *integer (when given) its integer part. The score keeps no
// fraction, so both are the same value.
float GetTempoPartition(PartitionHandle score, int16_t* integer = nullptr);

// Quarter notes per minute carried by a tempo-staff note: the first float plus the second
// divided by 32000; *first (when given) the first float.
float GetTempoEvenement(const EvenementRecord* e, float* first = nullptr);
void SetTempoEvenement(EvenementRecord* e, float tempo);
// Percent of the base tempo that files up to version 2047 kept in the pitch byte: 25 for
// pitch 0, else 25 x 1.022248561^(pitch - 1).
float TempoRelatifAncien(const EvenementRecord* e);

// After a load: tempo-staff events with velocity 1 become rests of velocity 64, the tempo
// maps are freed, and the tempo-staff events under each tempo mark of the other staves
// become rests.
void ConvertitPorteeTempoAncienne(PartitionHandle score);

PorteeHandle GetPorteeTempo(PartitionHandle score);
// A hidden tempo staff appended to the score, or null.
PorteeHandle CreePorteeTempo(PartitionHandle score);

struct DocumentPartition;
// Shows or hides the tempo staff of the document's current score, making it only to show
// it; the shown staff is scrolled to in the score view.
void AffichePorteeTempo(DocumentPartition* doc, bool shown);
