// Markers of audio tracks: sorted 32-bit sample positions in the staff's 'Mrk1' handle.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// The index of the new marker; -1 when one already sits at the position (nothing changes).
int32_t AjouteMarqueur(PorteeHandle staff, int32_t position);
// Removes marker index; an index outside the list is internal error 1 and changes nothing.
bool SupprimeMarqueur(PorteeHandle staff, int32_t index);
void EffaceMarqueurs(PorteeHandle staff);
// Removes the markers m with start <= m < start + length; 1.
int16_t SupprimeMarqueursZone(PorteeHandle staff, int32_t start, int32_t length);
// Samples inserted into the track: the markers keep their positions.
void DecaleMarqueurs(PorteeHandle staff, int32_t position, int32_t count);
// The first marker at or after the position, else the track's stream length.
int32_t MarqueurSuivant(PorteeHandle staff, int32_t position);
// The last marker before the position, else 0.
int32_t MarqueurPrecedent(PorteeHandle staff, int32_t position);
// The markers the handle really holds (the count, never more than the handle's size allows).
int32_t NombreMarqueurs(PorteeHandle staff);
int32_t GetMarqueur(PorteeHandle staff, int32_t index);
