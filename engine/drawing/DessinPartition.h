// Score drawing primitives: texts in rectangles, music glyphs, cursors and invalidation.
#pragma once

#include <cstdint>
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/drawing/ZonePartition.h"
#include "toolkit/core/IxelTypes.h"
#include "engine/drawing/Curseurs.h"

struct DocumentPartition;
struct PorteeRecord;

// Labels the staff's events with the names of the rules that apply.
bool AfficheNomsLoisPortee(PorteeRecord** staff);
