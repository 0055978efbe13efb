// Lyric lines per repeat pass: editing the pass-to-line tables of a staff over a range of
// measures, the lyrics popup of the score view, and the syllables of a deleted measure.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

enum : int16_t {
  InsereLigneParoles = 1,     // passes from the first with line >= c on: line + 1
  RetireLigneParoles = 2,     // line c goes; the later lines move back
  RenumeroteLignesParoles = 3,
  ComplePassagesParoles = 4,  // every pass without a line gets one
};

// Applies the operation to one 256-entry pass table (negative: no line).
void ModifieTableLignesParoles(int16_t* table, int16_t operation, int16_t line);
// Changes the pass tables of the measures first..last with the operation and line; the lyrics
// keep their passes. True when redundant settings entries were removed afterwards.
bool ModifieLignesParoles(PartitionHandle score, PorteeHandle staff, int16_t operation, int16_t first,
                          int16_t last, int16_t line);
// A score just read: each run of measures whose old lyric-line mask (local metric 'L') is the
// same hides, over the run, the lines its set bits name by pass (bit k: the line of pass k at
// the run's first measure). The masks stay for the reader to drop.
void ConvertLyricLineMetrics(PartitionHandle score);
// The measures the popup works on: the selection's, or the clicked measure alone when it lies
// outside them.
void PlageLignesParoles(PartitionHandle score, int16_t clicked, int16_t* first, int16_t* last);
// The lyrics popup of the score view at the click; 0.
int32_t MenuLignesParoles(DocumentPartition* doc, PorteeHandle staff, Point click);

// A syllable record of the lyrics parser: its measure and its place in the parsed text.
#pragma pack(push, 1)
struct SyllabeParoles {
  int16_t measure;
  int32_t position;
  uint8_t reserved[12];
};
#pragma pack(pop)
static_assert(sizeof(SyllabeParoles) == 18);
// After the measure was deleted: removes its syllables from the parsed text (the character
// before each one's position) and stores the text as the staff's text of that kind. Nothing
// without records.
void SupprimeParolesMesure(DocumentPartition* doc, PorteeHandle staff, int16_t measure, int16_t kind,
                           Handle syllables, Handle text);
