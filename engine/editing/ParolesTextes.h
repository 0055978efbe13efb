// Sung lyrics made from the loose text blocks of a staff, and the square-bracket codes
// of old lyric entries.
#pragma once

#include "engine/score/PorteeOps.h"
#include "toolkit/text/IxelTextEdit.h"

// The lyrics text of the source staff's blocks ("-" within words, "/" between
// measures), spaced for the target staff's notes; null when it cannot be made.
TEHandle ConstruitTexteParolesDepuisTextes(PorteeHandle source, PorteeHandle target);
// Makes that text lyric line 1 of the target (the source when null); a different
// target takes the source's place, the source being removed. 0 when nothing was made.
int16_t ConvertitTextesEnParoles(PorteeHandle source, PorteeHandle target);

bool TextesPorteeOntCodesCrochets(PorteeHandle staff);
bool PartitionATextesCodesCrochets(PartitionHandle score);
void RetireCodesCrochetsTextes(PorteeHandle staff);
