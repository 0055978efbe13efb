// The syllable of a staff's lyrics sung at a play time, and back from a text offset to its
// ticks. The syllable table is the lyric map of AnalyseParoles (EntreeParoles, one per bar and
// pass in play order); offsets count bytes of the text it assembles (hyphens, "[...]" and
// "$(...)" left out).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The offset of the syllable sung at the time (ticks, play order), -1 when none, its length in
// bytes; endMs: when the next syllable starts; waitMs: in a bar without lyrics, the time to the
// next bar that has some (0 otherwise). Both may be null.
int32_t SyllabeAuTemps(PorteeHandle staff, int32_t time, int16_t* length, Handle table, int32_t* endMs,
                       int32_t* waitMs);
int32_t SyllabeCouranteKaraoke(PorteeHandle staff, int32_t time, int16_t* length, Handle table);
// The ticks of the syllable that holds the text offset; false when no syllable starts there.
bool PositionCaractereParoles(PorteeHandle staff, Handle table, int32_t offset, int32_t* first, int32_t* last);
// Gives the embedded player's lyrics view these lookups.
void InstalleSuiviParolesPlayer();
