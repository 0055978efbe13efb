// The choice of the sung staff among several (dialog 1082).
#pragma once

#include <cstdint>
#include <string>

#include "engine/score/PorteeOps.h"

// The plain text of the staff's first sung-lyrics block; empty when none.
std::string PremiereLigneParoles(PorteeHandle staff);
// A lyric line as the dialog shows it: line breaks as spaces, the first 240 characters
// followed by "..." when the line has 240 or more.
std::string ExtraitLigneParoles(const std::string& line);
// Dialog 1082 on the staves (indexes) given: the list of their names, the first selected, the
// selected one's first lyric line below; item 4 ("all") only with allowAll. The index chosen,
// -1 for all, -2 on Cancel.
int16_t DialoguePorteeChantee(PartitionHandle score, const int16_t* staves, int16_t count, bool allowAll);
