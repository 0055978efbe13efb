// Score drawing primitives: texts in rectangles, music glyphs, cursors and invalidation.
#pragma once

#include <cstdint>
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/drawing/ZonePartition.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct PorteeRecord;

// Cursor number (39 wait, 40 normal ...); the last one set.
void SetCurseurNum(int16_t cursor);
int16_t GetCurseurNum();
// Draws a dialog button with an icon.
void DessineBouton(const Rect* r, int16_t icon, int16_t a, int16_t b);
// Labels the staff's events with the names of the rules that apply.
void AfficheNomsLoisPortee(PorteeRecord** staff);
