// Clicks in audio-track staves: the audio selection by click, shift-click, drag, double and
// triple click, the contextual menu, and deleting a marker.
#pragma once

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/PorteeOps.h"

// The point: score x and y from the staff's top, as the click target gives it.
// False in every case (the click is not consumed for the caller's own tools).
bool ClickInAudioTrack(DocumentPartition* pane, PorteeHandle staff, PointPartition point);
// True in every case.
bool ClickOnAudioMarker(DocumentPartition* pane, PorteeHandle staff, PointPartition point);
