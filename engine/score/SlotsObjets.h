// Object slots of a staff, as far as the events release them.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Marks slot i free and frees its mark list.
void MarqueObjetLibre(PorteeHandle staff, int32_t i);

// Arpeggios: the start delays of event n's chord become 0 when its slot carries an
// arpeggio mark; the delays of every arpeggiated chord of the staff are spread again.
void EffaceArpegeAccord(PorteeHandle staff, int32_t n);
void RecalculeArpegesPortee(PorteeHandle staff);
