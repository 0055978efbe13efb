// Auto-numbered text marks: one free text per jump target on the first staff, whose
// text is a code that the text drawing expands into the target's letter, number or name.
#pragma once

#include <cstdint>

#include "engine/score/ReglagesMarques.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/score/PorteeOps.h"

// The mark text of the target whose measure holds `time`, written into out (at most
// outSize - 1 bytes and a zero): 1, or 0 with out unchanged for no target or one that
// is not numbered.
int16_t TexteMarqueAuto(DocumentPartition* doc, char mode, int32_t time, char* out, int32_t outSize);
// Letters of the n-th mark in the manner of spreadsheet columns (0 A, 26 AA); at most
// outSize - 1 bytes.
void LettresMarque(int32_t n, char* out, int32_t outSize);
int32_t NbCiblesNumerotees(DocumentPartition* doc, int32_t n);
int32_t NbCiblesSaut(PartitionHandle score);
// The first mark block of the score gives its text and style (1); else 0 with "$!N" and
// the default mark style. The text takes at most textSize - 1 bytes.
int16_t ChercheModeleMarqueTexte(DocumentPartition* doc, char* text, int32_t textSize,
                                 TextStyleRecord* style);
// A block whose text holds "$!".
bool EstBlocMarque(PorteeHandle staff, int16_t n);
void SupprimeMarqueTexteMesure(DocumentPartition* doc, int16_t measure);
void SupprimeMarquesTexte(DocumentPartition* doc);
void CreeMarquesTexte(DocumentPartition* doc, int16_t mode, bool framed, const TextStyleRecord* style);
int16_t RenumeroteMarquesTexte(DocumentPartition* doc);
