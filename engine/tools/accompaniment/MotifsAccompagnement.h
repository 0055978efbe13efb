// Accompaniment patterns against scores: a pattern laid out as the staff of a score, a
// staff or a score taken back into a pattern, and patterns saved as score files of their own
// ("name.vor") or loaded from one.
//
// Public headers of engine/tools/accompaniment/:
//   MotifsAccompagnement.h
#pragma once

#include <cstdint>

#include "engine/files/MotifsFichier.h"
#include "engine/score/PorteeOps.h"

// Replaces every staff of the score by the pattern's (an empty plain staff without a
// pattern or without notes), playing instrument `instrument`; editing lays it out for the
// pattern-editing window. Null when no staff could be made.
PorteeHandle CreePorteeDepuisMotif(const MotifAccompagnement* pattern, PartitionHandle score, int16_t instrument,
                                   bool editing);
// Stores the staff of the score into the pattern: a plain staff is padded with a rest to
// whole measures. True.
bool CaptureMotifPortee(PartitionHandle score, PorteeHandle staff, MotifAccompagnement* pattern);
// Stores the first staff of the score (tempo staff removed) into the pattern when given,
// and resolves its instrument against target: *instrumentOut its index there (-1 when
// refused or no slot), *instrumentAdded true when a copy was added. Any out may be null.
bool CaptureMotifPartition(PartitionHandle score, MotifAccompagnement* pattern, int16_t* instrumentOut,
                           bool* instrumentAdded, PartitionHandle target, bool ask, bool warnSeveral);
// Writes the pattern as "name.vor" in the current folder, with instrument `instrument` of
// source when given; ask confirms the replacement of an existing file. False when nothing
// was written.
bool SauveMotifFichier(const MotifAccompagnement* pattern, const char* title, int16_t instrument,
                       PartitionHandle source, bool ask);
// Loads the score file and takes its first staff into pattern (null: only the title);
// titleOut holds 255 bytes. False when the file could not be loaded (pattern unchanged).
bool ChargeMotifFichier(const char* path, MotifAccompagnement* pattern, char* titleOut, int16_t* instrumentOut,
                        bool* instrumentAdded, PartitionHandle target, bool ask);
