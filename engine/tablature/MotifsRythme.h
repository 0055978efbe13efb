// The score's rhythm patterns beyond their records: made with the lines of the other patterns
// or the default pattern file, loaded from a score file, stored from an editing score, merged
// into one percussion staff and edited in a window of their own.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// The default pattern, a native score in the installation's drum bank folder.
constexpr const char* kMotifRythmeDefaut = "DefaultDrumPattern.vor";

// A new pattern of one measure in the time signature of the score's first measure; with
// copyLines, one empty line for each instrument the other patterns' lines use, in order of
// first use, or, when there is none, the default pattern file's content. Its index, -1 when
// memory runs out (the count unchanged).
int16_t GetMotifRythmePortee(PartitionHandle score, bool copyLines);
// A new pattern with the lines of the others' instruments and a free default name; its index,
// -1 when memory runs out.
int16_t NouveauRythme(PartitionHandle score);
// Asks a new name of pattern n (at most 64 bytes) until no other pattern has it; true when
// changed.
bool RenommeMotifRythme(PartitionHandle score, int16_t n, const Rect* rect, int16_t option);

// Loads the score file at path as pattern n of the score (a new pattern when n is negative):
// named after the file (made unique with "-1", "-2"...), its staves' instruments found in the
// score by sound or copied into new slots, its staves stored. The pattern's index; n as given
// when the file cannot be read as a score.
int16_t ImporteMotifRythme(const char* path, PartitionHandle score, int16_t n);
// A file picked in the drum bank imported as a new pattern, after an undo step of the document;
// -1 when the choice is cancelled.
int16_t ImporteMotifRythmeFichier(PartitionHandle score);
// Copies every pattern of source into the score. A pattern whose name the score has already
// (without case) is settled by alert 135 (the name its ^0): 1 stops the import, 2 replaces it
// (the score's pattern deleted first), 3 skips it, 4 skips it and every later one, 5 replaces it
// and every later one. Each copied line takes the score's instrument of the same name, else a
// copy of the source's in a new slot; a line without one keeps none. The count of patterns
// copied; -1 when stopped.
int32_t ImporteMotifsDe(PartitionHandle score, PartitionHandle source);
// The default pattern file's full path; false when the drum bank folder is missing.
bool CheminMotifRythmeDefaut(char* path, int32_t size);
// Stores the staves of the editing score (all but tempo staves) as pattern n: a merged pattern's
// percussion staff is split back by instrument first. Measures from the editing score's length
// in its first measures, at least 1. False for an index outside the list or when memory runs out.
bool StockeMotifRythme(PartitionHandle editing, PartitionHandle score, int16_t n);
// Merges staves first to last into one new percussion staff named `name`, one sound map per
// instrument; the source staves go. The new staff, null for a range outside the score.
PorteeHandle FusionnePorteesMotif(PartitionHandle score, const char* name, int16_t first, int16_t last);
// Pattern n in a modal score window: one drum staff per line (one percussion staff when the
// pattern is merged); closing with code 5 stores the staves back into the pattern.
void EditeMotifRythme(PartitionHandle score, int16_t n);
// The pattern window is open.
bool EditionMotifRythmeOuverte();
// doc is the open pattern window's document or the one whose score it edits a pattern of: the
// shell closes neither behind the window's back.
bool DocumentEditionMotif(const DocumentPartition* doc);
// doc is the open pattern window's document.
bool EstFenetreEditionMotif(const DocumentPartition* doc);
// The open pattern window closes at its next turn as with Cancel (the pattern unchanged).
void FermeEditionMotifRythme();
