// The play-order table of a score: its text form, its upkeep under measure edits,
// the queries on it and the lyric-line counts that follow from it.
#pragma once

#include <cstdint>

#include "engine/score/OrdreJeu.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTextEdit.h"

// The score's forced play order is its playOrderValue: non-zero while a list given as
// text is installed.

// Text form "1-8,1-4,9-12". Reading replaces the table only when every token is valid;
// on a bad token the field (when given) selects it, a beep sounds and false is returned.
bool SetOrdreJeuTexte(PartitionHandle score, const char* text, int32_t length, TEHandle field);
// The table as text: inserted into the field (result null), or a new zero-terminated
// handle ('cstm') when the field is null.
Handle GetOrdreJeuTexte(PartitionHandle score, TEHandle field);

// A forced list of the document's current score follows measure edits.
void SupprimeMesuresOrdreLecture(DocumentPartition* doc, int32_t first, int32_t n);
void FusionneMesuresOrdreLecture(DocumentPartition* doc, int32_t first, int32_t n);
void InsereMesuresOrdreLecture(DocumentPartition* doc, int32_t first, int32_t n);

// Play order and lyric-line counts again; 1.
int32_t RecalculeMesures(PartitionHandle score);
void CalculeNbLignesParoles(PartitionHandle score);

// Tables between measure indexes and displayed measure numbers (new handles).
Handle OrdreJeuVersNumeros(PartitionHandle score, Handle table);
Handle OrdreJeuDepuisNumeros(PartitionHandle score, Handle table);
void NumeroteOrdreJeuPartition(PartitionHandle score);
