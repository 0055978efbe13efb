// Accompaniment patterns: one staff of notes with its time signature, key and clef, its
// copies and comparison, and the pattern block of the native score file.
#pragma once

#include <cstdint>

#include "engine/score/InstrumentRecord.h"
#include "engine/score/PorteeOps.h"


// A zeroed pattern ('T260'), null when memory runs out.
MotifAccompagnement* NouveauMotif();
// Frees the staff and the pattern; null is accepted.
void LibereMotif(MotifAccompagnement* pattern);
// Copies source over target, the staff duplicated into score (may be null); nothing when
// either is null. False when the staff could not be duplicated (target then has none).
bool CopieMotif(PartitionHandle score, const MotifAccompagnement* source, MotifAccompagnement* target);
// A new pattern with its own staff; null for null or when memory runs out.
MotifAccompagnement* DupliqueMotif(const MotifAccompagnement* source);
// Same lengths, time signature and staff content (name, clef and key not compared).
bool MotifsEgaux(const MotifAccompagnement* a, const MotifAccompagnement* b);
// Effect-parameter records of the pattern's staff, 0 without one.
int32_t GetNbParamEffetMotif(const MotifAccompagnement* pattern);

// Events equal field by field with their attached staff objects; effect-parameter lists
// equal record by record.
bool EvenementsEgaux(PorteeHandle a, int32_t i, PorteeHandle b, int32_t j);
bool ParamEffetsEgaux(PorteeHandle a, PorteeHandle b);

// The pattern block at the stream's position under the write / read version. ReadMotif
// fills the pattern (its old staff freed) and is false on a damaged or truncated block,
// leaving the pattern as it was.
bool WriteMotif(const MotifAccompagnement* pattern);
bool ReadMotif(MotifAccompagnement* pattern);

// The library file name of a pattern name ("name.vor"): path and wildcard characters
// become spaces, control characters go, runs of spaces collapse. False when nothing of the
// name is left.
bool NomFichierMotif(const char* name, char* out, int32_t size);
