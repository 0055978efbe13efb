// Clicks on the page view's elements: title texts, headers, lyrics and chord-diagram pages,
// the chord grid, staff text blocks and graphic objects, and the staff name labels.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// The page element under the packed window point (v low, h high) acts on the click; true when
// the click was handled.
bool ClicElementPage(DocumentPartition* doc, int32_t point);
// A click on a staff name label in the page view: its menu, or a drag of the label; true when
// a label was under the point.
bool ClicNomPortee(DocumentPartition* doc, int32_t point);
// Option-click on a staff name label: turns its rotation handle.
void TourneNomPortee(DocumentPartition* doc, int32_t point);
