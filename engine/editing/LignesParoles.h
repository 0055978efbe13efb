// The sung-lyrics line (kind 1) and chord-name line (kind 2) of a staff as one text:
// one entry per measure, in play order for lyrics (one per pass), each ended by "/".
#pragma once

#include <cstdint>

#include "engine/score/TextStyleRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The staff's text of that kind (bytes, no terminator, tag 'PARO'); null when the staff
// has no such line. The edit form ends each entry with "/" ("/" inside it as a
// backslash); the plain form is the printed text.
Handle AnalyseParoles(PorteeHandle staff, int16_t kind, bool editForm);
// Replaces the staff's text of that kind by the entries of the text (at most 511 bytes
// each); with `extend`, measures are added for entries past the last one. The number of
// entries stored.
int16_t SetScoreTextElement(PorteeHandle staff, int16_t kind, const char* text, int32_t length,
                            const TextStyleRecord* style, bool extend);
// Gives the staff's lyric line the style.
void AppliqueStyleLigneParoles(PorteeHandle staff, int16_t line, const TextStyleRecord* style);
// Lays the staff's lyric line out again from its entries.
void ReconstruitLigneParoles(PorteeHandle staff, int16_t line);

// Widens the measures so that the syllables of the staff's lyric line do not overlap (reset:
// every measure width to 1000 first); true when measures were widened.
bool ElargitMesuresParoles(bool reset, PorteeHandle staff, int16_t line);
// Every shown lyrics line of the score, the first one with the reset.
void ElargitMesuresParolesPartition(PartitionHandle score);
