// Score drawing primitives: texts in rectangles, music glyphs, cursors and invalidation.
#pragma once

#include <cstdint>
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/TextesDessin.h"
#include "toolkit/core/IxelTypes.h"
#include "engine/drawing/Curseurs.h"

struct DocumentPartition;
struct PorteeRecord;

// Marks the score area of the document window for redraw.
void InvalideZonePartition(DocumentPartition* doc, int16_t flags);
// Labels the staff's events with the names of the rules that apply.
void AfficheNomsLoisPortee(PorteeRecord** staff);
