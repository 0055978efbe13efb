// Tempo carried by a note of the tempo staff.
#pragma once

#include "engine/score/EvenementRecord.h"

// Quarter notes per minute: the first float plus the second divided by 32000.
float GetTempoEvenement(const EvenementRecord* e);

struct DocumentPartition;

// Shows or hides the tempo staff of every score of the document.
void AffichePorteeTempo(DocumentPartition* doc, bool shown);
