// The tune staff among the candidates (dialog 1083), while listening to them, and the move of
// a lyric line onto the staff chosen.
#pragma once

#include <cstdint>
#include <string>

#include "engine/score/PorteeOps.h"

// A row of the list: the name (at most 200 characters, "<...>" when empty), a space and one
// star per 1000 points, at most five (none below 1000 or for a staff with lyric lines).
std::string LigneCandidatTheme(PorteeHandle staff, int32_t points);
// The lyric line of the staff as item 4 shows it: its blocks joined, runs of control
// characters as one space, at most 229 characters, then "...".
std::string ExtraitLigneTheme(PorteeHandle staff, int16_t line);
// The candidate (filter null: EstPorteeThemePossible; never the source) chosen in dialog 1083,
// the best scored preselected; without a dialog the only candidate (or null) when fewer than
// two. Null on Cancel. With undo, an undo step (512, 109) is recorded on OK.
PorteeHandle ChoisitPorteeTheme(PartitionHandle score, PorteeHandle source, int16_t line,
                                bool (*filter)(PorteeHandle), bool undo);
// Lyric line `line` (1 the lyrics, 2 the chord names) of the source copied (keep) or moved to
// the staff chosen with ChoisitPorteeTheme, as one undo step; false when none was chosen.
bool TransfereParoles(PorteeHandle source, int16_t line, bool keep);

// The lyrics section of a staff's popup menu: twelve items appended (a separator, the lyrics
// line, automatic layout, edit, delete, widen the measures, copy and move to a staff, export,
// import, the second line, a separator).
void AjouteItemsMenuParoles(PorteeHandle staff, void* menu);
constexpr int32_t kItemsMenuParoles = 12;
// Item n counted from the section's first item: true when it was the section's, else n is
// left counted from after the section.
bool TraiteMenuParoles(PorteeHandle staff, int32_t* item);
